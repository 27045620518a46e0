#include "main/main.h"

#include <commctrl.h>

#include <array>
#include <exception>
#include <utility>

#include "gamefiles/car_list.h"
#include "gamefiles/commands.h"
#include "gamefiles/io_failure.h"
#include "gamefiles/paths.h"
#include "main/control_ids.h"
#include "running_game/player_place.h"
#include "texts/command_failure.h"
#include "texts/fonts.h"
#include "texts/texts.h"
#include "win32/text.h"
#include "win32/waiting_windows.h"
#include "win32/window_failure.h"
#include "win32/window_instance.h"
#include "win32/window_place.h"

namespace main_window {

using namespace texts;
using win32::decimal;
using win32::Dpi;
using win32::fixed_point;
using win32::Fonts;
using win32::WindowFailure;
using win32::window_text;

using win32::ControlKind;

// One row of the layout: where a control stands in its parent, at 96 DPI.
struct ControlSpec {
    HWND TForm1::*control;
    ControlId id;
    ControlKind kind;
    HWND TForm1::*parent;  // nullptr: the window itself
    int left, top, width, height;
    Text text;
    FontKind font;
};

namespace {

using F = TForm1;
constexpr HWND TForm1::*kWindow = nullptr;

// Parents come before their children, and each parent's controls in their
// tab order: the order of creation is the order of Tab.
constexpr ControlSpec kLayout[] = {
    {&F::GroupBox1, kGroupBox1, ControlKind::GroupBox, kWindow, 8, 8, 409, 57, kGamePathBox, FontKind::Normal},
    {&F::gtadir, kGtaDir, ControlKind::CoveredEdit, &F::GroupBox1, 8, 24, 393, 21, kDefaultGameFolder, FontKind::Normal},
    {&F::GroupBox2, kGroupBox2, ControlKind::GroupBox, kWindow, 8, 72, 409, 345, kCarsBox, FontKind::Normal},
    {&F::GroupBox3, kGroupBox3, ControlKind::GroupBox, &F::GroupBox2, 8, 80, 393, 193, kAddBox, FontKind::Normal},
    {&F::X, kX, ControlKind::Edit, &F::GroupBox3, 24, 16, 97, 21, kDefaultX, FontKind::Normal},
    {&F::Y, kY, ControlKind::Edit, &F::GroupBox3, 160, 16, 97, 21, kDefaultY, FontKind::Normal},
    {&F::Z, kZ, ControlKind::Edit, &F::GroupBox3, 288, 16, 97, 21, kDefaultZ, FontKind::Normal},
    {&F::angle, kAngle, ControlKind::Edit, &F::GroupBox3, 184, 48, 69, 21, kDefaultAngle, FontKind::Normal},
    {&F::from_game_button, kFromGame, ControlKind::Button, &F::GroupBox3, 296, 47, 89, 23, kFromGameButton, FontKind::Normal},
    {&F::carid, kCarId, ControlKind::Edit, &F::GroupBox3, 184, 72, 105, 21, kDefaultCarId, FontKind::Normal},
    {&F::color1, kColor1, ControlKind::Edit, &F::GroupBox3, 96, 96, 57, 21, kDefaultColour1, FontKind::Normal},
    {&F::color2, kColor2, ControlKind::Edit, &F::GroupBox3, 240, 96, 57, 21, kDefaultColour2, FontKind::Normal},
    {&F::alarm, kAlarm, ControlKind::Edit, &F::GroupBox3, 104, 120, 65, 21, kDefaultAlarm, FontKind::Normal},
    {&F::doorlock, kDoorLock, ControlKind::Edit, &F::GroupBox3, 304, 120, 81, 21, kDefaultDoorLock, FontKind::Normal},
    {&F::Button1, kButton1, ControlKind::Button, &F::GroupBox3, 128, 160, 145, 25, kAddButton, FontKind::Normal},
    {&F::nearby, kNearby, ControlKind::CheckBox, &F::GroupBox3, 8, 164, 113, 17, kNearbyBox, FontKind::Normal},
    {&F::always, kAlways, ControlKind::CheckBox, &F::GroupBox3, 281, 164, 104, 17, kAlwaysBox, FontKind::Normal},
    {&F::Label1, kLabel1, ControlKind::WrappingLabel, &F::GroupBox3, 8, 24, 13, 13, kXLabel, FontKind::Normal},
    {&F::Label2, kLabel2, ControlKind::WrappingLabel, &F::GroupBox3, 144, 24, 12, 13, kYLabel, FontKind::Normal},
    {&F::Label3, kLabel3, ControlKind::WrappingLabel, &F::GroupBox3, 272, 24, 13, 13, kZLabel, FontKind::Normal},
    {&F::Label4, kLabel4, ControlKind::WrappingLabel, &F::GroupBox3, 88, 56, 90, 13, kAngleLabel, FontKind::Normal},
    {&F::Label5, kLabel5, ControlKind::WrappingLabel, &F::GroupBox3, 88, 80, 91, 13, kCarIdLabel, FontKind::Normal},
    {&F::Label6, kLabel6, ControlKind::WrappingLabel, &F::GroupBox3, 8, 104, 81, 13, kColour1Label, FontKind::Normal},
    {&F::Label7, kLabel7, ControlKind::WrappingLabel, &F::GroupBox3, 160, 104, 77, 13, kColour2Label, FontKind::Normal},
    {&F::Label8, kLabel8, ControlKind::WrappingLabel, &F::GroupBox3, 304, 104, 83, 12, kCarcolsNote, FontKind::Small},
    {&F::Label9, kLabel9, ControlKind::WrappingLabel, &F::GroupBox3, 8, 128, 89, 13, kAlarmLabel, FontKind::Normal},
    {&F::Label10, kLabel10, ControlKind::WrappingLabel, &F::GroupBox3, 176, 128, 123, 13, kDoorLockLabel, FontKind::Normal},
    {&F::carname, kCarName, ControlKind::Label, &F::GroupBox3, 296, 80, 89, 13, kNoText, FontKind::Small},
    {&F::angledeg, kAngleDegrees, ControlKind::Label, &F::GroupBox3, 257, 56, 32, 13, kNoText, FontKind::Small},
    {&F::GroupBox4, kGroupBox4, ControlKind::GroupBox, &F::GroupBox2, 8, 280, 393, 57, kOtherBox, FontKind::Normal},
    {&F::Button2, kButton2, ControlKind::Button, &F::GroupBox4, 80, 24, 249, 25, kRemoveAllButton, FontKind::Normal},
    {&F::list_button, kOpenList, ControlKind::Button, &F::GroupBox4, 8, 24, 64, 25, kListButton, FontKind::Normal},
    {&F::GroupBox5, kGroupBox5, ControlKind::GroupBox, &F::GroupBox2, 8, 16, 393, 57, kPrepareBox, FontKind::Normal},
    {&F::Button3, kButton3, ControlKind::Button, &F::GroupBox5, 128, 24, 145, 25, kPrepareButton, FontKind::Normal},
    {&F::BitBtn1, kBitBtn1, ControlKind::Button, kWindow, 312, 424, 105, 25, kExitButton, FontKind::Normal},
    {&F::language_button, kLanguageSwitch, ControlKind::Button, kWindow, 276, 424, 32, 25, kLanguageButton, FontKind::Normal},
    {&F::Label11, kLabel11, ControlKind::WrappingLabel, kWindow, 8, 424, 122, 12, kCreditLine, FontKind::SmallBold},
    {&F::Label12, kLabel12, ControlKind::WrappingLabel, kWindow, 8, 440, 107, 12, kAuthorSite, FontKind::SmallBold},
    {&F::Label13, kLabel13, ControlKind::WrappingLabel, kWindow, 168, 424, 104, 12, kMapsSite, FontKind::SmallBold},
    {&F::Label14, kLabel14, ControlKind::WrappingLabel, kWindow, 168, 440, 105, 12, kForum, FontKind::SmallBold},
};

// The nine values of a car, in the order the commands take them.
constexpr std::array<HWND TForm1::*, gamefiles::kCarFieldCount> kCarFields = {
    &F::X, &F::Y, &F::Z, &F::angle, &F::carid, &F::color1, &F::color2, &F::alarm, &F::doorlock,
};

// The worker's word that what the game has is read, or that the game
// folder has been looked for.
constexpr UINT kGameDataRead = WM_APP + 1;

// The system menu's commands that switch the language, in the order of
// texts::Language: the low four bits of a system command are the system's.
constexpr UINT kSpeakCommands[texts::kLanguageCount] = {0x0100, 0x0110};

// Where the text is one the user types, the window keeps it when it speaks another language.
bool is_field(ControlKind kind) { return kind == ControlKind::Edit || kind == ControlKind::CoveredEdit; }

constexpr POINT kPlace = {206, 109};
constexpr int kTipWidth = 300;
constexpr SIZE kClientSize = {426, 456};
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

// The row of the control's parent in the table; -1 for the window itself.
int parent_row(const ControlSpec& spec) {
    if (spec.parent == kWindow) return -1;
    for (std::size_t i = 0; i < std::size(kLayout); ++i) {
        if (kLayout[i].control == spec.parent) return static_cast<int>(i);
    }
    return -1;
}

// Group boxes paint their own background, since they hold controls, and
// pass what their children report on to the window.
LRESULT CALLBACK group_box_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR form) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_COMMAND:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            return SendMessageW(reinterpret_cast<HWND>(form), message, wparam, lparam);
        default:
            return DefSubclassProc(hwnd, message, wparam, lparam);
    }
}

}  // namespace

