#pragma once
// A long, seeded run of commands on a game folder with faults between them,
// checking after each command what must always hold of the folder.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace gamefiles_testing {

// Something that makes commands fail while it lasts: applied before a
// command, undone when the returned token goes (an empty token, one that
// owns nothing: nothing applied). A command that fails while it lasts
// fails with its code and no other, and only where it is one of the
// commands the fault can touch: those that open the fault's file.
struct Fault {
    std::string name;
    std::function<std::shared_ptr<void>(const testing_support::ScratchFolder&)> apply;
    unsigned long code;
    // The commands, by their letters (P Prepare, A Add, R Remove all).
    std::string touches;
};

// Every command: each writes the car list, and so each is touched by a
// fault of the car list or of the whole drive.
inline constexpr const char* kEveryCommand = "PAR";

// The faults every machine can make: each of the three files read-only,
// held open by another program that lets others read it, and held open
// without letting others read it. The data list and its backup are only
// Prepare's; the car list is every command's.
std::vector<Fault> file_faults();

// Edits that a player may make by hand between two commands, each of them
// keeping the cars the game makes and the registration of the car list:
// line ends taken off, sections closed, sections and comments added, the
// registration written another way.
struct HandEdit {
    std::string name;
    std::function<void(const testing_support::ScratchFolder&)> apply;
};
std::vector<HandEdit> hand_edits();

// What a run saw, so that a test can tell that it tried both ways.
struct RunCounts {
    int done = 0;
    int failed = 0;
};

// Runs `steps` commands (Prepare, Add or Remove all, chosen at random),
// each with a fault chosen at random from `faults` or none, and now and
// then after a hand edit, on a laid-out game folder; adds a test failure at
// the first step after which a promise of the folder is broken, or a file
// could not be put back, and at every command that fails where no fault
// was applied, with a code other than the fault's, or with the fault's
// code where the fault touches none of the command's files.
RunCounts run_random_commands(const testing_support::ScratchFolder& game, const std::vector<Fault>& faults,
                              unsigned seed, int steps);

}  // namespace gamefiles_testing
