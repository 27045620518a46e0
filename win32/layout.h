#pragma once
// What a window's layout table becomes at a DPI: its fonts, made for that
// DPI, and its controls' boxes, scaled from the table's 96-DPI boxes, with
// each label as large as its text; and, for a window whose size changes,
// its controls made from a table of anchored boxes and placed by them.
// Text does not grow exactly with the scale (font sizes are rounded,
// glyphs hinted, fonts substituted), so a label that fits its box at 96 DPI
// may need more at another DPI; the control beside it then makes room. At
// 96 DPI every box is the table's.

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "win32/dpi.h"
#include "win32/handle.h"

namespace win32 {

// A font of a window's table: its face, its character height in pixels at
// 96 DPI, its weight and character set.
struct FontSpec {
    const wchar_t* face;
    int height;
    int weight;
    BYTE charset;
};

// A window's fonts at one DPI, one for each row of its table of fonts.
class Fonts {
public:
    Fonts() = default;
    Fonts(const Dpi& dpi, std::span<const FontSpec> table);

    // The font of the table's row; `row` may be an enum of the rows.
    template <typename Row>
    HFONT get(Row row) const {
        const auto i = static_cast<std::size_t>(row);
        return i < fonts_.size() ? fonts_[i].get() : nullptr;
    }

private:
    std::vector<UniqueFont> fonts_;
};

// Measures texts as the controls draw them: in a font, in pixels.
class TextMeasure {
public:
    TextMeasure() : screen_(GetDC(nullptr)) {}
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;
    ~TextMeasure() {
        if (screen_ != nullptr) ReleaseDC(nullptr, screen_);
    }

    SIZE of(std::wstring_view text, HFONT font) const;

private:
    HDC screen_;
};

// A control's box in its parent's client area.
struct ControlBox {
    int parent;  // the controls of one parent share it
    RECT rect;
};

// The box of the table (left, top, width, height at 96 DPI) at the DPI.
RECT scaled_box(const Dpi& dpi, int left, int top, int width, int height);

// A label's box grown, to the right and down, to hold its text on one line.
RECT box_for_text(const RECT& box, SIZE text);

// The controls to the right of a label that has grown out of its box of
// the table (before) make room: one that it now comes nearer than the
// table's space between a label and its field has its left edge moved
// right, and keeps its right edge, in line with the column it stands in.
void make_room(std::span<ControlBox> boxes, std::size_t label, const RECT& before, const Dpi& dpi);

// How a control follows the size of its window's client area: the edges
// that keep their distance to its right or bottom edge.
enum Anchor : unsigned {
    kMovesRight = 1,    // both its left and right edge
    kMovesDown = 2,     // both its top and bottom edge
    kGrowsRight = 4,    // its right edge only
    kGrowsDown = 8,     // its bottom edge only
    kSizesItself = 16,  // a status bar: told of the new size, it takes its place itself
};

// The kinds of control that windows' tables make.
enum class ControlKind {
    Label,          // one line of text, cut short with "..." where it is too long
    WrappingLabel,  // text broken into lines where its box is too narrow
    GroupBox,       // a parent of controls: Tab goes through its children
    Edit,
    CoveredEdit,    // an edit field that a control lies over: it does not paint there
    Button,         // a push button
    CheckBox,
    List,           // a report of rows the window gives on request, each selected whole and shown so
    StatusBar,      // at the bottom, with a size grip
};

// A control of the kind made in the box of its parent, with its ID, first
// text and font. Raises WindowFailure where the system cannot make it.
HWND make_control(ControlKind kind, int id, const wchar_t* text, HWND parent, const RECT& box, HINSTANCE instance,
                  HFONT font);

// Where a control of an anchored table stands at 96 DPI in a client area of
// the table's size, and how it follows a change of that size.
struct AnchoredPlace {
    int left, top, width, height;
    unsigned anchor;
};

// One control of an anchored table: its ID, kind and text, and its place.
// The text is of the window's own kind (a text in each of its languages,
// say); the window says how it is shown (make_controls, set_texts).
template <typename Text = const wchar_t*>
struct AnchoredBox {
    int id;
    ControlKind kind;
    int left, top, width, height;
    Text text;
    unsigned anchor;