bool TForm1::register_class(HINSTANCE instance, HICON large_icon, HICON small_icon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hIcon = large_icon;
    wc.hIconSm = small_icon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    return RegisterClassExW(&wc) != 0;
}

TForm1::TForm1(HINSTANCE instance, HWND owner, game_folder::KeptFolder kept)
    : instance_(instance), owner_(owner), dpi_(Dpi::of_system()), kept_folder_(std::move(kept)) {
    // Made at the system's scale; once it is made, laid out and placed at
    // the scale of the monitor it stands on.
    const SIZE size = dpi_.window_size(kClientSize, kStyle, kExStyle);
    if (CreateWindowExW(kExStyle, kFormClass, kFormCaption(), kStyle, kPlace.x, kPlace.y, size.cx, size.cy, owner_,
                        nullptr, instance_, this) == nullptr &&
        creation_failure_ == 0) {
        creation_failure_ = GetLastError();
    }
}

TForm1::~TForm1() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void TForm1::show(int show_command) {
    switch (show_command) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            // The application's window holds the taskbar button: it is the one
            // that goes to the taskbar, and takes the window with it.
            ShowWindow(hwnd_, SW_SHOW);
            ShowWindow(owner_, SW_MINIMIZE);
            break;
        case SW_SHOWMAXIMIZED:
            ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
            break;
        default:
            ShowWindow(hwnd_, SW_SHOW);
            break;
    }
    // The focus is given once the window is shown and active: given while
    // it is hidden, it would make the hidden window active first, work that
    // showing it does again.
    SetFocus(gtadir);
    UpdateWindow(hwnd_);
}

