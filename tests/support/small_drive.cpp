#include "support/small_drive.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace testing_support {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

}  // namespace

std::wstring small_drive() {
    wchar_t drive[8];
    const DWORD n = GetEnvironmentVariableW(L"PARQUELL_SMALL_DRIVE", drive, 8);
    if (n == 0 || n >= 8) return {};
    return std::wstring(drive, n) + L"\\";
}

Filler::Filler(const std::wstring& drive) : drive_(drive), path_(drive + L"filler.bin") {
    DWORD sectors = 0, bytes = 0, free_units = 0, units = 0;
    if (!GetDiskFreeSpaceW(drive_.c_str(), &sectors, &bytes, &free_units, &units)) fail("GetDiskFreeSpaceW");
    unit_ = std::uint64_t{sectors} * bytes;
}

Filler::~Filler() { DeleteFileW(path_.c_str()); }

void Filler::fill() const {
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail("CreateFileW");
    SetFilePointer(file, 0, nullptr, FILE_END);
    const std::vector<char> chunk(static_cast<std::size_t>(unit_), 'f');
    DWORD written = 0;
    while (WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr) && written > 0) {
    }
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (code != ERROR_DISK_FULL) throw std::runtime_error("filling the drive ended with error " + std::to_string(code));
    if (free_bytes() != 0) throw std::runtime_error("the drive is not full after filling it");
}

void Filler::give_back(std::uint64_t units) const {
    if (units == 0) return;
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail("CreateFileW");
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    const auto bytes = static_cast<LONGLONG>(units * unit_);
    if (bytes > size.QuadPart) throw std::runtime_error("the filler holds less than that");
    size.QuadPart -= bytes;
    const bool cut = SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    if (!cut) fail("SetEndOfFile");
}

void Filler::give_back_all() const { DeleteFileW(path_.c_str()); }

std::uint64_t Filler::free_bytes() const {
    ULARGE_INTEGER available, total, free;
    if (!GetDiskFreeSpaceExW(drive_.c_str(), &available, &total, &free)) fail("GetDiskFreeSpaceExW");
    return available.QuadPart;
}

MappedView::MappedView(const std::wstring& path)
    : file_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr)),
      mapping_(nullptr),
      view_(nullptr) {
    if (file_ == INVALID_HANDLE_VALUE) fail("CreateFileW");
    mapping_ = CreateFileMappingW(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping_ == nullptr) fail("CreateFileMappingW");
    view_ = MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0);
    if (view_ == nullptr) fail("MapViewOfFile");
}

MappedView::~MappedView() {
    UnmapViewOfFile(view_);
    CloseHandle(mapping_);
    CloseHandle(file_);
}

}  // namespace testing_support
