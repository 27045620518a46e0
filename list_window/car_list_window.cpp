#include "list_window/car_list_window.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <span>
#include <utility>

#include "gamefiles/commands.h"
#include "gamefiles/io_failure.h"
#include "gamefiles/paths.h"
#include "list_window/control_ids.h"
#include "saves/save_file.h"
#include "saves_window/saves_host.h"
#include "saves_window/saves_window.h"
#include "map_window/map_window.h"
#include "texts/command_failure.h"
#include "texts/fonts.h"
#include "texts/texts.h"
#include "win32/text.h"
#include "win32/window_failure.h"

namespace list_window {

using namespace texts;
using win32::decimal;
using win32::Dpi;
using win32::Fonts;
using win32::fixed_point;
using win32::WindowFailure;
using win32::widen;

namespace {

using W = CarListWindow;
using K = win32::ControlKind;
using enum win32::Anchor;

constexpr SIZE kFirstClient = {900, 400};

// In the order of Tab: where each control stands at 96 DPI in a client
// area of the window's first size, and how it follows a change of that size.
constexpr win32::AnchoredControl<CarListWindow, Text> kListLayout[] = {
    {&W::list, kCarRows, K::List, 8, 8, 740, 342, kNoText, kGrowsRight | kGrowsDown},
    {&W::remove_button, kRemoveCars, K::Button, 756, 8, 136, 25, kRemoveCarsButton, kMovesRight},
    {&W::to_fields_button, kToFields, K::Button, 756, 39, 136, 25, kToFieldsButton, kMovesRight},
    {&W::replace_button, kReplaceCar, K::Button, 756, 70, 136, 25, kReplaceCarButton, kMovesRight},
    {&W::always_button, kSwitchAlways, K::Button, 756, 101, 136, 25, kSetAlwaysButton, kMovesRight},
    {&W::switch_button, kSwitchInGame, K::Button, 756, 144, 136, 25, kSwitchOffButton, kMovesRight},
    {&W::saves_button, kOpenSaves, K::Button, 756, 187, 136, 25, kOpenSavesButton, kMovesRight},
    {&W::map_button, kOpenMap, K::Button, 756, 218, 136, 25, kOpenMapButton, kMovesRight},
    {&W::close_button, kCloseList, K::Button, 756, 367, 136, 25, kCloseListButton, kMovesRight | kMovesDown},
    {&W::count_label, kCarCount, K::Label, 8, 356, 740, 16, kNoText, kMovesDown | kGrowsRight},
    {&W::savegame_note, kSavegameNote, K::Label, 8, 376, 740, 16, kSavegameText, kMovesDown | kGrowsRight},
};

// The columns' widths at 96 DPI, in the order of kListColumns.
constexpr int kColumnWidths[] = {32, 34, 78, 56, 62, 46, 56, 50, 44, 46, 56, 56, 100};
static_assert(std::size(kColumnWidths) == std::size(kListColumns));
enum Column {
    kNumber, kId, kName, kX, kY, kZ, kAngle, kColours, kAlarm, kDoorLock, kNearbyColumn, kAlwaysColumn, kAppears,
};

// The readers' words that a read or a look is done.
constexpr UINT kListRead = WM_APP + 1;
constexpr UINT kRadiiRead = WM_APP + 2;
// A row's tip, at 96 DPI: as wide as this at most, beside the pointer.
constexpr int kTipWidth = 400;
constexpr int kTipOffset = 16;

// A shown list looks twice a second whether its files changed on disk.
const win32::ToolFrame kFrame = {
    .window_class = kCarListClass,
    .first_client = kFirstClient,
    .least_client = {700, 290},
    .first_offset = {40, 60},
    .timer_milliseconds = 500,
};

}  // namespace

CarListWindow::CarListWindow(HINSTANCE instance, ListHost& host)
    : ToolWindow(instance, host.window(), kFrame), host_(host) {
    create(kListCaption());
}

CarListWindow::~CarListWindow() {
    map_.reset();
    destroy();
}

LRESULT CarListWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wparam) == BN_CLICKED) on_command(LOWORD(wparam));
            return 0;
        case WM_NOTIFY:
            return on_notify(*reinterpret_cast<const NMHDR*>(lparam));
        case kListRead:
            on_list_read();
            return 0;
        case kRadiiRead:
            on_radii_read();
            return 0;
        case WM_ACTIVATE:
            // Another window in front may lie over the rows: their tip goes.
            if (LOWORD(wparam) == WA_INACTIVE) show_row_tip(-1);
            return ToolWindow::handle_message(message, wparam, lparam);
        default:
            return ToolWindow::handle_message(message, wparam, lparam);
    }
}

