#pragma once
// Reads the game folder's files the way the game does when a new game
// starts, to tell what the game would make of them.

#include <string>
#include <string_view>

namespace testing_support {

// How many lines of the data list register the car list file.
int car_list_registrations(std::string_view data_list);

// How many parked cars the game creates from a car list file. A line counts
// inside a "cars" section ("end" closes it) when, with commas and control
// bytes read as spaces, it holds exactly twelve numbers: four decimals and
// then eight whole numbers.
int parked_cars(std::string_view car_list);

}  // namespace testing_support
