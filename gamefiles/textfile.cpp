#include "gamefiles/textfile.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "gamefiles/io_failure.h"
#include "gamefiles/paths.h"
#include "win32/path.h"

namespace gamefiles {
namespace {

// Opens a file that others may read, but not write, while it is open
// (unless the sharing says otherwise).
HANDLE open_file(const std::wstring& path, DWORD access, DWORD disposition, DWORD sharing = FILE_SHARE_READ) {
    require_path_limit(path);
    HANDLE handle = CreateFileW(win32::unlimited_path(path).c_str(), access, sharing, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) raise_last_error();
    return handle;
}

bool seek(HANDLE file, std::uint64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
}

// Reads the bytes from the current position to the end, known to be `size`
// bytes, in one call where the system gives them all at once.
std::string read_rest(HANDLE file, std::uint64_t size) {
    std::string content(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 0x40000000));
        if (!ReadFile(file, content.data() + done, want, &got, nullptr)) raise_last_error();
        if (got == 0) break;  // the file became shorter meanwhile
        done += got;
    }
    content.resize(done);
    return content;
}

// Makes the file end at the current position. A file that ends there
// already is left alone: some systems fail even that on a full disk.
bool end_here(HANDLE file) {
    LARGE_INTEGER here{}, size{};
    const LARGE_INTEGER origin{};
    if (!SetFilePointerEx(file, origin, &here, FILE_CURRENT) || !GetFileSizeEx(file, &size)) return false;
    return here.QuadPart == size.QuadPart || SetEndOfFile(file);
}

