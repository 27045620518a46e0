#include "gamefiles/textfile.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "gamefiles/io_failure.h"
#include "gamefiles/paths.h"

namespace gamefiles {
namespace {

// Paths beyond the limit fail the same way on every system, whatever
// long-path support the system has.
void require_path_limit(const std::wstring& path) {
    if (path.size() > kPathLimit) throw IoFailure(ERROR_FILENAME_EXCED_RANGE);
}

// Opens a file that others may read, but not write, while it is open
// (unless the sharing says otherwise).
HANDLE open_file(const std::wstring& path, DWORD access, DWORD disposition, DWORD sharing = FILE_SHARE_READ) {
    require_path_limit(path);
    HANDLE handle = CreateFileW(path.c_str(), access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) raise_last_error();
    return handle;
}

class Handle {
public:
    explicit Handle(HANDLE handle) noexcept : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { CloseHandle(handle_); }
    HANDLE get() const noexcept { return handle_; }

private:
    HANDLE handle_;
};

bool seek(HANDLE file, std::uint64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
}

std::uint64_t size_of(HANDLE file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) raise_last_error();
    return static_cast<std::uint64_t>(size.QuadPart);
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

TextFile TextFile::open_always(const std::wstring& path, std::uint64_t start) {
    HANDLE handle = open_file(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    const bool made = GetLastError() != ERROR_ALREADY_EXISTS;
    return TextFile(handle, path, start, made);
}

TextFile TextFile::create(const std::wstring& path) {
    // Opened without emptying it: the old content is kept until the new
    // lines are all written, and is written back if they cannot be.
    return open_always(path, 0);
}

TextFile TextFile::append(const std::wstring& path) {
    return append_after(path, UINT64_MAX);
}

TextFile TextFile::append_after(const std::wstring& path, std::uint64_t keep) {
    return TextFile(open_file(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING), path, keep, false);
}

TextFile TextFile::open_or_create(const std::wstring& path) { return open_always(path, UINT64_MAX); }

std::string TextFile::content_before() {
    if (made_ || start_ == 0) return {};
    if (!seek(handle_, 0)) raise_last_error();
    std::string content = read_rest(handle_, start_);
    if (!seek(handle_, start_)) raise_last_error();
    return content;
}

TextFile::TextFile(void* handle, std::wstring path, std::uint64_t start, bool made)
    : handle_(handle), path_(std::move(path)), start_(0), made_(made) {
    try {
        // At the end, which tells the size; the bytes that the new lines
        // replace are kept, to be written back.
        LARGE_INTEGER end{};
        const LARGE_INTEGER origin{};
        if (!SetFilePointerEx(handle_, origin, &end, FILE_END)) raise_last_error();
        const auto size = static_cast<std::uint64_t>(end.QuadPart);
        start_ = std::min(start, size);
        if (start_ != size) {
            if (!seek(handle_, start_)) raise_last_error();
            replaced_ = read_rest(handle_, size - start_);
            if (!seek(handle_, start_)) raise_last_error();
        }
    } catch (...) {
        put_back();
        throw;
    }
}

TextFile::TextFile(TextFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      start_(other.start_),
      replaced_(std::move(other.replaced_)),
      made_(other.made_),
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
    touched_ = true;
    if (!write_all(handle_, bytes, size)) fail(last_error());
}

void TextFile::finish() {
    if (finished_) return;
    flush();
    // Where the new lines replace old bytes, the file ends after them.
    if (!replaced_.empty()) {
        touched_ = true;
        if (!end_here(handle_)) fail(last_error());
    }
    finished_ = true;
}

void TextFile::close() {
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
    if (touched_ && !made_) {
        restored = seek(handle_, start_) && write_all(handle_, replaced_.data(), replaced_.size()) &&
                   end_here(handle_);
    }
    CloseHandle(std::exchange(handle_, nullptr));
    if (made_) restored = DeleteFileW(path_.c_str()) != FALSE;
    return restored;
}

std::string read_file(const std::wstring& path) {
    Handle file(open_file(path, GENERIC_READ, OPEN_EXISTING));
    return read_rest(file.get(), size_of(file.get()));
}

std::optional<std::string> read_file_if_present(const std::wstring& path) {
    try {
        return read_file(path);
    } catch (const IoFailure& failure) {
        if (failure.code() == ERROR_FILE_NOT_FOUND) return std::nullopt;
        throw;
    }
}

FileReader::FileReader(const std::wstring& path, Sharing sharing)
    : handle_(open_file(path, GENERIC_READ, OPEN_EXISTING,
                        sharing == Sharing::Any ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                                : FILE_SHARE_READ)) {
    // A small file takes a small buffer: memory is made ready for use only
    // as it is needed, and that takes time too.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size)) {
        const unsigned long code = last_error();
        CloseHandle(handle_);
        throw IoFailure(code);
    }
    piece_size_ = static_cast<std::size_t>(std::min<LONGLONG>(size.QuadPart + 1, kPieceSize));
    buffer_ = std::make_unique_for_overwrite<char[]>(piece_size_);
}

FileReader::~FileReader() { CloseHandle(handle_); }

std::string_view FileReader::next() {
    DWORD got = 0;
    if (!ReadFile(handle_, buffer_.get(), static_cast<DWORD>(piece_size_), &got, nullptr)) raise_last_error();
    return std::string_view(buffer_.get(), got);
}

std::string FileReader::at(std::uint64_t offset, std::size_t size) {
    LARGE_INTEGER here{};
    const LARGE_INTEGER origin{};
    if (!SetFilePointerEx(handle_, origin, &here, FILE_CURRENT) || !seek(handle_, offset)) raise_last_error();
    std::string bytes(size, '\0');
    DWORD got = 0;
    const BOOL read = ReadFile(handle_, bytes.data(), static_cast<DWORD>(size), &got, nullptr);
    const unsigned long code = read ? 0 : last_error();
    if (!seek(handle_, static_cast<std::uint64_t>(here.QuadPart))) raise_last_error();
    if (code != 0) throw IoFailure(code);
    bytes.resize(got);
    return bytes;
}

NewFile::NewFile(std::wstring path) : path_(std::move(path)) {
    if (path_.size() > kPathLimit) {
        failure_ = ERROR_FILENAME_EXCED_RANGE;
        return;
    }
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failure_ = last_error();
        return;
    }
    handle_ = file;
    made_ = true;
}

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
    if (failure_ == 0 && !CloseHandle(std::exchange(handle_, nullptr))) failure_ = last_error();
    if (failure_ != 0) {
        remove();
        throw IoFailure(failure_);
    }
}

const std::wstring& NewFile::keep() noexcept {
    kept_ = true;
    return path_;
}

void NewFile::remove() noexcept {
    if (handle_ != nullptr) CloseHandle(std::exchange(handle_, nullptr));
    if (std::exchange(made_, false)) DeleteFileW(path_.c_str());
}

}  // namespace gamefiles