void CarListWindow::on_create() {
    fonts_ = window_fonts(dpi_);
    win32::make_controls(*this, kListLayout, hwnd_, instance_, fonts_.get(FontKind::Normal), shown);
    win32::add_columns(list, shown_all(kListColumns), kColumnWidths, dpi_);
    // Ctrl+A selects every row.
    if (!SetWindowSubclass(list, list_proc, 1, reinterpret_cast<DWORD_PTR>(this))) {
        throw WindowFailure(ERROR_NOT_ENOUGH_MEMORY);
    }
    reader_.emplace(hwnd_, kListRead);
    radii_reader_.emplace(hwnd_, kRadiiRead);
    row_tip_.emplace(hwnd_, instance_, dpi_.scale(kTipWidth));
    // The window works the same without the buttons' tips.
    try {
        tips_.add(hwnd_, instance_, always_button, kAlwaysTip(), dpi_.scale(kTipWidth));
    } catch (const WindowFailure&) {
    }
    on_size();
}

LRESULT CALLBACK CarListWindow::list_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                          DWORD_PTR self) {
    auto* window = reinterpret_cast<CarListWindow*>(self);
    // The character that Ctrl+A types.
    if (message == WM_CHAR && wparam == 1) {
        window->select_all();
        return 0;
    }
    if (message == WM_MOUSEMOVE || message == WM_MOUSELEAVE) window->on_list_mouse(message, lparam);
    return DefSubclassProc(hwnd, message, wparam, lparam);
}

void CarListWindow::show() {
    show_in_front();
    read_later();
    radii_later();
    SetFocus(list);
}

void CarListWindow::on_size() { win32::lay_out_anchored(*this, kListLayout, kFirstClient, client(), dpi_); }

void CarListWindow::on_dpi_changed() {
    Fonts previous = std::exchange(fonts_, window_fonts(dpi_));  // in use until every control has the new ones
    win32::set_font(*this, kListLayout, fonts_.get(FontKind::Normal));
    win32::scale_columns(list, kColumnWidths, dpi_);
    row_tip_->set_width(dpi_.scale(kTipWidth));
    tips_.set_width(dpi_.scale(kTipWidth));
}

void CarListWindow::on_timer() {
    // A tip the pointer has left without a word goes.
    POINT pointer{};
    if (row_tip_->shown_for() >= 0 && (!GetCursorPos(&pointer) || WindowFromPoint(pointer) != list)) show_row_tip(-1);
    // The last looks that have not come back may wait for a drive that does not answer.
    if (!radii_reading_) radii_later();
    if (reading_) return;
    if (host_.game_folder() != folder_) {
        read_later();
    } else {
        look_later();
    }
}

void CarListWindow::on_close() {
    show_row_tip(-1);
    hide();
}

void CarListWindow::folder_changed() {
    if (hwnd_ != nullptr && IsWindowVisible(hwnd_)) read_later();
}

// The game's vehicles may be others now: the reasons follow.
void CarListWindow::names_changed() {
    find_reasons();
    InvalidateRect(list, nullptr, FALSE);
}

void CarListWindow::speak() {
    SetWindowTextW(hwnd_, kListCaption());
    win32::set_texts(*this, kListLayout, shown);
    win32::set_column_titles(list, shown_all(kListColumns), kColumnWidths, dpi_);
    tips_.set_text(always_button, kAlwaysTip());
    show_row_tip(-1);
    show_buttons();
    InvalidateRect(list, nullptr, FALSE);
    if (saves_) saves_->speak();
    if (map_) {
        map_->speak();
        map_follows();  // the tips of the marks
    }
}

