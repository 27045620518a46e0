// The general Win32 kit's owner of handles and its tests of paths, on real
// handles and real files, and where an anchored table puts its boxes.

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "support/scratch_folder.h"
#include "win32/dpi.h"
#include "win32/handle.h"
#include "win32/latest_work.h"
#include "win32/layout.h"
#include "win32/path.h"

namespace win32 {
namespace {

bool is_open(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

TEST(UniqueHandle, ClosesWhatItOwnsOnceAndOwnsNothingOfAFailedCall) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    UniqueHandle first(event);
    EXPECT_TRUE(first.valid());
    UniqueHandle second = std::move(first);
    EXPECT_FALSE(first.valid()) << "moved away";
    EXPECT_EQ(second.get(), event);
    EXPECT_TRUE(is_open(event));
    second.reset();
    EXPECT_FALSE(is_open(event)) << "closed by its owner";
    EXPECT_FALSE(second.valid());

    // What CreateFileW and the snapshots give when they fail, and nullptr.
    for (HANDLE failed : {INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr)}) {
        UniqueHandle none(failed);
        EXPECT_FALSE(none.valid());
    }
    // A handle taken out is no longer closed by the owner.
    HANDLE kept = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    {
        UniqueHandle owner(kept);
        EXPECT_EQ(owner.release(), kept);
    }
    EXPECT_TRUE(is_open(kept));
    CloseHandle(kept);
}

// A memory DC holds its bitmap while it lives, moves with its owner, and
// puts the DC's own bitmap back before it deletes the DC, so that the
// bitmap's owner deletes it after: it is gone once both are.
TEST(MemoryDc, HoldsItsBitmapAndGivesItBackBeforeTheDcGoes) {
    HBITMAP raw = CreateBitmap(4, 4, 1, 32, nullptr);
    ASSERT_NE(raw, nullptr);
    HDC made = nullptr;
    {
        UniqueBitmap bitmap(raw);
        {
            MemoryDc first(bitmap.get());
            ASSERT_TRUE(first.valid());
            made = first.get();
            EXPECT_EQ(GetCurrentObject(made, OBJ_BITMAP), raw);
            MemoryDc second = std::move(first);
            EXPECT_FALSE(first.valid());
            EXPECT_EQ(second.get(), made);
            EXPECT_EQ(GetCurrentObject(made, OBJ_BITMAP), raw);
        }
        EXPECT_EQ(GetObjectType(made), 0u) << "the DC is deleted";
        EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BITMAP)) << "the bitmap is its owner's still";
        // Selected nowhere now: another DC takes it.
        MemoryDc again(bitmap.get());
        EXPECT_EQ(GetCurrentObject(again.get(), OBJ_BITMAP), raw);
    }
    EXPECT_EQ(GetObjectType(raw), 0u) << "deleted with its owner";
}

TEST(FolderOf, IsThePathWithoutItsLastPartAndADrivesRootKeepsItsBackslash) {
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
    };
    const Case cases[] = {
        {L"C:\\Games\\GTA San Andreas\\gta_sa.exe", L"C:\\Games\\GTA San Andreas"},
        {L"C:\\gta_sa.exe", L"C:\\"},
        {L"C:/Games/gta_sa.exe", L"C:/Games"},
        {L"C:\\Games\\\\gta_sa.exe", L"C:\\Games"},
        {L"\\\\server\\share\\gta_sa.exe", L"\\\\server\\share"},
        {L"gta_sa.exe", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folder_of(c.path), c.folder) << testing::PrintToString(std::wstring(c.path));
    }
    EXPECT_EQ(without_trailing_separator(L"C:\\Games\\\\"), L"C:\\Games");
    EXPECT_EQ(without_trailing_separator(L"C:\\"), L"C:\\");
    EXPECT_EQ(without_trailing_separator(L"\\"), L"\\");
}

