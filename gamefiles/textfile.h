#pragma once
// Text files of the game folder: lines of 8-bit text, each ended by CR LF,
// written through a small buffer. Every step that fails raises IoFailure,
// after putting the file back as it was before it was opened; when even
// that fails, it raises DamagedFile, which names the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gamefiles {

class FileReader;

class TextFile {
public:
    // Opens an existing file, which others may read but not write while it
    // is open, and places new lines after its content. Where that is, is
    // looked up when the first line is written: a file that is only held
    // open is not read at all.
    static TextFile append(const std::wstring& path);

    // New lines go after the file's first `keep` bytes, in place of the
    // rest. Before any line is written.
    void place_after(std::uint64_t keep);
    // Reads the file from its start through its own handle: what is read is
    // what is written to.
    FileReader reader();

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
    // and closes it: its old bytes from where the new lines began. False
    // when that fails too.
    bool put_back() noexcept;

    const std::wstring& path() const noexcept { return path_; }

    static constexpr std::size_t kBufferSize = 128;

private:
    TextFile(void* handle, std::wstring path);
    void flush();
    void write_out(const char* bytes, std::size_t size);
    [[noreturn]] void fail(unsigned long code);

    void* handle_;
    std::wstring path_;
    bool placed_ = false;        // where the lines go has been looked up
    std::uint64_t start_ = 0;    // where this command's lines begin
    std::uint64_t written_ = 0;  // how many bytes of them are written
    std::string replaced_;       // the bytes that stood from there on
    bool touched_ = false;     // something was written or cut
    bool finished_ = false;
    std::array<char, kBufferSize> buffer_{};
    std::size_t used_ = 0;
};

// What other programs may do with a file while it is read.
enum class Sharing {
    ReadOnly,  // read it, but not write it: the file stays as it is read
    Any,       // read, write, rename or delete it: the read is in nobody's way
};

// A file read through from its start in pieces, without holding all of it:
// a large one is read as fast as a copy of it is made.
class FileReader {
public:
    explicit FileReader(const std::wstring& path, Sharing sharing = Sharing::ReadOnly);
    FileReader(FileReader&& other) noexcept;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // The next piece of the file, of kPieceSize bytes but for the last;
    // empty at its end.
    std::string_view next();
    // From now on every piece is also handed to `take` as it is read.
    void also_to(std::function<void(std::string_view)> take) { also_ = std::move(take); }

    static constexpr std::size_t kPieceSize = 64 * 1024;

private:
    friend class TextFile;
    // Reads a file that its owner keeps open, from its start.
    static FileReader of_open_file(void* handle);
    FileReader(void* handle, bool owned);

    void* handle_;
    bool owned_;
    bool at_end_ = false;
    std::unique_ptr<char[]> buffer_;
    std::function<void(std::string_view)> also_;
};

// A new file with normal attributes, written in pieces, and removed again
// unless it is completed and kept, or takes the place of another file. A
// write that fails is noted, not raised: the file may not be needed after
// all; complete() raises it.
class NewFile {
public:
    // Replaces a file of that name.
    explicit NewFile(std::wstring path);
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&&) = delete;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    void write(std::string_view bytes) noexcept;
    // Ends the file after its first `size` bytes and writes it through to
    // the disk; raises the first failure of making it. The file stays
    // open, and nobody else may open it, until it is kept or takes its place.
    void complete(std::uint64_t size);
    void complete() { complete(written_); }
    // Closes the completed file: from now on it is its taker's, and stays.
    const std::wstring& keep() noexcept;
    // Puts the completed file in the place of the file at `path`, beside
    // it, in one step, and closes it. It is renamed through its own handle:
    // it is not looked up and opened again by its name, as a move of it by
    // name would. Raises IoFailure when the system refuses (with the code
    // of a sharing violation where another program holds that file); the
    // file is then still this one's.
    void take_place_of(const std::wstring& path);
    // Not needed after all: removed now.
    void remove() noexcept;

private:
    std::wstring path_;
    void* handle_ = nullptr;
    std::uint64_t written_ = 0;
    unsigned long failure_ = 0;
    bool made_ = false;
    bool kept_ = false;
};

}  // namespace gamefiles