// The work given to the reader holds copies only: it may outlive the window.
void CarListWindow::read_later() {
    reading_ = true;
    reader_->ask([folder = host_.game_folder()](const std::function<bool()>&) {
        return std::optional<gamefiles::ListRead>(gamefiles::read_list(folder));
    });
}

void CarListWindow::look_later() {
    reading_ = true;
    reader_->ask([folder = folder_, seen = seen_](const std::function<bool()>&) {
        return gamefiles::read_list_if_changed(folder, seen);
    });
}

void CarListWindow::radii_later() {
    radii_reading_ = true;
    radii_reader_->ask([folder = host_.game_folder(), seen = radii_seen_](const std::function<bool()>& given_up) {
        return archives::read_collisions_if_changed(folder, seen, given_up);
    });
}

void CarListWindow::on_radii_read() {
    std::optional<win32::WorkDone<std::optional<archives::CollisionsRead>>> done = radii_reader_->take();
    if (!done) return;
    radii_reading_ = false;
    if (done->failure) {
        // Without them every radius is the stand-in; a change of the files
        // reads them again.
        collisions_.emplace();
    } else if (std::optional<archives::CollisionsRead>& read = *done->result) {
        // The field may name another folder by now: its radii are read instead.
        if (read->sources.folder != host_.game_folder()) {
            radii_later();
            return;
        }
        radii_seen_ = std::move(read->sources);
        collisions_ = std::move(read->collisions);
    } else {
        return;  // the files are as they were
    }
    find_reasons();
    InvalidateRect(list, nullptr, FALSE);
}

void CarListWindow::on_list_read() {
    std::optional<win32::WorkDone<std::optional<gamefiles::ListRead>>> done = reader_->take();
    if (!done) return;
    reading_ = false;
    // The command runs on the rows as they were when it was asked for; the
    // files' read after it shows them in place of what came meanwhile.
    if (run_waiting_command()) return;
    if (done->failure) {
        // Said under the list; the next look reads the files again.
        unread_ = done->failure;
        seen_ = {};
        show_buttons();
        return;
    }
    std::optional<gamefiles::ListRead>& read = *done->result;
    if (!read) return;  // the files are as they were
    // The field may name another folder by now: the list of the folder in
    // the field is read instead.
    if (read->folder != host_.game_folder()) {
        if (IsWindowVisible(hwnd_)) read_later();
        return;
    }
    if (IsWindowVisible(hwnd_)) show_list(std::move(*read));
}

void CarListWindow::reload() {
    if (hwnd_ == nullptr || !IsWindowVisible(hwnd_)) return;
    // What the reader has yet to bring is older than this.
    reader_->drop();
    reading_ = false;
    show_list(gamefiles::read_list(host_.game_folder()));
}

void CarListWindow::show_list(gamefiles::ListRead read) {
    const bool same_folder = read.folder == folder_;
    folder_ = std::move(read.folder);
    seen_ = std::move(read.seen);
    no_game_ = read.outcome == gamefiles::Outcome::NoGame;
    unread_ = read.failure ? std::make_exception_ptr(*read.failure) : nullptr;
    registered_ = read.registered;
    gamefiles::PlacedCars& placed = read.placed;
    const bool unchanged = same_folder && placed.mark == placed_.mark && placed.cars.size() == placed_.cars.size();
    const std::size_t before = placed_.cars.size();
    placed_ = std::move(placed);
    generators_ = saves::generators_of(placed_.cars).size();
    // The radii read are another folder's: those of this one are read.
    if (radii_seen_.folder != folder_) {
        collisions_.reset();
        if (!radii_reading_) radii_later();
    }
    find_reasons();
    if (unchanged) {
        // The names beside the IDs may have come since.
        InvalidateRect(list, nullptr, FALSE);
    } else {
        show_rows();
        if (placed_.cars.size() > before && !placed_.cars.empty()) {
            SendMessageW(list, LVM_ENSUREVISIBLE, placed_.cars.size() - 1, FALSE);
        }
    }
    show_buttons();
}

// The rows anew, none of them selected: what was selected may be gone.
void CarListWindow::show_rows() {
    show_row_tip(-1);
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    SendMessageW(list, LVM_SETITEMCOUNT, placed_.cars.size(), 0);
    InvalidateRect(list, nullptr, TRUE);
}