LRESULT CALLBACK TForm1::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return win32::route_to_instance(hwnd, message, wparam, lparam, &TForm1::hwnd_, &TForm1::handle_message);
}

LRESULT TForm1::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            return on_create() ? 0 : -1;
        case WM_COMMAND:
            if (HIWORD(wparam) == BN_CLICKED) on_command(LOWORD(wparam));
            if (HIWORD(wparam) == EN_CHANGE) on_edit_change(LOWORD(wparam));
            return 0;
        case kGameDataRead:
            on_game_data_read();
            return 0;
        case kStartOver:
            on_start_over();
            return 0;
        case WM_DPICHANGED:
            on_dpi_changed(Dpi::of_dpi_change(wparam), *reinterpret_cast<const RECT*>(lparam));
            return 0;
        case WM_CLOSE:
            on_close();
            return 0;
        case WM_SYSCOMMAND:
            // Minimising goes through the application's window, which holds
            // the taskbar button.
            if ((wparam & 0xFFF0) == SC_MINIMIZE) {
                ShowWindow(owner_, SW_MINIMIZE);
                return 0;
            }
            for (std::size_t i = 0; i < kLanguageCount; ++i) {
                if ((wparam & 0xFFF0) == kSpeakCommands[i]) {
                    if (busy_ == 0) speak(static_cast<Language>(i));
                    return 0;
                }
            }
            break;
        case WM_DESTROY:
            on_destroy();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

