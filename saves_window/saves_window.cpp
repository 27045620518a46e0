#include "saves_window/saves_window.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "gamefiles/io_failure.h"
#include "saves/save_commands.h"
#include "saves_window/control_ids.h"
#include "texts/command_failure.h"
#include "texts/fonts.h"
#include "texts/saves_texts.h"
#include "texts/texts.h"
#include "win32/text.h"
#include "win32/window_failure.h"

namespace saves_window {
namespace {

using namespace texts;
using W = SavesWindow;
using K = win32::ControlKind;
using enum win32::Anchor;
using win32::decimal;

constexpr SIZE kFirstClient = {880, 360};

// In the order of Tab: where each control stands at 96 DPI in a client area
// of the window's first size, and how it follows a change of that size.
constexpr win32::AnchoredControl<SavesWindow, Text> kSavesLayout[] = {
    {&W::list, kSaveRows, K::List, 8, 8, 664, 298, kNoText, kGrowsRight | kGrowsDown},
    {&W::write_button, kWriteCars, K::Button, 680, 8, 192, 25, kWriteButton, kMovesRight},
    {&W::remove_button, kRemoveSavedCars, K::Button, 680, 39, 192, 25, kRemoveButton, kMovesRight},
    {&W::restore_button, kRestoreSave, K::Button, 680, 82, 192, 25, kRestoreButton, kMovesRight},
    {&W::close_button, kCloseSaves, K::Button, 680, 327, 192, 25, kCloseButton, kMovesRight | kMovesDown},
    // Above the Close button's top: a label paints all its box.
    {&W::room_label, kRoomText, K::Label, 8, 311, 864, 16, kNoText, kMovesDown | kGrowsRight},
    {&W::game_note, kGameNote, K::Label, 8, 334, 664, 16, kNoText, kMovesDown | kGrowsRight},
};

constexpr int kColumnWidths[] = {32, 170, 110, 70, 70, 208};
static_assert(std::size(kColumnWidths) == std::size(kSaveColumns));
enum Column { kSlot, kName, kDate, kUsed, kFromList, kCopy };

// The reader's word that a read or a look is done.
constexpr UINT kSavesRead = WM_APP + 1;

// A shown window looks each second whether the files changed.
const win32::ToolFrame kFrame = {
    .window_class = kSavesClass,
    .first_client = kFirstClient,
    .least_client = {620, 240},
    .first_offset = {40, 60},
    .timer_milliseconds = 1000,
};

}  // namespace

SavesWindow::SavesWindow(HINSTANCE instance, SavesHost& host) : ToolWindow(instance, host.window(), kFrame), host_(host) {
    create(kSavesCaption());
}

SavesWindow::~SavesWindow() {
    reader_.reset();
    destroy();
}

LRESULT SavesWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wparam) == BN_CLICKED) on_command(LOWORD(wparam));
            return 0;
        case WM_NOTIFY:
            return on_notify(*reinterpret_cast<const NMHDR*>(lparam));
        case kSavesRead:
            on_saves_read();
            return 0;
        default:
            return ToolWindow::handle_message(message, wparam, lparam);
    }
}

void SavesWindow::on_create() {
    fonts_ = window_fonts(dpi_);
    win32::make_controls(*this, kSavesLayout, hwnd_, instance_, fonts_.get(FontKind::Normal), shown);
    win32::add_columns(list, shown_all(kSaveColumns), kColumnWidths, dpi_);
    reader_.emplace(hwnd_, kSavesRead);
    on_size();
}

void SavesWindow::show() {
    show_in_front();
    read_later();
    SetFocus(list);
}

void SavesWindow::speak() {
    SetWindowTextW(hwnd_, kSavesCaption());
    win32::set_texts(*this, kSavesLayout, shown);
    win32::set_column_titles(list, shown_all(kSaveColumns), kColumnWidths, dpi_);
    show_texts();
    InvalidateRect(list, nullptr, FALSE);
}

void SavesWindow::on_size() { win32::lay_out_anchored(*this, kSavesLayout, kFirstClient, client(), dpi_); }

void SavesWindow::on_dpi_changed() {
    win32::Fonts previous = std::exchange(fonts_, window_fonts(dpi_));  // in use until every control has the new ones
    win32::set_font(*this, kSavesLayout, fonts_.get(FontKind::Normal));
    win32::scale_columns(list, kColumnWidths, dpi_);
}

void SavesWindow::on_timer() {
    // The last look has not come back (the drive may not answer), or a
    // command's boxes let the timer run: its rows are not read under it.
    if (reading_ || running_) return;
    if (host_.game_folder() != shown_.game_folder) {
        read_later();
    } else {
        look_later();
    }
}

