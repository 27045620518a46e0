#include "gamefiles/textfile.h"

#include <windows.h>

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

HANDLE open_file(const std::wstring& path, DWORD access, DWORD disposition) {
    require_path_limit(path);
    // Others may read the file while it is open, but not write it.
    HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) raise_last_error();
    return handle;
}

class ReadHandle {
public:
    explicit ReadHandle(HANDLE handle) noexcept : handle_(handle) {}
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;
    ~ReadHandle() { CloseHandle(handle_); }
    HANDLE get() const noexcept { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

TextFile TextFile::create(const std::wstring& path) {
    return TextFile(open_file(path, GENERIC_WRITE, CREATE_ALWAYS));
}

TextFile TextFile::append(const std::wstring& path) {
    TextFile file(open_file(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING));
    LARGE_INTEGER origin{};
    if (!SetFilePointerEx(file.handle_, origin, nullptr, FILE_END)) raise_last_error();
    return file;
}

TextFile::TextFile(TextFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), buffer_(other.buffer_), used_(other.used_) {}

TextFile::~TextFile() { release(); }

void TextFile::release() noexcept {
    if (handle_ != nullptr) CloseHandle(std::exchange(handle_, nullptr));
}

void TextFile::write_line(std::string_view text) {
    put(text);
    put("\r\n");
}

void TextFile::put(std::string_view bytes) {
    while (!bytes.empty()) {
        if (used_ == buffer_.size()) flush();
        const std::size_t n = std::min(bytes.size(), buffer_.size() - used_);
        bytes.copy(buffer_.data() + used_, n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

void TextFile::flush() {
    std::size_t done = 0;
    while (done < used_) {
        DWORD written = 0;
        if (!WriteFile(handle_, buffer_.data() + done, static_cast<DWORD>(used_ - done), &written,
                       nullptr)) {
            raise_last_error();
        }
        if (written == 0) throw IoFailure(ERROR_WRITE_FAULT);
        done += written;
    }
    used_ = 0;
}

void TextFile::close() {
    flush();
    HANDLE handle = std::exchange(handle_, nullptr);
    if (!CloseHandle(handle)) raise_last_error();
}

std::string read_file(const std::wstring& path) {
    ReadHandle file(open_file(path, GENERIC_READ, OPEN_EXISTING));
    std::string content;
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) raise_last_error();
        if (got == 0) return content;
        content.append(chunk, got);
    }
}

void copy_file(const std::wstring& from, const std::wstring& to) {
    require_path_limit(from);
    require_path_limit(to);
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) raise_last_error();
}

}  // namespace gamefiles
