#pragma once
// The map window, «Карта»: San Andreas as the game's radar draws it, read
// from the game's own files on a thread of its own (a read that fails says
// why, and is tried again when the map is next opened), with a mark for
// each car of the list (the selected ones, and those another car blocks,
// marked otherwise) and for the player where the running game can be
// read. The wheel zooms about the pointer, dragging pans, and the keyboard
// does both; a double click, or Enter, puts the point's X and Y into the
// car's fields. Owned by the list window; closing it hides it, so that it
// keeps its place and zoom while the program runs.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_window/map_host.h"
#include "map_window/map_pictures.h"
#include "texts/text.h"
#include "win32/dpi.h"
#include "win32/latest_work.h"
#include "win32/layout.h"
#include "win32/tips.h"
#include "win32/tool_window.h"

namespace map_window {

inline constexpr wchar_t kMapClass[] = L"ParquellMap";
// The status line's control ID: the world's X and Y under the pointer,
// and how many tiles came from the game.
inline constexpr int kMapStatus = 301;

class MapWindow final : public win32::ToolWindow {
public:
    // Raises WindowFailure when the window or one of its parts cannot be made.
    MapWindow(HINSTANCE instance, MapHost& host);
    MapWindow(const MapWindow&) = delete;
    MapWindow& operator=(const MapWindow&) = delete;
    ~MapWindow() override;

    // Shows the window in front, reading the map where the game folder is
    // not the one read.
    void show();
    // The host's cars, or their selection, have changed.
    void cars_changed();
    // The program speaks another language: every text anew.
    void speak();

    struct Pictures;  // the map as bitmaps
    struct Canvas;    // what a paint draws in

private:
    // The window's controls, laid out by their anchors.
    static const win32::AnchoredControl<MapWindow, texts::Text> kControls[1];

    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) override;

    // Message handlers.
    void on_create() override;
    void on_paint();
    void paint_map(const RECT& dirty);
    void paint_marks(const RECT& dirty);
    void on_size();
    void on_map_read();
    void show_map_state();
    void on_mouse_move(POINT at);
    void on_button_down(POINT at);
    void on_button_up(POINT at);
    void on_wheel(POINT screen, int delta);
    void on_key(WPARAM key);
    void on_timer() override;
    void on_dpi_changed() override;
    void on_close() override;

    RECT view() const;  // the client area above the status line
    void fit_whole_map();
    void zoom_about(POINT at, int steps);
    void pan(double dx, double dy);
    void keep_in_view();
    radar::Point world_at(POINT at) const;
    POINT client_of(radar::Point world) const;
    // The car whose mark is at the point, or -1.
    int car_at(POINT at) const;
    void show_tip(int car);
    void show_status(POINT at);

    MapHost& host_;
    HWND status_ = nullptr;
    std::optional<win32::TrackedTip> tip_;
    win32::Fonts fonts_;
    // Reads the map of the game folder on a thread of its own.
    std::optional<win32::LatestWork<MapPictures>> reader_;
    std::unique_ptr<Pictures> pictures_;
    std::unique_ptr<Canvas> canvas_;
    std::wstring folder_;  // of the map read or being read
    enum class MapState { Unread, Reading, Read, Failed };
    MapState read_ = MapState::Unread;
    std::exception_ptr failure_;  // why the map could not be read
    std::vector<MapCar> cars_;
    std::optional<radar::Point> player_;
    std::optional<radar::Point> point_;  // the place chosen last
    // The view: the map's pixel (of its largest picture) at the client's
    // corner, and the screen's pixels per map pixel.
    double origin_x_ = 0, origin_y_ = 0, scale_ = 1;
    int side_ = 1536;  // of the largest picture, or of the game's map before it is read
    // The whole map in view, as it opens: it stays so when the window's size
    // changes, until it is zoomed or panned.
    bool fitted_ = true;
    int wheel_rest_ = 0;  // of the wheel's turn, less than a notch
    bool dragging_ = false;
    bool pressed_ = false;
    POINT pressed_at_{};
    POINT last_drag_{};
};

}  // namespace map_window
