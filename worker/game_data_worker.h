#pragma once
// Reads what the chosen game has (gamefiles::GameData) on a thread of its
// own (win32::LatestWork), so that a slow or hanging drive never holds up
// the window. The window asks with read(); the worker posts it a message
// when the latest request is done, and take() hands the result over. The
// result of a request that a later one replaced is never handed over.
//
// At start the same thread looks for the game folder (find(), which the
// window calls once it waits for the user's input): the kept folder, the
// running game, the registry. A read asked for meanwhile (the user typed a
// folder) takes its place: the folder typed is the one the field keeps.

#include <windows.h>

#include <optional>
#include <string>

#include "game_folder/kept_folder.h"
#include "gamefiles/game_data.h"
#include "win32/latest_work.h"

namespace worker {

// What the worker's latest request came to.
struct GameWork {
    // The folder found by find(): empty where none holds the game.
    std::optional<std::wstring> found;
    // What the game of the folder read() was given has: its files read
    // where the folder holds the game, the unmodified game's ranges where
    // it does not or they cannot be read.
    std::optional<gamefiles::GameData> game;
};

class GameDataWorker {
public:
    // Starts the thread; `message` says that a request is done. Raises
    // WindowFailure when it cannot be started.
    GameDataWorker(HWND window, UINT message);

    void read(std::wstring folder);
    // Nothing asked for so far is handed over: the window has read the game
    // itself since. A search not yet done is asked for again.
    void discard();
    // The result of the latest request, once; nothing before it is done.
    std::optional<GameWork> take();

    // Looks for the game folder (game_folder::start_folder).
    void find(game_folder::KeptFolder kept);

private:
    win32::LatestWork<GameWork> work_;
    std::optional<game_folder::KeptFolder> searching_;  // find() asked, and its folder not yet taken
};

}  // namespace worker
