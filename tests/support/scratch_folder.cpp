#include "support/scratch_folder.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace testing_support {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {
        if (h_ == INVALID_HANDLE_VALUE) fail("CreateFileW");
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { CloseHandle(h_); }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

void remove_tree(const std::wstring& dir) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = dir + L"\\" + name;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                remove_tree(child);
            } else {
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(dir.c_str());
}

void collect(const std::wstring& root, const std::wstring& relative,
             std::map<std::wstring, std::string>& files, const ScratchFolder& folder) {
    WIN32_FIND_DATAW entry;
    const std::wstring dir = relative.empty() ? root : root + L"\\" + relative;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring child = relative.empty() ? name : relative + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            files[child + L"\\"] = "";
            collect(root, child, files, folder);
        } else {
            files[child] = folder.read(child);
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

std::wstring temp_folder() {
    wchar_t temp[MAX_PATH];
    if (GetTempPathW(MAX_PATH, temp) == 0) fail("GetTempPathW");
    return temp;
}

}  // namespace

ScratchFolder::ScratchFolder() : ScratchFolder(temp_folder()) {}

ScratchFolder::ScratchFolder(const std::wstring& inside) {
    static unsigned counter = 0;
    for (;;) {
        root_ = inside + L"parquell-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        if (CreateDirectoryW(root_.c_str(), nullptr)) return;
        if (GetLastError() != ERROR_ALREADY_EXISTS) fail("CreateDirectoryW");
    }
}

ScratchFolder::~ScratchFolder() { remove_tree(root_); }

std::wstring ScratchFolder::path(std::wstring_view relative) const {
    return root_ + L"\\" + std::wstring(relative);
}

void ScratchFolder::make_dir(std::wstring_view relative) const {
    if (!CreateDirectoryW(path(relative).c_str(), nullptr)) fail("CreateDirectoryW");
}

// Shared as an editor's save is: a file the program's worker reads at that
// moment is written all the same, where a write that shared nothing failed
// with a sharing violation.
void ScratchFolder::write(std::wstring_view relative, std::string_view bytes) const {
    Handle file(CreateFileW(path(relative).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        fail("WriteFile");
    }
}

// Shared with every kind of access: a test that looks at a file while the
// program rewrites it neither fails for it nor makes the program fail.
std::string ScratchFolder::read(std::wstring_view relative) const {
    Handle file(CreateFileW(path(relative).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string content;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) content.append(chunk, got);
    return content;
}

bool ScratchFolder::exists(std::wstring_view relative) const {
    return GetFileAttributesW(path(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void ScratchFolder::set_read_only(std::wstring_view relative) const {
    if (!SetFileAttributesW(path(relative).c_str(), FILE_ATTRIBUTE_READONLY)) fail("SetFileAttributesW");
}

void ScratchFolder::set_normal(std::wstring_view relative) const {
    if (!SetFileAttributesW(path(relative).c_str(), FILE_ATTRIBUTE_NORMAL)) fail("SetFileAttributesW");
}

unsigned long ScratchFolder::attributes(std::wstring_view relative) const {
    return GetFileAttributesW(path(relative).c_str());
}

HeldOpen::HeldOpen(const ScratchFolder& folder, std::wstring_view relative, bool no_sharing)
    : handle_(CreateFileW(folder.path(relative).c_str(), GENERIC_READ, no_sharing ? 0 : FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (handle_ == INVALID_HANDLE_VALUE) fail("CreateFileW");
}

HeldOpen::~HeldOpen() { CloseHandle(handle_); }

std::map<std::wstring, std::string> ScratchFolder::snapshot() const {
    std::map<std::wstring, std::string> files;
    collect(root_, L"", files, *this);
    return files;
}

std::string colour_table(int colours) {
    std::string table = "# colours\r\ncol\r\n";
    for (int i = 0; i < colours; ++i) {
        const std::string shade = std::to_string(i * 255 / std::max(colours - 1, 1));
        table += shade + "," + shade + "," + shade + "\t# " + std::to_string(i) + "\r\n";
    }
    return table + "end\r\ncar\r\nlandstal, 4,1, 123,1\r\nend\r\n";
}

void lay_out_game(const ScratchFolder& folder, std::wstring_view executable, std::wstring_view below) {
    const std::wstring at = below.empty() ? std::wstring() : std::wstring(below) + L"\\";
    folder.write(at + std::wstring(executable), "MZ");
    folder.make_dir(at + L"data");
    folder.make_dir(at + L"data\\maps");
    folder.write(at + L"data\\gta.dat", kDataList);
    folder.write(at + L"data\\default.dat", kDefaultDataList);
    folder.write(at + L"data\\vehicles.ide", kVehicles);
    folder.write(at + L"data\\carcols.dat", colour_table(kColours));
}

bool permissions_apply(const ScratchFolder& folder) {
    folder.write(L"probe.txt", "x");
    folder.set_read_only(L"probe.txt");
    HANDLE h = CreateFileW(folder.path(L"probe.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool denied = h == INVALID_HANDLE_VALUE;
    if (!denied) CloseHandle(h);
    SetFileAttributesW(folder.path(L"probe.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(folder.path(L"probe.txt").c_str());
    return denied;
}

}  // namespace testing_support