TEST(IsFileIsFolder, SayWhatThePathNamesTakenLiterally) {
    testing_support::ScratchFolder folder;
    folder.make_dir(L"data");
    folder.write(L"gta_sa.exe", "MZ");
    struct Case {
        std::wstring path;
        bool file, folder;
    };
    const Case cases[] = {
        {folder.path(L"gta_sa.exe"), true, false},
        {folder.path(L"data"), false, true},
        {folder.path(), false, true},
        {folder.path(L"missing.exe"), false, false},
        // A wildcard matches nothing: the name is looked up as it stands.
        {folder.path(L"gta_sa.*"), false, false},
        {folder.path(L"d*"), false, false},
        {L"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_file(c.path), c.file) << testing::PrintToString(c.path);
        EXPECT_EQ(is_folder(c.path), c.folder) << testing::PrintToString(c.path);
    }
}

std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A table laid out for a client area of 400 by 200 at 96 DPI: each box
// keeps its distance to the edges its anchors name, at the window's DPI.
TEST(AnchoredRect, KeepsTheDistancesItsAnchorsNameAtTheDpi) {
    constexpr SIZE kTable = {400, 200};
    const Dpi at_96 = Dpi::of_dpi_change(MAKEWPARAM(96, 96));
    const Dpi at_144 = Dpi::of_dpi_change(MAKEWPARAM(144, 144));
    auto box = [](unsigned anchor) { return AnchoredBox<>{1, ControlKind::Button, 10, 20, 100, 30, L"", anchor}.place(); };
    struct Case {
        const char* what;
        unsigned anchor;
        const Dpi& dpi;
        RECT client;
        RECT expected;
    };
    const Case cases[] = {
        {"the table's own size", kMovesRight | kGrowsDown, at_96, {0, 0, 400, 200}, {10, 20, 110, 50}},
        {"no anchor stays", 0, at_96, {0, 0, 500, 260}, {10, 20, 110, 50}},
        {"moves right", kMovesRight, at_96, {0, 0, 500, 260}, {110, 20, 210, 50}},
        {"moves down", kMovesDown, at_96, {0, 0, 500, 260}, {10, 80, 110, 110}},
        {"grows right", kGrowsRight, at_96, {0, 0, 500, 260}, {10, 20, 210, 50}},
        {"grows down", kGrowsDown, at_96, {0, 0, 500, 260}, {10, 20, 110, 110}},
        {"moves down, grows right", kMovesDown | kGrowsRight, at_96, {0, 0, 500, 260}, {10, 80, 210, 110}},
        {"a smaller area", kMovesRight | kMovesDown, at_96, {0, 0, 350, 180}, {-40, 0, 60, 30}},
        // 1.5 times as large, and moved by what the area has beyond the
        // table's 600 by 300.
        {"scaled", 0, at_144, {0, 0, 700, 340}, {15, 30, 165, 75}},
        {"scaled, moves right", kMovesRight, at_144, {0, 0, 700, 340}, {115, 30, 265, 75}},
        {"scaled, grows both", kGrowsRight | kGrowsDown, at_144, {0, 0, 700, 340}, {15, 30, 265, 115}},
        {"an area not at the origin", kMovesRight, at_96, {5, 7, 505, 207}, {115, 27, 215, 57}},
    };
    for (const Case& c : cases) {
        const RECT got = anchored_rect(box(c.anchor), kTable, c.client, c.dpi);
        EXPECT_TRUE(EqualRect(&got, &c.expected)) << c.what << ": " << rect_text(got);
    }
}

// A window of no kind of its own that takes the worker's word: how many
// times it was told.
struct Listener {
    static constexpr UINT kDone = WM_APP + 7;
    static inline int told = 0;
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == kDone) ++told;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    Listener() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LatestWorkListener";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        told = 0;
    }
    ~Listener() { DestroyWindow(hwnd); }
    // Handles the thread's messages until the worker has told the window
    // `times` times in all, or a while has passed.
    bool told_within(int times) const {
        for (DWORD start = GetTickCount(); GetTickCount() - start < 20000;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            if (told >= times) return true;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        return false;
    }
    HWND hwnd = nullptr;
};

// What a piece raises reaches the window in place of its result, and the
// worker takes the next piece as before; a piece that a later one replaced
// hands nothing over.
TEST(LatestWork, HandsOverWhatAPieceRaisedAndOnlyTheLatestPiecesResult) {
    Listener window;
    ASSERT_NE(window.hwnd, nullptr);
    LatestWork<int> work(window.hwnd, Listener::kDone);
    work.ask([](const std::function<bool()>&) -> int { throw std::runtime_error("the drive went away"); });
    ASSERT_TRUE(window.told_within(1));
    auto failed = work.take();
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->result.has_value());
    ASSERT_TRUE(failed->failure);
    try {
        std::rethrow_exception(failed->failure);
    } catch (const std::runtime_error& raised) {
        EXPECT_STREQ(raised.what(), "the drive went away");
    }
    EXPECT_FALSE(work.take().has_value()) << "handed over once";

    // A piece that waits until it is given up, replaced by one that does not.
    UniqueHandle begun(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    work.ask([&begun](const std::function<bool()>& given_up) {
        SetEvent(begun.get());
        while (!given_up()) Sleep(1);
        return 1;
    });
    ASSERT_EQ(WaitForSingleObject(begun.get(), 20000), WAIT_OBJECT_0);
    work.ask([](const std::function<bool()>&) { return 2; });
    ASSERT_TRUE(window.told_within(2));
    auto done = work.take();
    ASSERT_TRUE(done.has_value());
    ASSERT_TRUE(done->result.has_value());
    EXPECT_EQ(*done->result, 2);
    EXPECT_FALSE(done->failure);
    // One word more for a third piece, none for the one given up.
    work.ask([](const std::function<bool()>&) { return 3; });
    ASSERT_TRUE(window.told_within(3));
    EXPECT_EQ(work.take()->result, 3);
    EXPECT_EQ(Listener::told, 3) << "the given-up piece handed something over";
}

}  // namespace
}  // namespace win32
