#pragma once
// Text files of the game folder: lines of 8-bit text, each ended by CR LF,
// written through a small buffer. Every step that fails raises IoFailure,
// after putting the file back as it was before it was opened; when even
// that fails, it raises DamagedFile, which names the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gamefiles {

class TextFile {
public:
    // Creates the file, or replaces the content of an existing one. The
    // folder must exist.
    static TextFile create(const std::wstring& path);
    // Opens an existing file and places new lines after its content.
    static TextFile append(const std::wstring& path);
    // Opens an existing file and places new lines after its first `keep`
    // bytes, in place of the rest.
    static TextFile append_after(const std::wstring& path, std::uint64_t keep);

    TextFile(TextFile&& other) noexcept;
    TextFile& operator=(TextFile&&) = delete;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    // A file that was not closed (its command failed) is put back as it was.
    ~TextFile();

    // Adds the bytes of the text and CR LF. A line reaches the file in one
    // piece, whatever its length.
    void write_line(std::string_view text);
    // Writes out the buffer and ends the file after the last line. The
    // file stays open, so that it can still be put back.
    void finish();
    // Finishes the file and closes it.
    void close();
    // Puts the file back as it was when it was opened, on the same handle,
    // and closes it: its old bytes from where the new lines began, or no
    // file where there was none. False when that fails too.
    bool put_back() noexcept;

    const std::wstring& path() const noexcept { return path_; }

    static constexpr std::size_t kBufferSize = 128;

private:
    TextFile(void* handle, std::wstring path, std::uint64_t start, bool made);
    void flush();
    void write_out(const char* bytes, std::size_t size);
    [[noreturn]] void fail(unsigned long code);

    void* handle_;
    std::wstring path_;
    std::uint64_t start_;     // where this command's lines begin
    std::string replaced_;    // the bytes that stood from there on
    bool made_;               // the file did not exist before
    bool touched_ = false;    // something was written or cut
    bool finished_ = false;
    std::array<char, kBufferSize> buffer_{};
    std::size_t used_ = 0;
};

// The whole content of a file, for reading it and leaving it unchanged.
std::string read_file(const std::wstring& path);
// The same, or nothing when there is no such file.
std::optional<std::string> read_file_if_present(const std::wstring& path);

// Makes a file with exactly these bytes and normal attributes, replacing
// one of that name; when that fails, no file of that name is left.
void write_new_file(const std::wstring& path, std::string_view bytes);

}  // namespace gamefiles
