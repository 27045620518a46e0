#pragma once
// The window's commands on one save: read as it was shown, changed, written
// as one step. Each raises SaveRefused (nothing written), SaveChanged (the
// game saved meanwhile: nothing written), SaveInUse (the game is saving:
// nothing written) or IoFailure.

#include <string>
#include <vector>

#include "saves/save_file.h"

namespace saves {

// Adds the list's cars the save does not hold yet, and gives those it
// holds their lines' «Всегда»; how many it added or changed.
int add_list_cars(const std::wstring& path, const std::string& shown, const std::vector<Generator>& listed);
// Removes the saved generators that are the list's cars; how many.
int remove_list_cars(const std::wstring& path, const std::string& shown, const std::vector<Generator>& listed);

}  // namespace saves
