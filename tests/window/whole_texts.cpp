#include "window/whole_texts.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "list_window/control_ids.h"
#include "saves_window/control_ids.h"

namespace window_testing {
namespace {

// The room a control keeps beside its text: a push button its edges, a
// checkbox its box and the space after it; a label and a group box none
// that the texts of the table need.
int margins_of(HWND control, int dpi) {
    if (_wcsicmp(class_name(control).c_str(), L"Button") != 0) return 0;
    switch (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return MulDiv(8, dpi, 96);
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return MulDiv(13 + 4, dpi, 96);
        default:
            return 0;
    }
}

}  // namespace

const Expected& expected(int id) {
    for (const auto& e : kMainLayout) {
        if (e.id == id) return e;
    }
    throw std::logic_error("no such control");
}

POINT client_origin(int id) {
    POINT p = {0, 0};
    for (int at = id; at != 0; at = expected(at).parent) {
        p.x += expected(at).left;
        p.y += expected(at).top;
    }
    return p;
}

bool is_label(const Expected& e) { return _wcsicmp(e.window_class, L"Static") == 0 && e.id != main_window::kCarName; }
bool is_edit(const Expected& e) { return _wcsicmp(e.window_class, L"Edit") == 0; }

SIZE text_extent(const std::wstring& text, Font font, int dpi) {
    return window_testing::text_extent(text, font == Font::Normal ? 11 : 9, font == Font::SmallBold, dpi);
}

bool lies_within(const RECT& rect, const RECT& area) {
    return rect.left >= area.left && rect.top >= area.top && rect.right <= area.right && rect.bottom <= area.bottom;
}

void expect_whole_texts_in_their_own_places(const RunningApp& app, int dpi) {
    std::map<int, RECT> rects;
    for (const auto& e : kMainLayout) {
        ASSERT_NE(app.control(e.id), nullptr) << "control " << e.id;
        rects[e.id] = rect_in_parent(app.control(e.id));
    }
    for (const auto& e : kMainLayout) {
        SCOPED_TRACE(testing::Message() << "control " << e.id << " at " << dpi << " DPI");
        HWND control = app.control(e.id);
        const RECT& rect = rects[e.id];
        RECT parent;
        GetClientRect(GetParent(control), &parent);
        EXPECT_TRUE(lies_within(rect, parent)) << "within its parent";
        for (const auto& other : kMainLayout) {
            if (other.id == e.id || other.parent != e.parent) continue;
            const RECT& beside = rects[other.id];
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &rect, &beside)) << "overlaps control " << other.id;
            // A label keeps its space to the control beside it on its line,
            // as the table has it, up to 3 pixels at 96 DPI.
            const int table_space = other.left - (e.left + e.width);
            if (is_label(e) && table_space >= 0 && beside.top < rect.bottom && beside.bottom > rect.top) {
                EXPECT_GE(beside.left - rect.right, MulDiv(std::min(table_space, 3), dpi, 96) - (dpi == 96 ? 0 : 1))
                    << "too near control " << other.id;
            }
        }
        if (is_edit(e) || e.id == main_window::kCarName) continue;  // their texts scroll, or end in "..."
        const std::wstring text = window_text(control);
        const SIZE size = text_extent(text, e.font, dpi);
        EXPECT_GE(rect.right - rect.left, size.cx + margins_of(control, dpi)) << testing::PrintToString(text);
        if (!is_label(e)) continue;
        EXPECT_GE(rect.bottom - rect.top, size.cy) << testing::PrintToString(text);
        // A label cut short, or wrapped onto a line it has no room for, ends
        // its ink a word or more before the end of its text. (The screen
        // shows what the program paints a moment later.)
        const int text_end = size.cx - MulDiv(3, dpi, 96);
        wait_until([&] { return ink_of(control).right >= text_end; });
        EXPECT_GE(ink_of(control).right, text_end) << testing::PrintToString(text);
    }
}

