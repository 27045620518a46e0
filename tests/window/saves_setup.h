#pragma once
// What the tests of the saves window set up: the user's Documents named
// anew, so that the tests' own saves lie in a folder of the test's own,
// which the prefix's shell folders name while the test runs; and the
// window opened from the list window.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "list_window/control_ids.h"
#include "main/control_ids.h"
#include "saves_window/control_ids.h"
#include "support/scratch_folder.h"
#include "window/app_driver.h"

namespace window_testing {

inline constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
inline constexpr wchar_t kSaves[] = L"GTA San Andreas User Files";

// The user's Documents, for as long as it lives: a fresh folder, named
// where the system looks the folder up, and named as it was again after.
class OwnDocuments {
public:
    // On the drive of the tests' own, such as the held drive: "R:\\".
    explicit OwnDocuments(const std::wstring& drive) : folder(drive) { name_in_the_registry(); }
    OwnDocuments() { name_in_the_registry(); }
    ~OwnDocuments() {
        HKEY key{};
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
        if (had_) {
            RegSetValueExW(key, L"Personal", 0, old_type_, reinterpret_cast<const BYTE*>(old_.c_str()),
                           static_cast<DWORD>((old_.size() + 1) * sizeof(wchar_t)));
        } else {
            RegDeleteValueW(key, L"Personal");
        }
        RegCloseKey(key);
    }
    std::wstring save(int slot) const { return std::wstring(kSaves) + L"\\GTASAsf" + std::to_wstring(slot) + L".b"; }

    testing_support::ScratchFolder folder;

private:
    void name_in_the_registry() {
        HKEY key{};
        RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
        wchar_t old[MAX_PATH]{};
        DWORD size = sizeof old, type = 0;
        had_ = RegQueryValueExW(key, L"Personal", nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
        old_ = old;
        old_type_ = type;
        const std::wstring path = folder.path();
        RegSetValueExW(key, L"Personal", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        folder.make_dir(kSaves);
    }

    bool had_ = false;
    std::wstring old_;
    DWORD old_type_ = REG_EXPAND_SZ;
};

// Opens the list window, and from it the saves window; `window` is the
// saves window, once it shows `rows` rows.
inline void open_saves_window(const RunningApp& app, std::size_t rows, HWND& list_window, HWND& window) {
    app.click(main_window::kOpenList);
    ASSERT_TRUE(wait_until([&] { return (list_window = app.top_level(list_window::kCarListClass)) != nullptr; }));
    PostMessageW(GetDlgItem(list_window, list_window::kOpenSaves), BM_CLICK, 0, 0);
    ASSERT_TRUE(wait_until([&] { return (window = app.top_level(saves_window::kSavesClass)) != nullptr; }));
    HWND list = GetDlgItem(window, saves_window::kSaveRows);
    ASSERT_TRUE(wait_until([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == static_cast<LRESULT>(rows); }));
}

}  // namespace window_testing