void CarListWindow::show_buttons() {
    const std::size_t count = selected().size();
    EnableWindow(remove_button, count > 0);
    EnableWindow(to_fields_button, count == 1);
    EnableWindow(replace_button, count == 1);
    const std::vector<int> cars = selected_cars();
    EnableWindow(always_button, !cars.empty());
    SetWindowTextW(always_button, !cars.empty() && all_always(cars) ? kClearAlwaysButton() : kSetAlwaysButton());
    SetWindowTextW(switch_button, registered_ ? kSwitchOffButton() : kSwitchOnButton());
    EnableWindow(switch_button, !no_game_);
    if (no_game_) {
        SetWindowTextW(count_label, no_list_text(kNoGameInFolder()).c_str());
    } else if (unread_) {
        SetWindowTextW(count_label, no_list_text(command_failure(unread_, {}).text).c_str());
    } else {
        const auto readable = static_cast<std::size_t>(std::count_if(
            placed_.cars.begin(), placed_.cars.end(), [](const gamefiles::PlacedCar& car) { return car.readable(); }));
        SetWindowTextW(count_label, car_count_text(readable, placed_.cars.size() - readable, generators_).c_str());
    }
    // A button that went grey under the focus hands it to the list.
    HWND focus = GetFocus();
    if (focus != nullptr && GetParent(focus) == hwnd_ && !IsWindowEnabled(focus)) SetFocus(list);
}

std::vector<int> CarListWindow::selected() const {
    std::vector<int> rows;
    for (int row = -1;;) {
        row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
        if (row < 0 || static_cast<std::size_t>(row) >= placed_.cars.size()) break;
        rows.push_back(row);
    }
    return rows;
}

std::vector<int> CarListWindow::selected_cars() const {
    std::vector<int> rows = selected();
    std::erase_if(rows, [&](int row) { return !placed_.cars[static_cast<std::size_t>(row)].readable(); });
    return rows;
}

bool CarListWindow::all_always(const std::vector<int>& rows) const {
    return std::all_of(rows.begin(), rows.end(),
                       [&](int row) { return placed_.cars[static_cast<std::size_t>(row)].always(); });
}

void CarListWindow::find_reasons() {
    using gamefiles::CarNumber;
    bounds_.assign(placed_.cars.size(), gamefiles::CarBounds{});
    if (collisions_) {
        for (std::size_t row = 0; row < placed_.cars.size(); ++row) {
            if (const auto model = placed_.cars[row].whole(CarNumber::Model)) bounds_[row] = collisions_->bounds_of(*model);
        }
    }
    reasons_ = gamefiles::appearance_reasons(placed_, bounds_, host_.game());
    // Until the radii are read, no car is said to block another.
    if (!collisions_) {
        for (auto& of_row : reasons_) {
            std::erase_if(of_row, [](const gamefiles::Reason& r) { return r.hindrance == gamefiles::Hindrance::Blocked; });
        }
    }
    // The tip shown, and the map's marks, tell what holds now.
    const int shown = row_tip_->shown_for();
    row_tip_->now_for(-1);
    if (shown >= 0 && static_cast<std::size_t>(shown) < placed_.cars.size()) show_row_tip(shown);
    map_follows();
}

// The pointer over a row shows its reasons; off the rows, or out of the
// list, no tip.
void CarListWindow::on_list_mouse(UINT message, LPARAM lparam) {
    if (message == WM_MOUSELEAVE) {
        tracking_leave_ = false;
        show_row_tip(-1);
        return;
    }
    if (!tracking_leave_) {
        TRACKMOUSEEVENT leave{static_cast<DWORD>(sizeof(TRACKMOUSEEVENT)), TME_LEAVE, list, 0};
        tracking_leave_ = TrackMouseEvent(&leave) != FALSE;
    }
    // As other tips, only in the window in front: the pointer resting where
    // the rows are behind another window shows none.
    LVHITTESTINFO hit{};
    hit.pt = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    const auto row = static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    const bool in_front = GetActiveWindow() == hwnd_;
    show_row_tip(in_front && row >= 0 && static_cast<std::size_t>(row) < placed_.cars.size() ? row : -1);
}

