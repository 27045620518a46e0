// Writes the save named on its command line over and over, with one of the
// list's cars and without it, until it is ended.
#include <windows.h>

#include <string>
#include <vector>

#include "saves/save_file.h"
#include "saves/save_folder.h"
#include "saves/save_writes.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const std::wstring path = argv[1];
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
            saves::write_save(path, shown, changed.bytes);
        } catch (...) {
            // A step refused by another program's hold on the file: again.
        }
    }
}