// The work given to the reader holds copies only: it may outlive the window.
void SavesWindow::read_later() {
    reading_ = true;
    reader_->ask([folder = host_.game_folder()](const std::function<bool()>&) {
        return std::optional<SavesRead>(read_saves(folder));
    });
}

void SavesWindow::look_later() {
    reading_ = true;
    reader_->ask([folder = shown_.game_folder, seen = shown_.seen](const std::function<bool()>&) {
        return read_saves_if_changed(folder, seen);
    });
}

void SavesWindow::on_saves_read() {
    // A command works on the rows it showed: what was read meanwhile is
    // taken once it is over, or replaced by its own read.
    if (running_) return;
    std::optional<win32::WorkDone<std::optional<SavesRead>>> done = reader_->take();
    if (!done) return;
    reading_ = false;
    fresh_ = true;
    if (done->failure) {
        unread_ = done->failure;
    } else if (*done->result) {
        // The field may name another folder by now: its car list is read instead.
        if ((*done->result)->game_folder != host_.game_folder()) {
            if (IsWindowVisible(hwnd_)) read_later();
            return;
        }
        unread_ = nullptr;
        show_read(std::move(**done->result));
    }
    show_texts();
    // The command asked for meanwhile, on the rows as they are now.
    const int waiting = std::exchange(waiting_command_, 0);
    if (waiting != 0 && IsWindowVisible(hwnd_) && IsWindowEnabled(GetDlgItem(hwnd_, waiting)) && !host_.busy()) {
        run_command(waiting);
    }
}

void SavesWindow::show_read(SavesRead read) {
    // The selection stays on the same slots.
    std::vector<int> slots;
    for (int index : selected()) slots.push_back(shown_.rows[static_cast<std::size_t>(index)].found.slot);
    shown_ = std::move(read);
    SendMessageW(list, LVM_SETITEMCOUNT, shown_.rows.size(), LVSICF_NOSCROLL);
    for (std::size_t i = 0; i < shown_.rows.size(); ++i) {
        const bool chosen = std::find(slots.begin(), slots.end(), shown_.rows[i].found.slot) != slots.end();
        LVITEMW state{};
        state.state = chosen ? LVIS_SELECTED : 0;
        state.stateMask = LVIS_SELECTED;
        SendMessageW(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    }
    InvalidateRect(list, nullptr, TRUE);
}

void SavesWindow::show_texts() {
    const std::vector<int> chosen = selected();
    bool any_readable = false, any_ready = false;
    for (int index : chosen) {
        const SaveRow& row = shown_.rows[static_cast<std::size_t>(index)];
        any_readable = any_readable || row.readable();
        any_ready = any_ready || (row.readable() && row.copy.ready());
    }
    // Until the rows show what a command left, they are not written again.
    EnableWindow(write_button, fresh_ && any_readable);
    EnableWindow(remove_button, fresh_ && any_readable);
    EnableWindow(restore_button, fresh_ && any_ready);
    std::wstring room = no_save_selected_text(static_cast<int>(shown_.rows.size()), static_cast<int>(shown_.listed.size()));
    if (chosen.size() == 1) {
        const SaveRow& row = shown_.rows[static_cast<std::size_t>(chosen.front())];
        const std::wstring name = win32::widen(row.save.name);
        if (row.readable()) {
            room = row.copy.state == saves::SaveCopy::State::Stale ? stale_copy_note(name) : room_text(name, row.count);
        }
    }
    if (reading_ && !fresh_ && shown_.rows.empty()) room = kSavesReading();
    SetWindowTextW(room_label, room.c_str());
    std::wstring note;
    if (unread_) {
        note = command_failure(unread_, {}).text;
    } else if (shown_.seen.game_runs) {
        note = game_running_note();
    } else {
        note = folder_note(shown_.unfound ? error_box_text(shown_.unfound->what()) : shown_.folder);
    }
    SetWindowTextW(game_note, note.c_str());
    HWND focus = GetFocus();
    if (focus != nullptr && GetParent(focus) == hwnd_ && !IsWindowEnabled(focus)) SetFocus(list);
}

std::vector<int> SavesWindow::selected() const {
    std::vector<int> chosen;
    for (int row = -1;;) {
        row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
        if (row < 0 || static_cast<std::size_t>(row) >= shown_.rows.size()) break;
        chosen.push_back(row);
    }
    return chosen;
}

std::wstring SavesWindow::cell_text(const SaveRow& row, int column) const {
    if (column == kSlot) return decimal(static_cast<unsigned>(row.found.slot));
    if (column == kDate) return local_time(row.found.write_time);
    if (row.unread) return column == kName ? error_box_text(row.unread->what()) : std::wstring();
    if (!row.save.readable()) return column == kName ? fault_text(row.save) : std::wstring();
    switch (column) {
        case kName:
            return win32::widen(row.save.name);
        case kUsed:
            return of_text(row.count.used, saves::kSlots);
        case kFromList:
            return of_text(row.count.held, row.count.listed);
        case kCopy:
            return copy_text(row.copy);
        default:
            return {};
    }
}

LRESULT SavesWindow::on_notify(const NMHDR& header) {
    if (header.hwndFrom != list) return 0;
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
            const auto index = static_cast<std::size_t>(info.item.iItem);
            if ((info.item.mask & LVIF_TEXT) != 0 && index < shown_.rows.size() && info.item.cchTextMax > 0) {
                const std::wstring text = cell_text(shown_.rows[index], info.item.iSubItem);
                lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
            }
            return 0;
        }
        case NM_CUSTOMDRAW:
            return on_custom_draw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
        case LVN_ITEMCHANGED:
        case LVN_ODSTATECHANGED:
            show_texts();
            return 0;
        default:
            return 0;
    }
}

