#pragma once
// The main window: the game folder, the nine values of a car and the
// command buttons. One instance, Form1, owned by the application's window.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "game_folder/kept_folder.h"
#include "gamefiles/carline.h"
#include "gamefiles/game_data.h"
#include "gamefiles/paths.h"
#include "list_window/car_list_window.h"
#include "list_window/list_host.h"
#include "main/folder_field.h"
#include "texts/command_failure.h"
#include "texts/text.h"
#include "win32/dpi.h"
#include "win32/layout.h"
#include "win32/tips.h"
#include "worker/game_data_worker.h"

namespace main_window {

struct ControlSpec;

class TForm1 final : public list_window::ListHost {
public:
    // Sent to the window the first time the program waits for input: what
    // the start can do without is done then.
    static constexpr UINT kStartOver = WM_APP + 3;

    // owner: the application's window, which holds the taskbar button.
    // kept: where the game folder and the language are kept for the next
    // start; the language chosen last is spoken already.
    TForm1(HINSTANCE instance, HWND owner, game_folder::KeptFolder kept);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;
    ~TForm1();

    // Shows the window in the state the program was started with.
    void show(int show_command);
    // The window, or nullptr when it could not be made; then the system's
    // error code of the part that failed.
    HWND handle() const { return hwnd_; }
    unsigned long creation_failure() const { return creation_failure_; }

    static bool register_class(HINSTANCE instance, HICON large_icon, HICON small_icon);

    // What the list window takes from the window and gives it.
    HWND window() const override { return hwnd_; }
    std::wstring game_folder() const override;
    list_window::CarInFields car_in_fields() const override;
    void take_car(const list_window::CarInFields& car) override;
    void focus_field(gamefiles::CarField field) override;
    const gamefiles::GameData& read_game() override;
    const gamefiles::GameData& game() const override { return game_; }
    // The other window is disabled while the box is open.
    int show_box(HWND owner, const std::wstring& text, UINT type) override;
    void enter_busy() override { ++busy_; }
    void leave_busy() override;
    bool busy() const override { return busy_ > 0; }

    // The controls, named after their content or numbered.
    HWND Label1{}, Label2{}, Label3{}, Label4{}, Label5{}, Label6{}, Label7{}, Label8{}, Label9{},
        Label10{}, Label11{}, Label12{}, Label13{}, Label14{};
    HWND GroupBox1{}, GroupBox2{}, GroupBox3{}, GroupBox4{}, GroupBox5{};
    HWND gtadir{};
    HWND X{}, Y{}, Z{}, angle{}, carid{}, color1{}, color2{}, alarm{}, doorlock{};
    HWND Button1{}, Button2{}, Button3{}, BitBtn1{};
    HWND from_game_button{};  // takes the place from the running game
    HWND list_button{};       // opens the list of the placed cars
    HWND nearby{};  // the car may appear even while the player is near
    HWND always{};  // the car may appear whatever the count of parked cars, in the saves
    HWND carname{};  // the model name of the vehicle ID, as the game's files give it
    HWND angledeg{};  // the heading the game gives the car, in degrees, beside the angle in radians
    HWND language_button{};  // switches to the other language

private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

    // Message handlers.
    bool on_create();
    void FormCreate();
    void on_command(int id);
    void run_command(int id) noexcept;
    void on_edit_change(int id);
    void on_game_data_read();
    void on_game_folder_found(const std::wstring& found);
    void on_dpi_changed(const win32::Dpi& dpi, const RECT& suggested);
    void on_close();
    void on_destroy();

    // Button handlers.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void take_place_from_game();
    void open_list();
    void BitBtn1Click();
    // The list window follows what a command did to the files.
    void reload_list();

    // One box for each row of the layout table, in its order.
    using Boxes = std::vector<win32::ControlBox>;
    Boxes lay_out() const;
    void place_on_screen();
    HWND create_control(const ControlSpec& spec, const RECT& rect);
    void on_start_over();
    void make_tips() noexcept;
    void add_tooltip(HWND control, const texts::Text& text);
    void place_controls();
    void add_language_commands() const;
    void mark_language_command() const;
    void speak(texts::Language spoken);
    void show_message(const wchar_t* text);
    void show_error(const std::wstring& text);
    void show_failure(const texts::FailureBox& box) noexcept;
    void show_car_name() const;
    void show_heading() const;
    void keep_if_game_folder(const gamefiles::GameFolder& folder) const;
    const gamefiles::GameData& read_game(const gamefiles::GameFolder& folder);

    HINSTANCE instance_;
    HWND owner_;
    HWND hwnd_ = nullptr;
    win32::Dpi dpi_;
    win32::Fonts fonts_;  // for dpi_
    std::optional<FolderField> folder_field_;
    win32::ControlTips tooltips_;  // owned by the window
    // The tips of the controls, to tell them anew in another language.
    struct Tip {
        HWND control;
        const texts::Text* text;
    };
    std::vector<Tip> tips_;
    // What the game of the folder field has, as read last.
    gamefiles::GameData game_;
    std::optional<worker::GameDataWorker> game_reader_;
    std::optional<list_window::CarListWindow> list_;  // from its first opening on
    // Where the folder of a command that found the game is kept.
    game_folder::KeptFolder kept_folder_;
    // The user has typed or chosen a folder: the one found at start does
    // not replace it.
    bool folder_given_ = false;
    bool filling_folder_ = false;  // the window itself sets the field's text
    unsigned long creation_failure_ = 0;
    bool created_ = false;  // all its parts were made
    // A command, a box or the picker is running: the window is not closed
    // under it, but once it is done.
    int busy_ = 0;
    bool close_requested_ = false;
};

}  // namespace main_window
