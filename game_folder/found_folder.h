#pragma once
// Where the game is: the folder that the game-folder field starts with.
// Each source is read in turn, and the first folder that holds the game
// (gta_sa.exe or gta-sa.exe) is taken; a source that is missing, empty,
// too long, of another type or names no such folder is passed over.

#include <string>

#include "game_folder/kept_folder.h"

namespace game_folder {

// The kept folder where it still holds the game, else the first game found
// (installed_game_folder); empty where there is none.
std::wstring start_folder(const KeptFolder& kept);

// A running game's folder; then the installer's ExePath, in HKLM and in
// HKCU; then Steam's uninstall entry; then the multiplayer client's path
// to the game. Empty where none holds the game.
std::wstring installed_game_folder();

}  // namespace game_folder