// A file that is no save of this format is grey.
LRESULT SavesWindow::on_custom_draw(NMLVCUSTOMDRAW& draw) const {
    return win32::draw_grey_rows(
        draw, [this](std::size_t index) { return index < shown_.rows.size() && !shown_.rows[index].readable(); });
}

void SavesWindow::on_command(int id) {
    switch (id) {
        case IDCANCEL:
        case kCloseSaves:
            on_close();
            return;
        case kWriteCars:
        case kRemoveSavedCars:
        case kRestoreSave:
            // No command starts inside another, nor while a box is open.
            if (!IsWindowEnabled(GetDlgItem(hwnd_, id)) || host_.busy()) return;
            if (reading_) {
                waiting_command_ = id;
            } else {
                run_command(id);
            }
            return;
        default:
            return;
    }
}

void SavesWindow::run_command(int id) noexcept {
    host_.enter_busy();
    running_ = true;
    try {
        if (id == kWriteCars && shown_.listed.empty()) {
            host_.show_box(hwnd_, no_cars_message(), MB_OK | MB_ICONWARNING);
        } else {
            each_selected(id);
        }
    } catch (...) {
        host_.show_box(hwnd_, command_failure(std::current_exception(), {}).text, MB_OK | MB_ICONERROR);
    }
    running_ = false;
    // What the files hold now is read on the worker; until it is shown, the
    // rows are not written again.
    fresh_ = false;
    try {
        read_later();
    } catch (...) {
        // The next look at the files reads them again.
    }
    show_texts();
    host_.leave_busy();
}

// One command on each selected save: a refusal or failure is shown in a
// box that names the save, and the next selected save goes on.
void SavesWindow::each_selected(int id) {
    for (int index : selected()) {
        const SaveRow& row = shown_.rows[static_cast<std::size_t>(index)];
        if (!row.readable()) continue;
        const int slot = row.found.slot;
        const std::wstring name = win32::widen(row.save.name);
        try {
            if (id == kWriteCars) {
                saves::add_list_cars(row.found.path, row.save.bytes, shown_.listed);
            } else if (id == kRemoveSavedCars) {
                saves::remove_list_cars(row.found.path, row.save.bytes, shown_.listed);
            } else if (row.copy.ready()) {
                const std::wstring question = restore_question(slot, name, saves::copy_path(row.found.path), row.copy.time);
                if (host_.show_box(hwnd_, question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                    saves::restore_copy(row.found.path, row.save.bytes);
                }
            }
        } catch (const saves::SaveRefused& refused) {
            host_.show_box(hwnd_, refused_message(slot, name, refused, row.save), MB_OK | MB_ICONERROR);
        } catch (const saves::SaveChanged&) {
            host_.show_box(hwnd_, changed_message(slot, name), MB_OK | MB_ICONWARNING);
        } catch (const saves::SaveInUse&) {
            host_.show_box(hwnd_, in_use_message(slot, name), MB_OK | MB_ICONWARNING);
        } catch (const saves::CopyRefused& refused) {
            host_.show_box(hwnd_, copy_refused_message(slot, name, refused), MB_OK | MB_ICONERROR);
        } catch (const saves::CopyNotRemoved& failure) {
            host_.show_box(hwnd_, copy_not_removed_message(slot, name, failure), MB_OK | MB_ICONWARNING);
        } catch (const gamefiles::IoFailure& failure) {
            host_.show_box(hwnd_, failure_message(slot, row.found.path, failure.what()), MB_OK | MB_ICONERROR);
        }
    }
}

}  // namespace saves_window
