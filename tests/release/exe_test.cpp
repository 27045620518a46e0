// The release exe as a user's Windows sees it: its headers, imports and
// resources, read from the file.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring release_exe() {
    const char* path = std::getenv("PARQUELL_RELEASE_EXE");
    if (path == nullptr) return L"parquell.exe";
    return std::wstring(path, path + std::strlen(path));
}

std::vector<unsigned char> file_bytes() {
    std::ifstream in(release_exe().c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename T>
T read_at(const std::vector<unsigned char>& bytes, std::size_t offset) {
    T value{};
    if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

struct Pe {
    std::vector<unsigned char> bytes;
    IMAGE_NT_HEADERS32 nt{};
    std::vector<IMAGE_SECTION_HEADER> sections;

    explicit Pe(std::vector<unsigned char> file) : bytes(std::move(file)) {
        const auto dos = read_at<IMAGE_DOS_HEADER>(bytes, 0);
        nt = read_at<IMAGE_NT_HEADERS32>(bytes, static_cast<std::size_t>(dos.e_lfanew));
        const std::size_t first = static_cast<std::size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                                  nt.FileHeader.SizeOfOptionalHeader;
        for (unsigned i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            sections.push_back(read_at<IMAGE_SECTION_HEADER>(bytes, first + i * sizeof(IMAGE_SECTION_HEADER)));
        }
    }

    std::size_t offset_of(DWORD rva) const {
        for (const auto& s : sections) {
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.Misc.VirtualSize) {
                return rva - s.VirtualAddress + s.PointerToRawData;
            }
        }
        return bytes.size();
    }

    std::string string_at(DWORD rva) const {
        std::string text;
        for (std::size_t at = offset_of(rva); at < bytes.size() && bytes[at] != 0; ++at) {
            text += static_cast<char>(bytes[at]);
        }
        return text;
    }

    std::set<std::string> imported_dlls() const {
        std::set<std::string> dlls;
        const DWORD rva = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
        for (std::size_t at = offset_of(rva);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto entry = read_at<IMAGE_IMPORT_DESCRIPTOR>(bytes, at);
            if (entry.Name == 0) break;
            std::string name = string_at(entry.Name);
            std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
            dlls.insert(name);
        }
        return dlls;
    }
};

// The exe's resources, read by the system from the file without running it.
class Resources {
public:
    Resources() : module_(LoadLibraryExW(release_exe().c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
    ~Resources() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    HMODULE get() const { return module_; }

    std::string bytes(const wchar_t* type, int id) const {
        HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
        if (found == nullptr) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        const auto* data = static_cast<const char*>(LockResource(loaded));
        return std::string(data, SizeofResource(module_, found));
    }

private:
    HMODULE module_;
};

BOOL CALLBACK collect_id(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids) {
    if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<int>*>(ids)->push_back(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

TEST(ReleaseExe, IsAWindowsGuiProgramFor32BitIntelThatImportsOnlyWindowsOwnDlls) {
    const Pe pe(file_bytes());
    ASSERT_GT(pe.bytes.size(), 1024u);
    EXPECT_EQ(pe.bytes[0], 'M');
    EXPECT_EQ(pe.nt.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    EXPECT_EQ(pe.nt.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(pe.nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(pe.nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    const std::set<std::string> windows_own = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll",
                                               "shell32.dll", "ole32.dll", "msvcrt.dll", "advapi32.dll"};
    const auto imported = pe.imported_dlls();
    EXPECT_TRUE(imported.count("kernel32.dll"));
    for (const auto& dll : imported) EXPECT_TRUE(windows_own.count(dll)) << dll << " does not ship with Windows";
    // Stripped: no symbol table for a reader of the file.
    EXPECT_EQ(pe.nt.FileHeader.PointerToSymbolTable, 0u);
}

// A small exe that starts at once: what the first paint does not need is
// loaded later, the folder picker's DLLs when it is first used, the
// registry's when the game folder is looked for. The limit is the exe as it
// is, with the saves and the map windows, the game's archives and the
// cars' collisions, every text in two languages (about 351 KB), and a few
// kilobytes more.
TEST(ReleaseExe, IsUnder360KbAndLoadsThePickersDllsOnlyWhenThePickerIsUsed) {
    const Pe pe(file_bytes());
    // The window, the file logic and the C++ runtime linked in statically
    // take far more than 64 KB: a smaller file is no build of the program.
    EXPECT_GT(pe.bytes.size(), 64u * 1024u);
    EXPECT_LT(pe.bytes.size(), 360u * 1024u);
    const auto imported = pe.imported_dlls();
    EXPECT_FALSE(imported.count("shell32.dll"));
    EXPECT_FALSE(imported.count("ole32.dll"));
    EXPECT_FALSE(imported.count("advapi32.dll"));
}

TEST(ReleaseExe, ItsManifestAsksForNoElevationPerMonitorDpiAwarenessThemedControlsAndWindows7To11) {
    Resources resources;
    ASSERT_NE(resources.get(), nullptr);
    const std::string manifest = resources.bytes(RT_MANIFEST, 1);
    ASSERT_FALSE(manifest.empty());
    const char* wanted[] = {
        "level=\"asInvoker\"",
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
        ">PerMonitorV2, system</dpiAwareness>",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
    };
    for (const char* text : wanted) EXPECT_NE(manifest.find(text), std::string::npos) << text;
}

TEST(ReleaseExe, ItsVersionInformationNamesTheProduct) {
    const std::wstring exe = release_exe();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 0));  // 0.1
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(1, 0));
    auto value = [&](const wchar_t* name) {
        wchar_t* text = nullptr;
        UINT n = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &n)) return std::wstring();
        return std::wstring(text);
    };
    EXPECT_EQ(value(L"ProductName"), L"Parquell");
    EXPECT_EQ(value(L"ProductVersion"), L"0.1");
    EXPECT_EQ(value(L"FileVersion"), L"0.1");
    EXPECT_EQ(value(L"OriginalFilename"), L"parquell.exe");
    EXPECT_NE(value(L"FileDescription").find(L"parked cars"), std::wstring::npos);
    EXPECT_NE(value(L"LegalCopyright").find(L"MIT"), std::wstring::npos);
}

TEST(ReleaseExe, ItsIconHasTheLowestIdAnd32And16PixelPicturesIn256Colours) {
    Resources resources;
    ASSERT_NE(resources.get(), nullptr);
    std::vector<int> groups;
    EnumResourceNamesW(resources.get(), RT_GROUP_ICON, collect_id, reinterpret_cast<LONG_PTR>(&groups));
    ASSERT_EQ(groups, std::vector<int>{1});
    const std::string group = resources.bytes(RT_GROUP_ICON, 1);
    ASSERT_GE(group.size(), 6u);
    const auto count = read_at<WORD>(std::vector<unsigned char>(group.begin(), group.end()), 4);
    std::set<std::pair<int, int>> pictures;  // size, bits per pixel
    for (WORD i = 0; i < count; ++i) {
        const std::size_t entry = 6 + i * 14u;  // GRPICONDIRENTRY
        const int width = static_cast<unsigned char>(group[entry]);
        const int bits = static_cast<unsigned char>(group[entry + 6]);
        pictures.insert({width == 0 ? 256 : width, bits});
    }
    EXPECT_TRUE(pictures.count({32, 8})) << "a 32 by 32 picture in 256 colours";
    EXPECT_TRUE(pictures.count({16, 8})) << "a 16 by 16 picture in 256 colours";
    // The system can make an icon of it at both sizes.
    for (int size : {32, 16}) {
        HICON icon = static_cast<HICON>(LoadImageW(resources.get(), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        EXPECT_NE(icon, nullptr) << size;
        if (icon != nullptr) DestroyIcon(icon);
    }
}

}  // namespace
