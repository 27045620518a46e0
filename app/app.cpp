// The program's entry: the application, its main window, the message loop.

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <utility>

#include "app/application.h"
#include "game_folder/kept_folder.h"
#include "main/main.h"
#include "texts/texts.h"

namespace {

int start_show_command() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWNORMAL;
}

// A program that cannot open its window says so before it ends.
int fail_to_start(unsigned long code) {
    MessageBoxW(nullptr, texts::startup_failure_message(code).c_str(), texts::kApplicationTitle(),
                MB_OK | MB_ICONERROR);
    return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    // Buttons, edits, labels; the tooltip; the list of the placed cars.
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);

    // The language the user chose last, or else that of the Windows display.
    game_folder::KeptFolder kept = game_folder::KeptFolder::of_this_program();
    const std::optional<std::wstring> mark = kept.read_language();
    texts::set_language(texts::language_of_mark(mark.value_or(L"")).value_or(texts::display_language()));

    app::Application application(instance);
    if (!application.ok()) return fail_to_start(application.creation_failure());
    if (!main_window::TForm1::register_class(instance, application.large_icon(), application.small_icon())) {
        return fail_to_start(GetLastError());
    }
    main_window::TForm1 Form1(instance, application.handle(), std::move(kept));
    if (Form1.handle() == nullptr) return fail_to_start(Form1.creation_failure());
    application.set_main_window(Form1.handle());
    Form1.show(show_command != 0 ? show_command : start_show_command());
    return application.run();
}
