#pragma once
// Text files of the game folder: lines of 8-bit text, each ended by CR LF,
// written through a small buffer. Every step that fails raises IoFailure.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace gamefiles {

class TextFile {
public:
    // Creates the file, or empties an existing one. The folder must exist.
    static TextFile create(const std::wstring& path);
    // Opens an existing file and places new lines after its content.
    static TextFile append(const std::wstring& path);

    TextFile(TextFile&& other) noexcept;
    TextFile& operator=(TextFile&&) = delete;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    // A file not closed by close() (its command failed) is released as it is,
    // without writing out the rest of its buffer.
    ~TextFile();

    // Adds the bytes of the text and CR LF.
    void write_line(std::string_view text);
    // Writes out the buffer and closes the file.
    void close();

    static constexpr std::size_t kBufferSize = 128;

private:
    explicit TextFile(void* handle) noexcept : handle_(handle) {}
    void put(std::string_view bytes);
    void flush();
    void release() noexcept;

    void* handle_;
    std::array<char, kBufferSize> buffer_{};
    std::size_t used_ = 0;
};

// The whole content of a file, for reading it and leaving it unchanged.
std::string read_file(const std::wstring& path);

// Copies a file byte for byte, replacing an existing copy.
void copy_file(const std::wstring& from, const std::wstring& to);

}  // namespace gamefiles
