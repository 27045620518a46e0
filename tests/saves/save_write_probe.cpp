// Writes the save named on its command line over and over, with one of the
// list's cars and without it, until it is ended. Each write leaves a line
// in the log named second, so that the test can tell what the end cut
// short: "began" before the write, "wrote" once it is done, "threw" and
// why where it failed.
#include <windows.h>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "saves/save_file.h"
#include "saves/save_folder.h"
#include "saves/save_writes.h"
#include "win32/handle.h"

namespace {

// Appended and closed at once: what an end finds written is on the disk's
// side, whatever the moment.
void note(const std::wstring& log, std::string_view line) {
    const win32::UniqueHandle file(CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::string text = std::string(line) + "\r\n";
    DWORD written = 0;
    if (file.valid()) WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const std::wstring path = argv[1];
    const std::wstring log = argv[2];
    // The car of the test's first line, as its generator.
    gamefiles::PlacedCar car;
    car.words = {"2488.5", "-1666.76", "13.5", "1.5707964", "400", "-1", "3", "1", "20", "30", "0", "0"};
    const std::vector<saves::Generator> listed{*saves::generator_of(car)};
    for (;;) {
        try {
            const std::string shown = saves::read_whole(path);
            const saves::SaveFile save = saves::read_save(shown);
            const bool holds = saves::count_cars(save, listed).held > 0;
            const auto changed = holds ? saves::with_cars_removed(save, listed) : saves::with_cars_added(save, listed);
            note(log, "began");
            saves::write_save(path, shown, changed.bytes);
            note(log, "wrote");
        } catch (const std::exception& failure) {
            note(log, std::string("threw: ") + failure.what());
        }
    }
}
