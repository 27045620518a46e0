#pragma once
// The list window, «Машины в списке»: the cars of the car list, one row
// per line of its "cars" sections, in the order of the file, and what can
// be done with them one by one. Owned by the main window, beside which it
// stays usable; closing it hides it, so that it keeps its size and place
// while the program runs. It reads the car list of the folder in the main
// window's field anew whenever that window changes the files, when another
// folder is typed, and when the files change on disk while it is shown.
// Only a command waits for the files on the window's thread: the other
// reads and the look at the files run on a thread of the window's own, so
// that a drive that does not answer never holds the windows up. Each row
// says whether the game will make its car, and if not, why
// (gamefiles::appearance_reasons), from the collision radii of the game's
// vehicles: those are read on a second thread, when the folder shown
// changes and when its data lists or archives change on disk.

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "archives/vehicle_collision.h"
#include "gamefiles/appearance.h"
#include "gamefiles/car_list.h"
#include "gamefiles/list_read.h"
#include "list_window/list_host.h"
#include "map_window/map_host.h"
#include "win32/dpi.h"
#include "win32/latest_work.h"
#include "win32/layout.h"
#include "win32/tips.h"
#include "win32/tool_window.h"

namespace saves_window {
class SavesWindow;
}
namespace map_window {
class MapWindow;
}

namespace list_window {

class SavesHostOfList;

// The map shows the list's cars, and its clicks select them and fill the fields.
class CarListWindow final : public win32::ToolWindow, public map_window::MapHost {
public:
    // Raises WindowFailure when the window or one of its parts cannot be made.
    CarListWindow(HINSTANCE instance, ListHost& host);
    CarListWindow(const CarListWindow&) = delete;
    CarListWindow& operator=(const CarListWindow&) = delete;
    ~CarListWindow() override;

    // Shows the window in front, and reads the list anew.
    void show();
    // Reads the car list anew at once, where the window is shown: the end
    // of a command, which has waited for the files already.
    void reload();
    // The folder in the host's field has changed: its list is read.
    void folder_changed();
    // The names of the game have been read anew.
    void names_changed();
    // The program speaks another language: every text anew, in this window
    // and those it opened.
    void speak();

    HWND list{};
    HWND remove_button{}, to_fields_button{}, replace_button{}, switch_button{}, close_button{};
    HWND count_label{};     // how many cars the game makes of the list
    HWND savegame_note{};   // a save keeps the list it was made with
    HWND saves_button{};    // opens the saves window
    HWND map_button{};      // opens the map
    HWND always_button{};   // ticks or unticks «Всегда» of the selected rows

    // What the map window takes from the list window and gives it.
    HWND window() const override { return hwnd_; }
    std::wstring game_folder() const override { return host_.game_folder(); }
    std::vector<map_window::MapCar> map_cars() const override;
    void select_car(std::size_t row) override;
    void place_at(radar::Point world) override;

private:
    static LRESULT CALLBACK list_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                      DWORD_PTR self);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) override;

    // Message handlers.
    void on_create() override;
    void on_command(int id);
    LRESULT on_notify(const NMHDR& header);
    LRESULT on_custom_draw(NMLVCUSTOMDRAW& draw) const;
    void on_size() override;
    void on_timer() override;
    void on_close() override;
    void on_list_read();
    void on_radii_read();
    void on_dpi_changed() override;
    void on_list_mouse(UINT message, LPARAM lparam);

    // Button handlers.
    void remove_cars();
    void to_fields();
    void replace_car();
    void switch_in_game();
    void switch_always();
    void open_saves();
    void run_command(int id) noexcept;
    bool run_waiting_command();
    void show_failure(const std::exception_ptr& failure, int id) noexcept;

    void show_rows();
    void show_buttons();
    void select_all();
    std::vector<int> selected() const;
    // Asks the worker for the list of the host's folder, or for a look
    // whether the files of the list shown changed.
    void read_later();
    void look_later();
    // Asks the second worker for the collisions of the host's folder, read
    // anew where its files changed since those shown were read.
    void radii_later();
    void show_list(gamefiles::ListRead read);
    // Why each row's car may not appear, from the list, the radii and the game.
    void find_reasons();
    // The reasons of the row under the pointer in its tip; none at -1.
    void show_row_tip(int row);
    // The selected rows the game reads a car of, and whether all of them have «Всегда».
    std::vector<int> selected_cars() const;
    bool all_always(const std::vector<int>& rows) const;
    void open_map();
    void map_follows();

    ListHost& host_;
    win32::Fonts fonts_;
    std::wstring folder_;                 // of the list shown
    gamefiles::PlacedCars placed_;        // as shown
    std::size_t generators_ = 0;          // the cars the game makes of them
    bool no_game_ = false;                // the folder holds no game: there is no list to show
    std::exception_ptr unread_;           // why the list could not be read, or nothing
    bool registered_ = false;             // the data list registers the car list
    gamefiles::FilesSeen seen_;           // when it was read
    std::unique_ptr<SavesHostOfList> saves_host_;
    std::unique_ptr<saves_window::SavesWindow> saves_;  // made when first opened
    std::unique_ptr<map_window::MapWindow> map_;  // from its first opening on
    // Reads the list, or looks whether its files changed (nothing, then).
    std::optional<win32::LatestWork<std::optional<gamefiles::ListRead>>> reader_;
    bool reading_ = false;                // asked the reader, and not yet told
    // A command that changes the files, asked for while the reader may
    // hold them open: a file cannot take a new one's place then, so it runs
    // once the reader is done.
    int waiting_command_ = 0;
    // Reads the collisions of the game's vehicles (nothing: they have not
    // changed), and what those shown were read from.
    std::optional<win32::LatestWork<std::optional<archives::CollisionsRead>>> radii_reader_;
    bool radii_reading_ = false;
    archives::CollisionSources radii_seen_;
    // The collisions of the folder shown; nothing until they are read.
    std::optional<archives::VehicleCollisions> collisions_;
    // Of each row: its car's collision, and why the game may not make it.
    std::vector<gamefiles::CarBounds> bounds_;
    std::vector<std::vector<gamefiles::Reason>> reasons_;
    std::optional<win32::TrackedTip> row_tip_;
    bool tracking_leave_ = false;         // asked to be told when the pointer leaves the list
    win32::ControlTips tips_;             // of the buttons
};

}  // namespace list_window
