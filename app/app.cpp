// The program's entry: the application, its main window, the message loop.

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "app/application.h"
#include "main/main.h"

namespace {

// The folder picker needs COM on the window's thread.
class ComForThisThread {
public:
    ComForThisThread() : ok_(SUCCEEDED(OleInitialize(nullptr))) {}
    ComForThisThread(const ComForThisThread&) = delete;
    ComForThisThread& operator=(const ComForThisThread&) = delete;
    ~ComForThisThread() {
        if (ok_) OleUninitialize();
    }

private:
    bool ok_;
};

int start_show_command() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWNORMAL;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
    ComForThisThread com;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    app::Application application(instance);
    if (!application.ok() ||
        !main_window::TForm1::register_class(instance, application.large_icon(), application.small_icon())) {
        return 1;
    }
    main_window::TForm1 Form1(instance, application.handle());
    if (Form1.handle() == nullptr) return 1;
    application.set_main_window(Form1.handle());
    Form1.show(show_command != 0 ? show_command : start_show_command());
    return application.run();
}