void CarListWindow::show_row_tip(int row) {
    if (!row_tip_->now_for(row)) return;
    const auto at_row = static_cast<std::size_t>(row);
    const std::wstring tip = appears_tip(placed_.cars[at_row], at_row, reasons_[at_row], bounds_, collisions_.has_value());
    POINT at{};
    GetCursorPos(&at);
    at.x += dpi_.scale(kTipOffset);
    at.y += dpi_.scale(kTipOffset);
    row_tip_->show(tip.c_str(), at);
}

void CarListWindow::select_all() {
    LVITEMW all{};
    all.state = LVIS_SELECTED;
    all.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
    show_buttons();
}

namespace {

// What a cell of the list shows; `reasons`: why the game may not make the car.
std::wstring cell_text(const gamefiles::PlacedCar& car, std::size_t row, int column, const gamefiles::GameData& game,
                       std::span<const gamefiles::Reason> reasons, bool radii_read) {
    using gamefiles::CarNumber;
    if (column == kNumber) return decimal(row + 1);
    if (column == kAppears) return appears_text(car, reasons, radii_read);
    if (column == kName && !car.readable()) return car_fault_text(car);
    // A line of another count of numbers has none in their places.
    if (!car.has_numbers()) return {};
    auto word = [&](CarNumber n) { return widen(car.number(n)); };
    switch (column) {
        case kId:
            return word(CarNumber::Model);
        case kName:
            return car_name_text(word(CarNumber::Model), game);
        case kX:
            return word(CarNumber::X);
        case kY:
            return word(CarNumber::Y);
        case kZ:
            return word(CarNumber::Z);
        case kAngle: {
            const std::optional<double> degrees = car.angle_degrees();
            return degrees ? fixed_point(*degrees, 1) : word(CarNumber::Angle);
        }
        case kColours:
            return word(CarNumber::Color1) + L", " + word(CarNumber::Color2);
        case kAlarm:
            return word(CarNumber::Alarm);
        case kDoorLock:
            return word(CarNumber::DoorLock);
        case kNearbyColumn:
            return car.nearby() ? kYes() : kNo();
        case kAlwaysColumn:
            return car.always() ? kYes() : kNo();
        default:
            return {};
    }
}

}  // namespace

LRESULT CarListWindow::on_notify(const NMHDR& header) {
    if (header.hwndFrom != list) return 0;
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
            const auto row = static_cast<std::size_t>(info.item.iItem);
            if ((info.item.mask & LVIF_TEXT) != 0 && row < placed_.cars.size() && info.item.cchTextMax > 0) {
                const std::wstring text = cell_text(placed_.cars[row], row, info.item.iSubItem, host_.game(),
                                                    row < reasons_.size() ? std::span(reasons_[row])
                                                                          : std::span<const gamefiles::Reason>(),
                                                    collisions_.has_value());
                lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
            }
            return 0;
        }
        case NM_CUSTOMDRAW:
            return on_custom_draw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
        case LVN_ITEMCHANGED:
        case LVN_ODSTATECHANGED:
            show_buttons();
            map_follows();
            return 0;
        case LVN_KEYDOWN:
            if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE) on_command(kRemoveCars);
            return 0;
        case NM_RETURN:
        case NM_DBLCLK:
            on_command(kToFields);
            return 0;
        default:
            return 0;
    }
}

// The lines the game passes over are grey.
LRESULT CarListWindow::on_custom_draw(NMLVCUSTOMDRAW& draw) const {
    return win32::draw_grey_rows(
        draw, [this](std::size_t row) { return row < placed_.cars.size() && !placed_.cars[row].readable(); });
}

void CarListWindow::on_command(int id) {
    switch (id) {
        case IDOK: {
            // Enter: the button that has the focus, or the fields for the row.
            const HWND focus = GetFocus();
            const int focused = focus != nullptr && GetParent(focus) == hwnd_ ? GetDlgCtrlID(focus) : 0;
            on_command(focused != 0 && focused != kCarRows ? focused : kToFields);
            return;
        }
        case IDCANCEL:
        case kCloseList:
            on_close();
            return;
        case kOpenMap:
            open_map();
            return;
        case kRemoveCars:
        case kToFields:
        case kReplaceCar:
        case kSwitchInGame:
        case kSwitchAlways:
            // No command starts inside another, nor while a box is open.
            if (!IsWindowEnabled(GetDlgItem(hwnd_, id)) || host_.busy()) return;
            if (reading_ && id != kToFields) {
                waiting_command_ = id;
            } else {
                run_command(id);
            }
            return;
        case kOpenSaves:
            open_saves();
            return;
        default:
            return;
    }
}

