#pragma once
// What the tests of the list window set up: a prepared game whose car list
// the test writes, the list window open on it, its controls and rows, and
// the car list once a command of the window has written it.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_window/control_ids.h"
#include "main/control_ids.h"
#include "support/game_files.h"
#include "support/scratch_folder.h"
#include "window/app_driver.h"

namespace window_testing {

class ListOfCars : public testing::Test {
protected:
    using Rows = std::vector<std::vector<std::wstring>>;

    // The game laid out and prepared, the car list `cars`, the list window open.
    void open_with(const std::string& cars) {
        testing_support::lay_out_game(game);
        app.type(main_window::kGtaDir, game.path());
        ASSERT_NE(app.box_after(main_window::kButton3).hwnd, nullptr);
        game.write(testing_support::kCarList, cars);
        app.click(main_window::kOpenList);
        ASSERT_TRUE(wait_until([&] { return (window = app.top_level(list_window::kCarListClass)) != nullptr; }));
        list = GetDlgItem(window, list_window::kCarRows);
        ASSERT_NE(list, nullptr);
        app.settle();
    }
    HWND item(int id) const { return GetDlgItem(window, id); }
    void click(int id) const { PostMessageW(item(id), BM_CLICK, 0, 0); }
    Rows rows() const { return app.list_rows(list); }
    // Reads the car list only while the window's thread waits for input:
    // a read that lands while a command puts its new file in place makes
    // the replace fail, as another program's would.
    bool file_becomes(const std::string& content) const {
        app.settle();
        return wait_until([&] {
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatience, &answer);
            return game.read(testing_support::kCarList) == content;
        });
    }

    testing_support::ScratchFolder game;
    RunningApp app;
    HWND window = nullptr;
    HWND list = nullptr;
};

}  // namespace window_testing
