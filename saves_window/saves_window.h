#pragma once
// The saves window, «Сохранения игры»: one row per save the game keeps in
// the player's Documents, what it holds of the car list's cars and the room
// it leaves for them, and the commands that write the list's cars into the
// selected saves, take them out again, or put a save back as it was before
// this program wrote into it. Modeless beside its owner; closing it hides
// it. Only a command waits for the files on the window's thread: the reads
// of the saves and the look each second whether they changed run on a
// thread of the window's own, so that a drive that does not answer never
// holds the windows up.

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "saves_window/saves_host.h"
#include "saves_window/saves_read.h"
#include "win32/dpi.h"
#include "win32/latest_work.h"
#include "win32/layout.h"
#include "win32/tool_window.h"

namespace saves_window {

class SavesWindow final : public win32::ToolWindow {
public:
    // Raises WindowFailure when the window or one of its parts cannot be made.
    SavesWindow(HINSTANCE instance, SavesHost& host);
    SavesWindow(const SavesWindow&) = delete;
    SavesWindow& operator=(const SavesWindow&) = delete;
    ~SavesWindow() override;

    // Shows the window in front, and reads the saves anew.
    void show();
    // The program speaks another language: every text anew.
    void speak();

    HWND list{};
    HWND write_button{}, remove_button{}, restore_button{}, close_button{};
    HWND room_label{};  // the places left for the player's cars
    HWND game_note{};   // where the saves are, or that the game runs

private:
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) override;

    void on_create() override;
    void on_command(int id);
    LRESULT on_notify(const NMHDR& header);
    LRESULT on_custom_draw(NMLVCUSTOMDRAW& draw) const;
    void on_size() override;
    void on_timer() override;
    void on_saves_read();
    void on_dpi_changed() override;

    // Writes the list's cars into the selected saves, takes them out, or
    // puts the selected saves back as they were.
    void each_selected(int id);
    void run_command(int id) noexcept;

    // Asks the worker for everything anew, or for a look whether it changed.
    void read_later();
    void look_later();
    void show_read(SavesRead read);
    void show_texts();
    std::vector<int> selected() const;
    std::wstring cell_text(const SaveRow& row, int column) const;

    SavesHost& host_;
    win32::Fonts fonts_;
    SavesRead shown_;          // what the rows show
    std::exception_ptr unread_;  // what the last read raised, or nothing
    // Reads the saves, or looks whether they changed (nothing, then).
    std::optional<win32::LatestWork<std::optional<SavesRead>>> reader_;
    bool reading_ = false;     // asked the reader, and not yet told
    bool fresh_ = false;       // the rows show the files as they are since the last command
    bool running_ = false;     // a command runs
    // A command asked for while the worker may hold saves open: a save
    // cannot take a new file's place then, so it runs once the worker is done.
    int waiting_command_ = 0;
};

}  // namespace saves_window