// What the saves window asks of its owner, the list window, answered by
// the list window's own host.
class SavesHostOfList : public saves_window::SavesHost {
public:
    SavesHostOfList(ListHost& host, HWND window) : host_(host), window_(window) {}
    HWND window() const override { return window_; }
    std::wstring game_folder() const override { return host_.game_folder(); }
    int show_box(HWND owner, const std::wstring& text, UINT type) override { return host_.show_box(owner, text, type); }
    void enter_busy() override { host_.enter_busy(); }
    void leave_busy() override { host_.leave_busy(); }
    bool busy() const override { return host_.busy(); }

private:
    ListHost& host_;
    HWND window_;
};

void CarListWindow::open_saves() {
    try {
        if (!saves_) {
            saves_host_ = std::make_unique<SavesHostOfList>(host_, hwnd_);
            saves_ = std::make_unique<saves_window::SavesWindow>(instance_, *saves_host_);
        }
        saves_->show();
    } catch (const std::exception& failure) {
        host_.show_box(hwnd_, error_box_text(failure.what()), MB_OK | MB_ICONERROR);
    }
}

void CarListWindow::run_command(int id) noexcept {
    // Runs to its end before the windows go on; the main window is not
    // closed under it.
    host_.enter_busy();
    try {
        switch (id) {
            case kRemoveCars:
                remove_cars();
                break;
            case kToFields:
                to_fields();
                break;
            case kReplaceCar:
                replace_car();
                break;
            case kSwitchInGame:
                switch_in_game();
                break;
            case kSwitchAlways:
                switch_always();
                break;
            default:
                break;
        }
    } catch (...) {
        show_failure(std::current_exception(), id);
    }
    try {
        reload();
    } catch (...) {
        // Shown as it was; the next look at the files reads it again.
    }
    host_.leave_busy();
}

bool CarListWindow::run_waiting_command() {
    const int id = std::exchange(waiting_command_, 0);
    if (id == 0 || !IsWindowVisible(hwnd_) || !IsWindowEnabled(GetDlgItem(hwnd_, id)) || host_.busy()) return false;
    run_command(id);
    return true;
}

// A failed file step names the file the command changes, and that nothing
// was changed.
void CarListWindow::show_failure(const std::exception_ptr& failure, int id) noexcept try {
    const gamefiles::GameFile file = id == kSwitchInGame ? gamefiles::GameFile::DataList : gamefiles::GameFile::CarList;
    const FailureBox box = command_failure(failure, {true, gamefiles::game_path(folder_, file)});
    if (box.files_changed) reload();
    host_.show_box(hwnd_, box.text, MB_OK | box.icon);
    if (box.field) host_.focus_field(*box.field);
} catch (...) {
    // No memory left for the box's text: the command ends unsaid.
}

// Removes the selected rows' lines.
void CarListWindow::remove_cars() {
    std::vector<std::uint64_t> starts;
    for (int row : selected()) starts.push_back(placed_.cars[static_cast<std::size_t>(row)].start);
    if (starts.empty()) return;
    gamefiles::remove_cars(folder_, placed_.mark, starts);
}

// The selected car's values into the main window's fields.
void CarListWindow::to_fields() {
    const std::vector<int> rows = selected();
    if (rows.size() != 1) return;
    const gamefiles::PlacedCar& car = placed_.cars[static_cast<std::size_t>(rows.front())];
    if (!car.readable()) {
        host_.show_box(hwnd_, unreadable_car_message(car), MB_OK | MB_ICONWARNING);
        return;
    }
    host_.take_car({car.fields(), car.nearby(), car.always()});
}