// A window that cannot make all its parts is not made: the program then
// says so and ends.
bool TForm1::on_create() {
    try {
        FormCreate();
        created_ = true;
        return true;
    } catch (const WindowFailure& failure) {
        creation_failure_ = failure.code();
    } catch (const std::exception&) {
        creation_failure_ = ERROR_NOT_ENOUGH_MEMORY;
    }
    return false;
}

void TForm1::FormCreate() {
    dpi_ = Dpi::of_window(hwnd_);
    fonts_ = window_fonts(dpi_);
    const Boxes boxes = lay_out();
    for (std::size_t i = 0; i < std::size(kLayout); ++i) {
        this->*kLayout[i].control = create_control(kLayout[i], boxes[i].rect);
    }
    folder_field_.emplace(gtadir, hwnd_, dpi_);
    // Each value takes no more than the game can read of a car line.
    for (std::size_t i = 0; i < kCarFields.size(); ++i) {
        SendMessageW(this->*kCarFields[i], EM_LIMITTEXT, gamefiles::max_length(static_cast<gamefiles::CarField>(i)), 0);
    }
    SetWindowTextW(hwnd_, kFormCaption());
    SetWindowTextW(Label11, kCreditLine());
    SetWindowTextW(Label12, kAuthorSite());
    SetWindowTextW(Label13, kMapsSite());
    SetWindowTextW(Label14, kForum());
    show_heading();
    add_language_commands();
    game_reader_.emplace(hwnd_, kGameDataRead);
    place_on_screen();
}

// The window is up and waits for the user: where the game is, is looked for
// now, on the worker, so that the start neither waits for it nor shares the
// system with it; the field shows it, and the name beside the ID, once it
// is found and read. Nobody rests the mouse on a control before now either:
// the tips are made now.
void TForm1::on_start_over() {
    game_reader_->find(kept_folder_);
    make_tips();
}

// Where each control stands at the window's DPI: its box of the table,
// scaled, and each label as large as its text in its font.
TForm1::Boxes TForm1::lay_out() const {
    Boxes boxes;
    boxes.reserve(std::size(kLayout));
    for (const ControlSpec& spec : kLayout) {
        boxes.push_back({parent_row(spec), win32::scaled_box(dpi_, spec.left, spec.top, spec.width, spec.height)});
    }
    const win32::TextMeasure measure;
    for (std::size_t i = 0; i < std::size(kLayout); ++i) {
        const ControlSpec& spec = kLayout[i];
        if (spec.kind != ControlKind::WrappingLabel) continue;
        const RECT before = boxes[i].rect;
        boxes[i].rect = win32::box_for_text(before, measure.of(spec.text(), fonts_.get(spec.font)));
        if (!EqualRect(&before, &boxes[i].rect)) win32::make_room(boxes, i, before, dpi_);
    }
    return boxes;
}