bool write_all(HANDLE file, const char* bytes, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 0x40000000));
        if (!WriteFile(file, bytes, chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

}  // namespace

TextFile TextFile::append(const std::wstring& path) {
    return TextFile(open_file(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING), path);
}

TextFile::TextFile(void* handle, std::wstring path) : handle_(handle), path_(std::move(path)) {}

void TextFile::place_after(std::uint64_t keep) {
    // At the end, which tells the size; the bytes that the new lines
    // replace are kept, to be written back.
    LARGE_INTEGER end{};
    const LARGE_INTEGER origin{};
    if (!SetFilePointerEx(handle_, origin, &end, FILE_END)) raise_last_error();
    const auto size = static_cast<std::uint64_t>(end.QuadPart);
    placed_ = true;
    start_ = std::min(keep, size);
    written_ = 0;
    replaced_.clear();
    if (start_ != size) {
        if (!seek(handle_, start_)) raise_last_error();
        replaced_ = read_rest(handle_, size - start_);
    }
}

FileReader TextFile::reader() { return FileReader::of_open_file(handle_); }

TextFile::TextFile(TextFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      placed_(other.placed_),
      start_(other.start_),
      written_(other.written_),
      replaced_(std::move(other.replaced_)),
      touched_(other.touched_),
      finished_(other.finished_),
      buffer_(other.buffer_),
      used_(other.used_) {}

TextFile::~TextFile() { put_back(); }

void TextFile::write_line(std::string_view text) {
    const std::size_t size = text.size() + 2;
    if (used_ + size > buffer_.size()) flush();
    if (size > buffer_.size()) {
        std::string line(text);
        line += "\r\n";
        write_out(line.data(), line.size());
        return;
    }
    text.copy(buffer_.data() + used_, text.size());
    buffer_[used_ + text.size()] = '\r';
    buffer_[used_ + text.size() + 1] = '\n';
    used_ += size;
}

void TextFile::flush() {
    if (used_ == 0) return;
    write_out(buffer_.data(), used_);
    used_ = 0;
}

void TextFile::write_out(const char* bytes, std::size_t size) {
    // Nothing is written yet: a failure to find the end leaves the file as
    // it was.
    if (!placed_) place_after(UINT64_MAX);
    // The lines go where they belong, wherever a read of the file has
    // left its position.
    if (!seek(handle_, start_ + written_)) fail(last_error());
    touched_ = true;
    if (!write_all(handle_, bytes, size)) fail(last_error());
    written_ += size;
}

void TextFile::finish() {
    if (finished_) return;
    flush();
    // Where the new lines replace old bytes, the file ends after them.
    if (!replaced_.empty()) {
        touched_ = true;
        if (!seek(handle_, start_ + written_) || !end_here(handle_)) fail(last_error());
    }
    finished_ = true;
}

void TextFile::close() {
    if (handle_ == nullptr) return;
    finish();
    if (!CloseHandle(std::exchange(handle_, nullptr))) raise_last_error();
}

void TextFile::fail(unsigned long code) {
    if (!put_back()) throw DamagedFile(code, path_);
    throw IoFailure(code);
}

bool TextFile::put_back() noexcept {
    if (handle_ == nullptr) return true;
    bool restored = true;
    if (touched_) {
        restored = seek(handle_, start_) && write_all(handle_, replaced_.data(), replaced_.size()) &&
                   end_here(handle_);
    }
    CloseHandle(std::exchange(handle_, nullptr));
    return restored;
}

FileReader::FileReader(const std::wstring& path, Sharing sharing)
    : FileReader(open_file(path, GENERIC_READ, OPEN_EXISTING,
                           sharing == Sharing::Any ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                                   : FILE_SHARE_READ),
                 true) {}

FileReader FileReader::of_open_file(void* handle) {
    if (!seek(handle, 0)) raise_last_error();
    return FileReader(handle, false);
}

FileReader::FileReader(void* handle, bool owned) : handle_(handle), owned_(owned) {
    // Memory is made ready for use only as it is written to: a small file
    // costs no more than its pages of the buffer.
    try {
        buffer_ = std::make_unique_for_overwrite<char[]>(kPieceSize);
    } catch (...) {
        if (owned_) CloseHandle(handle_);
        throw;
    }
}

FileReader::FileReader(FileReader&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      owned_(other.owned_),
      at_end_(other.at_end_),
      buffer_(std::move(other.buffer_)),
      also_(std::move(other.also_)) {}

FileReader::~FileReader() {
    if (owned_ && handle_ != nullptr) CloseHandle(handle_);
}

std::string_view FileReader::next() {
    // A read of a file gives less than it was asked for only at the end:
    // the read after it would give nothing, and is not made.
    if (at_end_) return {};
    DWORD got = 0;
    if (!ReadFile(handle_, buffer_.get(), static_cast<DWORD>(kPieceSize), &got, nullptr)) raise_last_error();
    at_end_ = got < kPieceSize;
    const std::string_view piece(buffer_.get(), got);
    if (also_ && !piece.empty()) also_(piece);
    return piece;
}

// A new file is made beside a file of the game, under a longer name: its
// path may pass the limit where the game's file fits it.
NewFile::NewFile(std::wstring path) : path_(std::move(path)) {
    // DELETE, to be renamed through this handle.
    HANDLE file = CreateFileW(win32::unlimited_path(path_).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failure_ = last_error();
        return;
    }
    handle_ = file;
    made_ = true;
}

NewFile::NewFile(NewFile&& other) noexcept
    : path_(std::move(other.path_)),
      handle_(std::exchange(other.handle_, nullptr)),
      written_(other.written_),
      failure_(other.failure_),
      made_(std::exchange(other.made_, false)),
      kept_(other.kept_) {}

NewFile::~NewFile() {
    if (!kept_) remove();
}

void NewFile::write(std::string_view bytes) noexcept {
    if (failure_ != 0) return;
    if (write_all(handle_, bytes.data(), bytes.size())) {
        written_ += bytes.size();
    } else {
        failure_ = last_error();
    }
}

void NewFile::complete(std::uint64_t size) {
    if (failure_ == 0 && size != written_ && !(seek(handle_, size) && end_here(handle_))) failure_ = last_error();
    // On the disk before it takes the place of a file: a file moved in is
    // never one whose content is still on its way.
    if (failure_ == 0 && !FlushFileBuffers(handle_)) failure_ = last_error();
    if (failure_ != 0) {
        remove();
        throw IoFailure(failure_);
    }
}

const std::wstring& NewFile::keep() noexcept {
    // Written through already: what a close could still fail at is lost to no one.
    if (handle_ != nullptr) CloseHandle(std::exchange(handle_, nullptr));
    kept_ = true;
    return path_;
}

void NewFile::take_place_of(const std::wstring& path) {
    const std::wstring file = win32::unlimited_path(path);
    // The path as the system's own calls take it: "\??\" and the full path.
    std::wstring name = file;
    if (name.starts_with(L"\\\\?\\")) name.replace(0, 4, L"\\??\\");
    const DWORD name_bytes = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    const std::size_t size = offsetof(FILE_RENAME_INFO, FileName) + name_bytes + sizeof(wchar_t);
    const auto storage = std::make_unique<char[]>(size);  // zeroed: the name's end is there
    auto* const info = new (storage.get()) FILE_RENAME_INFO{};
    info->ReplaceIfExists = TRUE;
    info->FileNameLength = name_bytes;
    std::memcpy(storage.get() + offsetof(FILE_RENAME_INFO, FileName), name.data(), name_bytes);
    if (!SetFileInformationByHandle(handle_, FileRenameInfo, info, static_cast<DWORD>(size))) {
        // Of a file that another program holds open, the system says only
        // that access is denied; an open of it for writing tells that it
        // is held.
        unsigned long code = last_error();
        if (code == ERROR_ACCESS_DENIED) {
            HANDLE held = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (held != INVALID_HANDLE_VALUE) {
                CloseHandle(held);
            } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
                code = ERROR_SHARING_VIOLATION;
            }
        }
        throw IoFailure(code);
    }
    path_ = path;
    keep();
}

void NewFile::remove() noexcept {
    if (handle_ != nullptr) CloseHandle(std::exchange(handle_, nullptr));
    if (std::exchange(made_, false)) DeleteFileW(win32::unlimited_path(path_).c_str());
}

}  // namespace gamefiles