// The selected row becomes the car of the main window's fields.
void CarListWindow::replace_car() {
    const std::vector<int> rows = selected();
    if (rows.size() != 1) return;
    const std::uint64_t start = placed_.cars[static_cast<std::size_t>(rows.front())].start;
    const CarInFields car = host_.car_in_fields();
    gamefiles::replace_car(folder_, placed_.mark, start, car.fields, host_.read_game(), car.nearby, car.always);
}

// «Всегда» of the selected cars: ticked where one of them has it not, else
// unticked.
void CarListWindow::switch_always() {
    const std::vector<int> rows = selected_cars();
    if (rows.empty()) return;
    std::vector<std::uint64_t> starts;
    for (int row : rows) starts.push_back(placed_.cars[static_cast<std::size_t>(row)].start);
    gamefiles::set_always(folder_, placed_.mark, starts, !all_always(rows));
}

// Switches the car list off in the game, after asking, or on: Prepare.
void CarListWindow::switch_in_game() {
    if (!registered_) {
        if (gamefiles::prepare(folder_) == gamefiles::Outcome::Done) {
            host_.show_box(hwnd_, kPreparedMessage(), MB_OK);
        }
        return;
    }
    if (host_.show_box(hwnd_, kSwitchOffQuestion(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (gamefiles::switch_off(folder_) != gamefiles::Outcome::Done) return;
    if (gamefiles::car_list_registered(folder_)) {
        host_.show_box(hwnd_,
                       registered_by_others_message(gamefiles::game_path(folder_, gamefiles::GameFile::DataList), true),
                       MB_OK | MB_ICONWARNING);
    }
}

// The map of the list's cars, beside the window.
void CarListWindow::open_map() {
    try {
        if (!map_) map_ = std::make_unique<map_window::MapWindow>(instance_, *this);
        map_->show();
    } catch (const std::exception& failure) {
        map_.reset();
        host_.show_box(hwnd_, error_box_text(failure.what()), MB_OK | MB_ICONERROR);
    }
}

void CarListWindow::map_follows() {
    if (map_ && IsWindowVisible(map_->handle())) map_->cars_changed();
}

std::vector<map_window::MapCar> CarListWindow::map_cars() const {
    using gamefiles::CarNumber;
    std::vector<map_window::MapCar> cars;
    const std::vector<int> rows = selected();
    for (std::size_t row = 0; row < placed_.cars.size(); ++row) {
        const gamefiles::PlacedCar& car = placed_.cars[row];
        const auto x = car.decimal(CarNumber::X);
        const auto y = car.decimal(CarNumber::Y);
        if (!car.readable() || !x || !y) continue;
        const auto word = [&](CarNumber n) { return widen(car.number(n)); };
        map_window::MapCar mark;
        mark.world = {*x, *y};
        mark.row = row;
        mark.selected = std::find(rows.begin(), rows.end(), static_cast<int>(row)) != rows.end();
        mark.tip = decimal(row + 1) + L". " + car_name_text(word(CarNumber::Model), host_.game()) + L", ID " +
                   word(CarNumber::Model) + L"\nX " + word(CarNumber::X) + L", Y " + word(CarNumber::Y) + L", Z " +
                   word(CarNumber::Z);
        if (row < reasons_.size()) {
            for (const gamefiles::Reason& reason : reasons_[row]) {
                if (reason.hindrance != gamefiles::Hindrance::Blocked) continue;
                mark.blocked = true;
                mark.tip += L"\n" + reason_text(reason, row, bounds_);
            }
        }
        cars.push_back(std::move(mark));
    }
    return cars;
}

// The row alone is selected, and in view.
void CarListWindow::select_car(std::size_t row) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    LVITEMW one{};
    one.state = one.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&one));
    SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
}

// The place's X and Y into the fields, and the Z at which the game casts
// down from high above to find the ground; the other fields stay.
void CarListWindow::place_at(radar::Point world) {
    CarInFields car = host_.car_in_fields();
    car.fields[static_cast<std::size_t>(gamefiles::CarField::X)] = fixed_point(world.x, 1);
    car.fields[static_cast<std::size_t>(gamefiles::CarField::Y)] = fixed_point(world.y, 1);
    car.fields[static_cast<std::size_t>(gamefiles::CarField::Z)] = map_window::kGroundZ;
    host_.take_car(car);
}

}  // namespace list_window