    constexpr AnchoredPlace place() const { return {left, top, width, height, anchor}; }
};

// A row of a window's anchored table: the window's member that holds the
// control, and its box.
template <typename Window, typename Text = const wchar_t*>
struct AnchoredControl {
    HWND Window::*control;
    AnchoredBox<Text> box;
};

// The report list's columns: their titles, and their widths at 96 DPI
// scaled to the DPI, or more where a title needs more in the list's font;
// the widest column gives up what the others take beyond the table's, so
// that together they stay as wide. Raises WindowFailure where one cannot
// be added.
void add_columns(HWND list, std::span<const wchar_t* const> titles, std::span<const int> widths, const Dpi& dpi);
// The columns' titles anew, in their order, each column as wide as its title needs.
void set_column_titles(HWND list, std::span<const wchar_t* const> titles, std::span<const int> widths,
                       const Dpi& dpi);
// The columns' widths at the DPI, as add_columns makes them; the list's
// font is the DPI's by then.
void scale_columns(HWND list, std::span<const int> widths, const Dpi& dpi);

// A list's answer to NM_CUSTOMDRAW that draws in grey the rows for which
// `grey(row)` holds.
template <typename Grey>
LRESULT draw_grey_rows(NMLVCUSTOMDRAW& draw, Grey grey) {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            if (!grey(static_cast<std::size_t>(draw.nmcd.dwItemSpec))) return CDRF_DODEFAULT;
            draw.clrText = GetSysColor(COLOR_GRAYTEXT);
            return CDRF_NEWFONT;
        default:
            return CDRF_DODEFAULT;
    }
}

// The box's place in a client area (from its top left corner) at the DPI:
// the table's box scaled, and moved or grown by its anchors as much as the
// client area is larger than the table's (of table_client at 96 DPI).
RECT anchored_rect(const AnchoredPlace& place, SIZE table_client, const RECT& client, const Dpi& dpi);

// The control moved to its place.
void place_anchored(HWND control, const AnchoredPlace& place, SIZE table_client, const RECT& client, const Dpi& dpi);

// Every control of the table made, in the table's order (that of Tab), and
// kept in the window's members; `shown(text)` is the text to show of a row.
template <typename Window, typename Text, std::size_t N, typename Shown>
void make_controls(Window& window, const AnchoredControl<Window, Text> (&table)[N], HWND parent, HINSTANCE instance,
                   HFONT font, Shown shown) {
    for (const auto& row : table) {
        window.*row.control = make_control(row.box.kind, row.box.id, shown(row.box.text), parent, {}, instance, font);
    }
}

// Every control of the table that has a text of its own shows it anew, as
// `shown(text)` gives it now; those without one (an empty text) are the
// window's to set.
template <typename Window, typename Text, std::size_t N, typename Shown>
void set_texts(const Window& window, const AnchoredControl<Window, Text> (&table)[N], Shown shown) {
    for (const auto& row : table) {
        const wchar_t* text = shown(row.box.text);
        if (text != nullptr && *text != L'\0') SetWindowTextW(window.*row.control, text);
    }
}

// Every control of the table at its place in the client area at the DPI.
template <typename Window, typename Text, std::size_t N>
void lay_out_anchored(const Window& window, const AnchoredControl<Window, Text> (&table)[N], SIZE table_client,
                      const RECT& client, const Dpi& dpi) {
    for (const auto& row : table) place_anchored(window.*row.control, row.box.place(), table_client, client, dpi);
}

// Every control of the table in the font, as it is shown next.
template <typename Window, typename Text, std::size_t N>
void set_font(const Window& window, const AnchoredControl<Window, Text> (&table)[N], HFONT font) {
    for (const auto& row : table) {
        SendMessageW(window.*row.control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

}  // namespace win32
