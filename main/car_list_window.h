#pragma once
// The list window, «Машины в списке»: the cars of the car list, one row
// per line of its "cars" sections, in the order of the file, and what can
// be done with them one by one. Owned by the main window, beside which it
// stays usable; closing it hides it, so that it keeps its size and place
// while the program runs. It reads the car list of the folder in the main
// window's field anew whenever that window changes the files, and when the
// files change on disk while it is shown.

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/car_list.h"
#include "main/dpi.h"
#include "main/layout.h"

namespace main_window {

class TForm1;
struct ListControlSpec;

class CarListWindow {
public:
    // Raises WindowFailure when the window or one of its parts cannot be made.
    CarListWindow(HINSTANCE instance, TForm1& form);
    CarListWindow(const CarListWindow&) = delete;
    CarListWindow& operator=(const CarListWindow&) = delete;
    ~CarListWindow();

    static bool register_class(HINSTANCE instance);

    // Shows the window, read anew, in front.
    void show();
    // Reads the car list anew, where the window is shown.
    void reload();
    HWND handle() const { return hwnd_; }

    HWND list{};
    HWND Button1{}, Button2{}, Button3{}, Button4{}, Button5{};  // Удалить, В поля, Заменить полями, Отключить/Подключить, Закрыть
    HWND Label1{}, Label2{};                                     // the count of cars, the savegame note

private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK list_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                      DWORD_PTR self);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

    // Message handlers.
    void on_create();
    void on_command(int id);
    LRESULT on_notify(const NMHDR& header);
    LRESULT on_custom_draw(NMLVCUSTOMDRAW& draw) const;
    void on_size();
    void on_timer();
    void on_dpi_changed(const Dpi& dpi, const RECT& suggested);
    void on_close();

    // Button handlers.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void run_command(int id) noexcept;

    void lay_out();
    void show_rows();
    void show_buttons();
    void select_all();
    std::vector<int> selected() const;
    // The files' sizes and times, to see that they changed.
    std::wstring files_seen() const;
    void place_first();

    HINSTANCE instance_;
    TForm1& form_;
    HWND hwnd_ = nullptr;
    Dpi dpi_;
    Fonts fonts_;
    std::wstring folder_;                 // of the list shown
    gamefiles::PlacedCars placed_;        // as shown
    std::wstring unread_;                 // why there is no list to show, or empty
    bool registered_ = false;             // the data list registers the car list
    std::wstring seen_;                   // files_seen() when it was read
    bool placed_once_ = false;
};

}  // namespace main_window
