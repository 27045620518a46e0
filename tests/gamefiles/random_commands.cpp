#include "random_commands.h"

#include <gtest/gtest.h>

#include <random>

#include "gamefiles/commands.h"
#include "gamefiles/io_failure.h"
#include "support/game_files.h"
#include "support/game_reader.h"

namespace gamefiles_testing {
namespace {

using testing_support::ScratchFolder;

const gamefiles::CarFields kCar = {L"2488.5", L"-1666.75", L"13.5", L"1.5708", L"400", L"-1", L"-1", L"0", L"0"};

const wchar_t* const kFiles[] = {testing_support::kDataListFile, testing_support::kBackup, testing_support::kCarList};

}  // namespace

std::vector<Fault> file_faults() {
    std::vector<Fault> faults;
    for (const wchar_t* file : kFiles) {
        const std::string name(file, file + wcslen(file));
        faults.push_back({name + " read-only", [file](const ScratchFolder& game) -> std::shared_ptr<void> {
                              if (!game.exists(file)) return nullptr;
                              game.set_read_only(file);
                              return std::shared_ptr<void>(nullptr, [&game, file](void*) { game.set_normal(file); });
                          }});
        for (bool no_sharing : {false, true}) {
            faults.push_back({name + (no_sharing ? " held open, not to be read" : " held open"),
                              [file, no_sharing](const ScratchFolder& game) -> std::shared_ptr<void> {
                                  if (!game.exists(file)) return nullptr;
                                  return std::make_shared<testing_support::HeldOpen>(game, file, no_sharing);
                              }});
        }
    }
    return faults;
}

RunCounts run_random_commands(const ScratchFolder& game, const std::vector<Fault>& faults, unsigned seed,
                              int steps) {
    std::mt19937 random(seed);
    RunCounts counts;
    int confirmed = 0;  // cars added since the last Remove all
    for (int step = 0; step < steps; ++step) {
        const std::size_t choice = random() % (faults.size() + 1);
        const std::string fault = choice < faults.size() ? faults[choice].name : "no fault";
        const char command = "PAR"[random() % 3];
        {
            const auto token = choice < faults.size() ? faults[choice].apply(game) : nullptr;
            try {
                const auto outcome = command == 'P'   ? gamefiles::prepare(game.path())
                                     : command == 'A' ? gamefiles::add(game.path(), kCar)
                                                      : gamefiles::remove_all(game.path());
                EXPECT_EQ(outcome, gamefiles::Outcome::Done);
                ++counts.done;
                if (command == 'A') ++confirmed;
                if (command == 'R') confirmed = 0;
            } catch (const gamefiles::DamagedFile& damaged) {
                ADD_FAILURE() << "step " << step << ", " << command << " with " << fault
                              << ": a file could not be put back (" << damaged.what() << ")";
                return counts;
            } catch (const gamefiles::IoFailure&) {
                ++counts.failed;
            }
        }
        const std::string broken = testing_support::broken_promises(game, confirmed);
        if (!broken.empty()) {
            ADD_FAILURE() << "seed " << seed << ", after step " << step << " (" << command << " with " << fault
                          << "): " << broken;
            return counts;
        }
    }
    return counts;
}

}  // namespace gamefiles_testing
