#pragma once
// What the saves window needs of the window that opens it: where it stands,
// the game folder whose car list it carries into the saves, and its boxes
// and its busy state, which wait for the saves window's commands.

#include <windows.h>

#include <string>

namespace saves_window {

class SavesHost {
public:
    // The window that owns the saves window; it opens beside it.
    virtual HWND window() const = 0;
    virtual std::wstring game_folder() const = 0;
    // A box owned by `owner`; the host's windows wait while it is open. Its answer.
    virtual int show_box(HWND owner, const std::wstring& text, UINT type) = 0;
    // A command of the saves window runs: the host is not closed under it.
    virtual void enter_busy() = 0;
    virtual void leave_busy() = 0;
    // A command or a box of any of the program's windows is running: no
    // command starts inside it.
    virtual bool busy() const = 0;

protected:
    ~SavesHost() = default;
};

}  // namespace saves_window
