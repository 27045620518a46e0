#include "random_commands.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <random>

#include "gamefiles/commands.h"
#include "gamefiles/io_failure.h"
#include "support/add_car.h"
#include "support/game_files.h"
#include "support/game_reader.h"

namespace gamefiles_testing {
namespace {

using testing_support::ScratchFolder;

const gamefiles::CarFields kCar = {L"2488.5", L"-1666.75", L"13.5", L"1.5708", L"400", L"-1", L"-1", L"0", L"0"};

// Each file, and the commands that open it.
struct File {
    const wchar_t* path;
    const char* touched_by;
};
const File kFiles[] = {
    {testing_support::kDataListFile, "P"},
    {testing_support::kBackup, "P"},
    {testing_support::kCarList, kEveryCommand},
};

}  // namespace

std::vector<Fault> file_faults() {
    std::vector<Fault> faults;
    for (const auto& [file, touched_by] : kFiles) {
        const std::string name(file, file + wcslen(file));
        faults.push_back({name + " read-only", [file](const ScratchFolder& game) -> std::shared_ptr<void> {
                              if (!game.exists(file)) return nullptr;
                              game.set_read_only(file);
                              return std::shared_ptr<void>(nullptr, [&game, file](void*) { game.set_normal(file); });
                          },
                          ERROR_ACCESS_DENIED, touched_by});
        for (bool no_sharing : {false, true}) {
            faults.push_back({name + (no_sharing ? " held open, not to be read" : " held open"),
                              [file, no_sharing](const ScratchFolder& game) -> std::shared_ptr<void> {
                                  if (!game.exists(file)) return nullptr;
                                  return std::make_shared<testing_support::HeldOpen>(game, file, no_sharing);
                              },
                              ERROR_SHARING_VIOLATION, touched_by});
        }
    }
    return faults;
}

std::vector<HandEdit> hand_edits() {
    using testing_support::kCarList;
    using testing_support::kDataListFile;
    // Text added at the end of a file, after its last line is completed.
    auto add_to = [](const wchar_t* file, std::string text) {
        return [file, text](const ScratchFolder& game) {
            if (!game.exists(file)) return;
            const std::string content = game.read(file);
            const bool unfinished = !content.empty() && content.back() != '\n';
            game.write(file, content + (unfinished ? "\r\n" : "") + text);
        };
    };
    auto registered_as = [](std::string line) {
        return [line](const ScratchFolder& game) {
            std::string content = game.read(kDataListFile);
            const std::size_t at = content.find("IPL DATA\\MAPS\\cars.vrk");
            if (at == std::string::npos) return;
            content.replace(at, std::string_view("IPL DATA\\MAPS\\cars.vrk").size(), line);
            game.write(kDataListFile, content);
        };
    };
    return {
        {"the car list's last line end taken off",
         [](const ScratchFolder& game) {
             if (!game.exists(kCarList)) return;
             std::string content = game.read(kCarList);
             while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.pop_back();
             game.write(kCarList, content);
         }},
        {"the car list's section closed", add_to(kCarList, "end\r\n")},
        {"a section after the car list's cars", add_to(kCarList, "inst\r\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\r\nend\r\n")},
        {"a comment at the car list's end, without a line end", add_to(kCarList, "# my cars")},
        {"the registration written with a tab", registered_as("IPL\tDATA\\MAPS\\cars.vrk")},
        {"the registration written with slashes and a comma", registered_as("IPL data/maps/CARS.VRK,")},
    };
}

RunCounts run_random_commands(const ScratchFolder& game, const std::vector<Fault>& faults, unsigned seed,
                              int steps) {
    std::mt19937 random(seed);
    RunCounts counts;
    int confirmed = 0;  // cars added since the last Remove all
    const std::vector<HandEdit> edits = hand_edits();
    for (int step = 0; step < steps; ++step) {
        std::string edit = "no hand edit";
        if (random() % 4 == 0) {
            const HandEdit& chosen = edits[random() % edits.size()];
            chosen.apply(game);
            edit = chosen.name;
            const std::string broken = testing_support::broken_promises(game, confirmed);
            if (!broken.empty()) {
                ADD_FAILURE() << "the hand edit \"" << edit << "\" itself changed what the game reads: " << broken;
                return counts;
            }
        }
        const std::size_t choice = random() % (faults.size() + 1);
        const std::string fault = choice < faults.size() ? faults[choice].name : "no fault";
        const char command = "PAR"[random() % 3];
        {
            const std::shared_ptr<void> token = choice < faults.size() ? faults[choice].apply(game) : nullptr;
            // A token made with a deleter owns its undoing even where it
            // points at nothing.
            const bool applied = token.use_count() != 0;
            // Add before Prepare fails with "File not found", fault or none.
            const bool unprepared_add = command == 'A' && !game.exists(testing_support::kCarList);
            try {
                const auto outcome = command == 'P'   ? gamefiles::prepare(game.path())
                                     : command == 'A' ? gamefiles::add(game.path(), kCar)
                                                      : gamefiles::remove_all(game.path());
                EXPECT_EQ(outcome, gamefiles::Outcome::Done);
                ++counts.done;
                if (command == 'A') ++confirmed;
                if (command == 'R') confirmed = 0;
            } catch (const gamefiles::DamagedFile& damaged) {
                ADD_FAILURE() << "step " << step << ", " << command << " with " << fault << ", " << edit
                              << ": a file could not be put back (" << damaged.what() << ")";
                return counts;
            } catch (const gamefiles::IoFailure& failure) {
                ++counts.failed;
                const bool folders_own = unprepared_add && failure.code() == ERROR_FILE_NOT_FOUND;
                if (folders_own) {
                    // What the folder itself makes of the command.
                } else if (!applied) {
                    ADD_FAILURE() << "step " << step << ", " << command << " with " << fault << ", " << edit
                                  << ": failed with no fault applied (" << failure.what() << ")";
                } else if (failure.code() != faults[choice].code) {
                    ADD_FAILURE() << "step " << step << ", " << command << " with " << fault << ", " << edit
                                  << ": failed with " << failure.code() << " (" << failure.what() << "), not "
                                  << faults[choice].code;
                } else if (faults[choice].touches.find(command) == std::string::npos) {
                    ADD_FAILURE() << "step " << step << ", " << command << " with " << fault << ", " << edit
                                  << ": failed with the fault's code (" << failure.what()
                                  << "), though the fault touches no file of the command";
                }
            }
        }
        const std::string broken = testing_support::broken_promises(game, confirmed);
        if (!broken.empty()) {
            ADD_FAILURE() << "seed " << seed << ", after step " << step << " (" << command << " with " << fault
                          << ", " << edit << "): " << broken;
            return counts;
        }
    }
    return counts;
}

}  // namespace gamefiles_testing