void expect_list_window_whole(const RunningApp& app, HWND window, int dpi) {
    using namespace list_window;
    RECT client;
    GetClientRect(window, &client);
    const int ids[] = {kCarRows,      kRemoveCars, kToFields, kReplaceCar, kSwitchAlways, kSwitchInGame,
                       kOpenSaves,    kOpenMap,    kCloseList, kCarCount, kSavegameNote};
    for (int id : ids) {
        SCOPED_TRACE(testing::Message() << "control " << id << " at " << dpi << " DPI");
        HWND control = GetDlgItem(window, id);
        ASSERT_NE(control, nullptr);
        const RECT rect = rect_in_parent(control);
        EXPECT_TRUE(lies_within(rect, client));
        for (int other : ids) {
            if (other == id) continue;
            const RECT beside = rect_in_parent(GetDlgItem(window, other));
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &rect, &beside)) << "overlaps control " << other;
        }
        if (id == kCarRows) continue;
        const std::wstring text = window_text(control);
        const SIZE size = text_extent(text, Font::Normal, dpi);
        EXPECT_GE(rect.right - rect.left, size.cx + margins_of(control, dpi)) << testing::PrintToString(text);
        EXPECT_GE(rect.bottom - rect.top, size.cy) << testing::PrintToString(text);
    }
    // The switch of «Всегда» says either what it does, each whole.
    const RECT always = rect_in_parent(GetDlgItem(window, kSwitchAlways));
    for (const wchar_t* text : {ui(L"Отметить «Всегда»", L"Tick «Always»"), ui(L"Снять «Всегда»", L"Untick «Always»")}) {
        EXPECT_GE(always.right - always.left, text_extent(text, Font::Normal, dpi).cx + margins_of(GetDlgItem(window, kSwitchAlways), dpi))
            << testing::PrintToString(text);
    }
    expect_columns_whole(app, GetDlgItem(window, kCarRows), 13, dpi);
}

void expect_columns_whole(const RunningApp& app, HWND list, std::size_t columns, int dpi) {
    const std::vector<std::wstring> headers = app.list_columns(list);
    ASSERT_EQ(headers.size(), columns);
    // Three edges of 2 pixels on each side at 96 DPI.
    const int margins = MulDiv(12, dpi, 96);
    int together = 0;
    std::vector<int> widths;
    for (std::size_t column = 0; column < headers.size(); ++column) {
        const auto width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        together += width;
        widths.push_back(width);
        EXPECT_GE(width, text_extent(headers[column], Font::Normal, dpi).cx + margins)
            << testing::PrintToString(headers[column]) << " at " << dpi << " DPI";
    }
    RECT inside;
    GetClientRect(list, &inside);
    EXPECT_LE(together, inside.right - inside.left) << "the columns " << testing::PrintToString(widths);
}

void expect_saves_window_whole(const RunningApp& app, HWND window, int dpi) {
    using namespace saves_window;
    const int ids[] = {kSaveRows, kWriteCars, kRemoveSavedCars, kRestoreSave, kCloseSaves, kRoomText, kGameNote};
    for (int id : ids) {
        SCOPED_TRACE(testing::Message() << "control " << id << " at " << dpi << " DPI");
        HWND control = GetDlgItem(window, id);
        ASSERT_NE(control, nullptr);
        const RECT place = rect_in_parent(control);
        for (int other : ids) {
            if (other == id) continue;
            RECT both;
            const RECT beside = rect_in_parent(GetDlgItem(window, other));
            EXPECT_FALSE(IntersectRect(&both, &place, &beside)) << "overlaps control " << other;
        }
        if (id == kSaveRows) continue;
        RECT rect;
        GetClientRect(control, &rect);
        const std::wstring text = window_text(control);
        const SIZE size = text_extent(text, Font::Normal, dpi);
        EXPECT_GE(rect.right - rect.left, size.cx + margins_of(control, dpi)) << testing::PrintToString(text);
        EXPECT_GE(rect.bottom - rect.top, size.cy) << testing::PrintToString(text);
        if (margins_of(control, dpi) > 0) {
            EXPECT_EQ(rect.bottom - rect.top, MulDiv(25, dpi, 96));
        }
    }
    expect_columns_whole(app, GetDlgItem(window, kSaveRows), 6, dpi);
}

void expect_status_part_whole(const RunningApp& app, HWND status, int part) {
    const std::wstring text = app.status_text(status, part);
    SCOPED_TRACE(testing::PrintToString(text));
    const RECT rect = app.status_part(status, part);
    const SIZE size = text_extent(text, 11, false, screen_dpi());
    EXPECT_GE(rect.right - rect.left, size.cx + scaled(6));
    EXPECT_GE(rect.bottom - rect.top, size.cy);
}

}  // namespace window_testing