// At start the window stands where it was laid out, moved only as far as
// it must be to lie in the work area of its monitor: scaled up, it may
// reach below the screen's edge or the taskbar.
void TForm1::place_on_screen() {
    const SIZE size = dpi_.window_size(kClientSize, kStyle, kExStyle);
    const RECT rect = win32::on_its_monitor({kPlace.x, kPlace.y, kPlace.x + size.cx, kPlace.y + size.cy});
    // Mostly it was made there: it is not moved for nothing.
    RECT now;
    if (GetWindowRect(hwnd_, &now) && EqualRect(&now, &rect)) return;
    SetWindowPos(hwnd_, nullptr, rect.left, rect.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moved to a monitor of another scale (or the scale changed): the fonts
// are made anew for it, every control is laid out again from the table,
// and the window takes the place and size that Windows suggests.
void TForm1::on_dpi_changed(const Dpi& dpi, const RECT& suggested) {
    dpi_ = dpi;
    Fonts previous = std::exchange(fonts_, window_fonts(dpi_));  // in use until every control has the new ones
    place_controls();
    tooltips_.set_width(dpi_.scale(kTipWidth));
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Every control in its font at its box of the table, laid out anew for the
// DPI and the texts of the language spoken.
void TForm1::place_controls() {
    const Boxes boxes = lay_out();
    for (std::size_t i = 0; i < std::size(kLayout); ++i) {
        HWND control = this->*kLayout[i].control;
        const RECT& rect = boxes[i].rect;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.get(kLayout[i].font)), FALSE);
        SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (folder_field_) folder_field_->fit(dpi_);
}

// The system menu names each language in its own words, the one spoken
// checked, where the system gives the window one.
void TForm1::add_language_commands() const {
    HMENU menu = GetSystemMenu(hwnd_, FALSE);
    if (menu == nullptr) return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
        AppendMenuW(menu, MF_STRING, kSpeakCommands[i], kLanguageNames.in(static_cast<Language>(i)));
    }
    mark_language_command();
}

void TForm1::mark_language_command() const {
    HMENU menu = GetSystemMenu(hwnd_, FALSE);
    if (menu == nullptr) return;
    const UINT spoken = kSpeakCommands[static_cast<std::size_t>(language())];
    CheckMenuRadioItem(menu, kSpeakCommands[0], kSpeakCommands[kLanguageCount - 1], spoken, MF_BYCOMMAND);
}

// Every window of the program speaks the language from now on: each text
// shown anew, each window laid out anew for it. The choice is kept for
// the next start where it can be; the windows speak it either way.
void TForm1::speak(Language spoken) {
    if (spoken == language()) return;
    set_language(spoken);
    kept_folder_.write_language(std::wstring(language_mark(spoken)));
    SetWindowTextW(hwnd_, kFormCaption());
    for (const ControlSpec& spec : kLayout) {
        if (!is_field(spec.kind) && *spec.text() != L'\0') SetWindowTextW(this->*spec.control, spec.text());
    }
    place_controls();
    for (const Tip& tip : tips_) tooltips_.set_text(tip.control, (*tip.text)());
    mark_language_command();
    show_car_name();
    show_heading();
    if (list_) list_->speak();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

HWND TForm1::create_control(const ControlSpec& spec, const RECT& rect) {
    HWND parent = spec.parent != nullptr ? this->*spec.parent : hwnd_;
    HWND control = win32::make_control(spec.kind, spec.id, spec.text(), parent, rect, instance_, fonts_.get(spec.font));
    if (spec.kind == ControlKind::GroupBox &&
        !SetWindowSubclass(control, group_box_proc, 1, reinterpret_cast<DWORD_PTR>(hwnd_))) {
        throw WindowFailure(ERROR_NOT_ENOUGH_MEMORY);
    }
    return control;
}

// The window works the same without its tips: where the system cannot make
// them, they are left out.
void TForm1::make_tips() noexcept {
    try {
        add_tooltip(from_game_button, kFromGameTip);
        add_tooltip(nearby, kNearbyTip);
        add_tooltip(always, kAlwaysTip);
        add_tooltip(language_button, kLanguageTip);
    } catch (const WindowFailure&) {
    }
}

// A tip shown while the mouse rests on the control.
void TForm1::add_tooltip(HWND control, const Text& text) {
    tooltips_.add(hwnd_, instance_, control, text(), dpi_.scale(kTipWidth));
    tips_.push_back({control, &text});
}

void TForm1::on_destroy() {
    list_.reset();
    game_reader_.reset();
    folder_field_.reset();
    // A window that could not be made ends no message loop: the program
    // still has to say why it does not start, and a quit message would
    // close that box at once.
    if (created_) PostQuitMessage(0);
}

void TForm1::on_close() {
    if (busy_ > 0) {
        close_requested_ = true;
    } else {
        DestroyWindow(hwnd_);
    }
}

void TForm1::on_command(int id) {
    // No command starts inside another, nor while a box of any window is open.
    if (busy_ > 0) return;
    ++busy_;
    run_command(id);  // lets no failure through
    // What the files hold now, after the command or its failure.
    if (id == kButton1 || id == kButton2 || id == kButton3) reload_list();
    --busy_;
    if (busy_ == 0 && close_requested_) DestroyWindow(hwnd_);
}

void TForm1::run_command(int id) noexcept {
    // The one place where a command's failure is caught: it ends the
    // command, is shown, and the window goes on as before.
    try {
        switch (id) {
            case kBrowseButton:
                folder_field_->browse();
                break;
            case kButton1:
                Button1Click();
                break;
            case kButton2:
                Button2Click();
                break;
            case kButton3:
                Button3Click();
                break;
            case kFromGame:
                take_place_from_game();
                break;
            case kOpenList:
                open_list();
                break;
            case kBitBtn1:
                BitBtn1Click();
                break;
            case kLanguageSwitch:
                speak(language() == Language::Russian ? Language::English : Language::Russian);
                break;
            default:
                break;
        }
    } catch (...) {
        show_failure(command_failure(std::current_exception(), {}));
    }
}

// As the folder is typed or chosen, what its game has is read, and its car
// list for the list window, both on threads of their own; as the ID is
// typed, its name is shown.
void TForm1::on_edit_change(int id) {
    if (id == kGtaDir && !filling_folder_) folder_given_ = true;
    if (id == kGtaDir && game_reader_) game_reader_->read(window_text(gtadir));
    if (id == kGtaDir && list_) list_->folder_changed();
    if (id == kCarId) show_car_name();
    if (id == kAngle) show_heading();
}

void TForm1::on_game_data_read() {
    std::optional<worker::GameWork> done = game_reader_ ? game_reader_->take() : std::nullopt;
    if (!done) return;
    if (done->found) on_game_folder_found(*done->found);
    if (!done->game) return;
    game_ = std::move(*done->game);
    show_car_name();
    if (list_) list_->names_changed();  // the names beside the IDs
}

// The folder found at start fills the field, unless the user has typed or
// chosen one meanwhile; then what its game has is read. Where none was
// found, the field keeps its text and that folder is read.
void TForm1::on_game_folder_found(const std::wstring& found) {
    if (folder_given_) return;
    if (found.empty()) {
        game_reader_->read(window_text(gtadir));
        return;
    }
    // Its change asks for the read, as a typed one does.
    filling_folder_ = true;
    SetWindowTextW(gtadir, found.c_str());
    filling_folder_ = false;
}

// A command that finds the game in the folder makes that folder the one the
// next start shows. Where it cannot be kept (a read-only stick), the
// command still runs: only the next start does not know it.
void TForm1::keep_if_game_folder(const gamefiles::GameFolder& folder) const {
    if (folder.holds_game()) kept_folder_.write(folder.text());
}

// The angle is typed in radians, as the game reads it: beside it, the
// degrees that the game turns the car to.
void TForm1::show_heading() const {
    SetWindowTextW(angledeg, heading_text(gamefiles::game_heading_degrees(window_text(angle))).c_str());
}

void TForm1::show_car_name() const {
    SetWindowTextW(carname, car_name_text(window_text(carid), game_).c_str());
}

void TForm1::Button3Click() {
    const gamefiles::GameFolder folder(window_text(gtadir));
    keep_if_game_folder(folder);
    if (gamefiles::prepare(folder) == gamefiles::Outcome::Done) show_message(kPreparedMessage());
}

void TForm1::Button1Click() {
    const list_window::CarInFields car = car_in_fields();
    const gamefiles::GameFolder folder(window_text(gtadir));
    keep_if_game_folder(folder);
    if (gamefiles::add(folder, car.fields, read_game(folder), car.nearby, car.always) == gamefiles::Outcome::Done) {
        show_message(kAddedMessage());
    }
}

std::wstring TForm1::game_folder() const { return window_text(gtadir); }

list_window::CarInFields TForm1::car_in_fields() const {
    list_window::CarInFields car;
    for (std::size_t i = 0; i < car.fields.size(); ++i) car.fields[i] = window_text(this->*kCarFields[i]);
    car.nearby = SendMessageW(nearby, BM_GETCHECK, 0, 0) == BST_CHECKED;
    car.always = SendMessageW(always, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return car;
}

// The game's files are read anew, once: a command checks against them, and
// the name beside the ID shows what they say.
const gamefiles::GameData& TForm1::read_game() { return read_game(gamefiles::GameFolder(window_text(gtadir))); }

const gamefiles::GameData& TForm1::read_game(const gamefiles::GameFolder& folder) {
    game_reader_->discard();
    game_ = gamefiles::GameData::of_folder(folder);
    show_car_name();
    return game_;
}

void TForm1::take_car(const list_window::CarInFields& car) {
    for (std::size_t i = 0; i < car.fields.size(); ++i) SetWindowTextW(this->*kCarFields[i], car.fields[i].c_str());
    SendMessageW(nearby, BM_SETCHECK, car.nearby ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(always, BM_SETCHECK, car.always ? BST_CHECKED : BST_UNCHECKED, 0);
    focus_field(gamefiles::CarField::X);
}

void TForm1::focus_field(gamefiles::CarField field) {
    SetActiveWindow(hwnd_);
    SetFocus(this->*kCarFields[static_cast<std::size_t>(field)]);
}

// The list of the placed cars, beside the window.
void TForm1::open_list() {
    if (!list_) {
        try {
            list_.emplace(instance_, *this);
        } catch (const WindowFailure& failure) {
            show_error(list_window_failure_message(failure.code()));
            return;
        }
    }
    list_->show();
}

void TForm1::reload_list() {
    if (list_) list_->reload();
}

void TForm1::leave_busy() {
    if (--busy_ == 0 && close_requested_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

int TForm1::show_box(HWND owner, const std::wstring& text, UINT type) {
    ++busy_;
    int answer = 0;
    {
        // The box disables its owner; the program's other windows wait too.
        const win32::WaitingWindows waiting(owner);
        answer = MessageBoxW(owner, text.c_str(), kApplicationTitle(), type);
    }
    leave_busy();
    return answer;
}

// The place where the player stands in the running game, as a car's
// place; in a vehicle, that vehicle too. The other values and the files
// are left as they are.
void TForm1::take_place_from_game() {
    const running_game::Place place = running_game::player_place(window_text(gtadir));
    SetWindowTextW(X, fixed_point(place.x, 2).c_str());
    SetWindowTextW(Y, fixed_point(place.y, 2).c_str());
    SetWindowTextW(Z, fixed_point(place.z, 2).c_str());
    SetWindowTextW(angle, fixed_point(place.heading, 4).c_str());
    if (!place.vehicle) return;
    // The name beside the ID follows, as it does when the ID is typed.
    SetWindowTextW(carid, decimal(place.vehicle->model).c_str());
    SetWindowTextW(color1, decimal(place.vehicle->color1).c_str());
    SetWindowTextW(color2, decimal(place.vehicle->color2).c_str());
}

void TForm1::Button2Click() {
    const gamefiles::GameFolder folder(window_text(gtadir));
    keep_if_game_folder(folder);
    gamefiles::remove_all(folder);
}

void TForm1::BitBtn1Click() { close_requested_ = true; }

void TForm1::show_message(const wchar_t* text) { show_box(hwnd_, text, MB_OK); }

void TForm1::show_error(const std::wstring& text) { show_box(hwnd_, text, MB_OK | MB_ICONERROR); }

// A command's failure, said; a value it refused is then in its field, to mend it.
void TForm1::show_failure(const FailureBox& box) noexcept try {
    show_box(hwnd_, box.text, MB_OK | box.icon);
    if (box.field) SetFocus(this->*kCarFields[static_cast<std::size_t>(*box.field)]);
} catch (...) {
    // No memory left for the box's text: the command ends unsaid.
}

}  // namespace main_window
