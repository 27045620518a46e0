#pragma once
// Reads the game folder's files the way the game does when a new game
// starts, to tell what the game would make of them.

#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_folder.h"

namespace testing_support {

// How many lines of the data list register the car list file: IPL lines
// whose path is the car list's, as the game's loader and Windows take it.
int car_list_registrations(std::string_view data_list);

// Whether the data list's last line, without its line end, is the start of
// a line that Prepare writes: what a write cut short leaves.
bool ends_in_partial_line_of_ours(std::string_view data_list);

// How many parked cars the game creates from a car list file. The game
// reads a line of at most 511 characters; the rest of a longer one is read
// as the next line. A section begins with a line that starts with its name
// and ends with one that starts with "end". A line counts inside a "cars"
// section when, with commas, control bytes and bytes from 0x80 on read as
// spaces, it holds exactly twelve numbers: four decimals and then eight
// whole numbers. A NUL byte ends the text of its line.
int parked_cars(std::string_view car_list);
// The values of those cars, in the order the game makes them, each car's
// twelve numbers joined by single spaces.
std::vector<std::string> parked_car_values(std::string_view car_list);

// The generators the game's text loader sets up of those cars, in order,
// each as the numbers it keeps joined by single spaces: X, Y and Z in
// steps of 1/8 m, the heading byte, the model, the two colours as bytes,
// the high-priority and ignore-the-parked-car-limit bits, the alarm and
// door-lock chances, the two delays. The loader passes the line's flags on
// as flags & 1 and flags & 2, and the generator's setup stores each into a
// field of one bit, which keeps bit 0 of the value: flags & 2 always
// leaves the second bit clear.
std::vector<std::string> parked_car_generators(std::string_view car_list);

// What must hold of a game folder after any command, failed or not: the
// data list registers the car list at most once, and never while the car
// list is missing; it never ends in a partial line of ours; and the car
// list holds as many cars as the game would read as Adds were confirmed
// since the last Remove all. Empty when all hold, else what does not.
std::string broken_promises(const ScratchFolder& game, int confirmed_cars);

}  // namespace testing_support
