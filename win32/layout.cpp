#include "win32/layout.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/window_failure.h"

namespace win32 {
namespace {

// The least space between a label and the field beside it in the table.
constexpr int kLabelSpace = 3;

UniqueFont make_font(const Dpi& dpi, const FontSpec& spec) {
    LOGFONTW font{};
    font.lfHeight = -dpi.scale(spec.height);  // negative: the character height
    font.lfWeight = spec.weight;
    font.lfCharSet = spec.charset;
    font.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(font.lfFaceName, spec.face, LF_FACESIZE);
    return UniqueFont(CreateFontIndirectW(&font));
}

struct KindStyle {
    const wchar_t* window_class;
    DWORD style;
    DWORD ex_style;
};

KindStyle style_of(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label:
            return {WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, 0};
        case ControlKind::WrappingLabel:
            return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
        case ControlKind::GroupBox:
            return {WC_BUTTONW, BS_GROUPBOX | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case ControlKind::Edit:
            return {WC_EDITW, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case ControlKind::CoveredEdit:
            return {WC_EDITW, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_CLIPSIBLINGS, WS_EX_CLIENTEDGE};
        case ControlKind::Button:
            return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
        case ControlKind::CheckBox:
            return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
        case ControlKind::List:
            return {WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case ControlKind::StatusBar:
            return {STATUSCLASSNAMEW, SBARS_SIZEGRIP, 0};
    }
    return {};
}

}  // namespace

Fonts::Fonts(const Dpi& dpi, std::span<const FontSpec> table) {
    fonts_.reserve(table.size());
    for (const FontSpec& spec : table) fonts_.push_back(make_font(dpi, spec));
}

SIZE TextMeasure::of(std::wstring_view text, HFONT font) const {
    SIZE size{};
    if (screen_ == nullptr) return size;
    const HGDIOBJ previous = SelectObject(screen_, font);
    GetTextExtentPoint32W(screen_, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(screen_, previous);
    return size;
}

RECT scaled_box(const Dpi& dpi, int left, int top, int width, int height) {
    const int x = dpi.scale(left);
    const int y = dpi.scale(top);
    return {x, y, x + dpi.scale(width), y + dpi.scale(height)};
}

RECT box_for_text(const RECT& box, SIZE text) {
    return {box.left, box.top, std::max(box.right, box.left + text.cx), std::max(box.bottom, box.top + text.cy)};
}

void make_room(std::span<ControlBox> boxes, std::size_t label, const RECT& before, const Dpi& dpi) {
    const ControlBox& grown = boxes[label];
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        RECT& other = boxes[i].rect;
        if (i == label || boxes[i].parent != grown.parent) continue;
        const bool on_its_line = other.top < grown.rect.bottom && other.bottom > grown.rect.top;
        if (!on_its_line || other.left < before.right) continue;
        // The space the table keeps, up to the least it has anywhere.
        const int space = std::min(static_cast<int>(other.left - before.right), dpi.scale(kLabelSpace));
        other.left = std::max(other.left, grown.rect.right + space);
    }
}

HWND make_control(ControlKind kind, int id, const wchar_t* text, HWND parent, const RECT& box, HINSTANCE instance,
                  HFONT font) {
    const KindStyle style = style_of(kind);
    HWND control = CreateWindowExW(style.ex_style, style.window_class, text, WS_CHILD | WS_VISIBLE | style.style,
                                   box.left, box.top, box.right - box.left, box.bottom - box.top, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (control == nullptr) throw WindowFailure(GetLastError());
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (kind == ControlKind::List) {
        SendMessageW(control, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                     LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    }
    return control;
}

namespace {

// What a column's title needs in the list's font: its text and the
// header's space before and after it.
int title_width(HWND list, const wchar_t* title, const Dpi& dpi) {
    constexpr int kTitleMargin = 14;  // the header's space before and after a title, at 96 DPI
    const auto text = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(title)));
    return text + dpi.scale(kTitleMargin);
}

// The columns' widths at the DPI: the table's, or more where a title needs
// more, as a label's box grows to hold its text. Together they stay as
// wide as the table's columns are, which the list is laid out to show
// without scrolling: what the titles take beyond their columns comes off
// the widest one, as far as its own title allows.
std::vector<int> column_widths(HWND list, std::span<const wchar_t* const> titles, std::span<const int> widths,
                               const Dpi& dpi) {
    const std::size_t count = std::min(titles.size(), widths.size());
    std::vector<int> result(count);
    std::size_t widest = 0;
    int table = 0;
    int taken = 0;
    for (std::size_t i = 0; i < count; ++i) {
        result[i] = std::max(dpi.scale(widths[i]), title_width(list, titles[i], dpi));
        table += widths[i];
        taken += result[i];
        if (widths[i] > widths[widest]) widest = i;
    }
    const int beyond = taken - dpi.scale(table);
    if (count > 0 && beyond > 0) {
        result[widest] = std::max(result[widest] - beyond, title_width(list, titles[widest], dpi));
    }
    return result;
}

void set_widths(HWND list, std::span<const wchar_t* const> titles, std::span<const int> widths, const Dpi& dpi,
                bool with_titles) {
    const std::vector<int> shown = column_widths(list, titles, widths, dpi);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = with_titles ? LVCF_TEXT | LVCF_WIDTH : LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(titles[i]);
        column.cx = shown[i];
        SendMessageW(list, LVM_SETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

}  // namespace

void add_columns(HWND list, std::span<const wchar_t* const> titles, std::span<const int> widths, const Dpi& dpi) {
    const std::vector<int> shown = column_widths(list, titles, widths, dpi);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(titles[i]);
        column.cx = shown[i];
        column.iSubItem = static_cast<int>(i);
        if (SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column)) < 0) {
            throw WindowFailure(ERROR_NOT_ENOUGH_MEMORY);
        }
    }
}

void set_column_titles(HWND list, std::span<const wchar_t* const> titles, std::span<const int> widths,
                       const Dpi& dpi) {
    set_widths(list, titles, widths, dpi, true);
}

void scale_columns(HWND list, std::span<const int> widths, const Dpi& dpi) {
    // The titles the list shows now, each of them read back.
    std::vector<std::vector<wchar_t>> texts(widths.size(), std::vector<wchar_t>(256));
    std::vector<const wchar_t*> titles;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = texts[i].data();
        column.cchTextMax = static_cast<int>(texts[i].size());
        SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        titles.push_back(texts[i].data());
    }
    set_widths(list, titles, widths, dpi, false);
}

RECT anchored_rect(const AnchoredPlace& box, SIZE table_client, const RECT& client, const Dpi& dpi) {
    const int wider = client.right - client.left - dpi.scale(table_client.cx);
    const int taller = client.bottom - client.top - dpi.scale(table_client.cy);
    RECT rect = scaled_box(dpi, box.left, box.top, box.width, box.height);
    if (box.anchor & kMovesRight) OffsetRect(&rect, wider, 0);
    if (box.anchor & kMovesDown) OffsetRect(&rect, 0, taller);
    if (box.anchor & kGrowsRight) rect.right += wider;
    if (box.anchor & kGrowsDown) rect.bottom += taller;
    OffsetRect(&rect, client.left, client.top);
    return rect;
}

void place_anchored(HWND control, const AnchoredPlace& box, SIZE table_client, const RECT& client, const Dpi& dpi) {
    if (box.anchor & kSizesItself) {
        SendMessageW(control, WM_SIZE, 0, 0);
        return;
    }
    const RECT rect = anchored_rect(box, table_client, client, dpi);
    SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace win32
