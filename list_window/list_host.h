#pragma once
// What the list window needs of the window that opens it: the game folder
// and the car of its fields, the game as read, and its boxes and its
// closing, which wait for the list window's commands.

#include <windows.h>

#include <string>

#include "gamefiles/carline.h"
#include "gamefiles/game_data.h"

namespace list_window {

// The nine values of the fields and the ticks of «Вблизи» and «Всегда».
struct CarInFields {
    gamefiles::CarFields fields;
    bool nearby = false;
    bool always = false;
};

class ListHost {
public:
    // The window that owns the list window; it opens beside it.
    virtual HWND window() const = 0;
    virtual std::wstring game_folder() const = 0;
    virtual CarInFields car_in_fields() const = 0;
    // The car's values into the fields, and the focus there.
    virtual void take_car(const CarInFields& car) = 0;
    // A field whose value a command refused, to mend it.
    virtual void focus_field(gamefiles::CarField field) = 0;
    // What the game has, read anew as Add reads it, and as read last.
    virtual const gamefiles::GameData& read_game() = 0;
    virtual const gamefiles::GameData& game() const = 0;
    // A box owned by `owner`; the host's windows wait while it is open. Its answer.
    virtual int show_box(HWND owner, const std::wstring& text, UINT type) = 0;
    // A command of the list window runs: the host is not closed under it,
    // but once it is done.
    virtual void enter_busy() = 0;
    virtual void leave_busy() = 0;
    // A command or a box of any of the program's windows is running: no
    // command starts inside it.
    virtual bool busy() const = 0;

protected:
    ~ListHost() = default;
};

}  // namespace list_window
