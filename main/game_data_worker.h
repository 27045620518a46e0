#pragma once
// Reads what the chosen game has (gamefiles::GameData) on a thread of its
// own, so that a slow or hanging drive never holds up the window. The
// window asks with read(); the worker posts it a message when the result
// of its latest request is ready, and take() hands the result over. The
// result of a request that a later one replaced is never handed over. The
// thread has ended before the worker is gone.

#include <windows.h>

#include <optional>
#include <string>

#include "gamefiles/game_data.h"
#include "main/gdi.h"

namespace main_window {

class GameDataWorker {
public:
    // Starts the thread. Raises WindowFailure when it cannot be started.
    GameDataWorker(HWND window, UINT message);
    GameDataWorker(const GameDataWorker&) = delete;
    GameDataWorker& operator=(const GameDataWorker&) = delete;
    // Waits for the thread's end; a read that hangs is cancelled.
    ~GameDataWorker();

    // Reads the game of that folder: what its files say where the folder
    // holds the game, the unmodified game's ranges where it does not.
    void read(std::wstring folder);
    // What is being read now, or was read and not yet taken, is not handed
    // over: the window has read the game itself since. A request not yet
    // taken up still is.
    void discard();
    // The result of the latest request, once; nothing before it is ready.
    std::optional<gamefiles::GameData> take();

private:
    static DWORD WINAPI thread_main(void* worker) noexcept;
    void run() noexcept;

    class Lock;

    HWND window_;
    UINT message_;
    SRWLOCK lock_ = SRWLOCK_INIT;
    UniqueHandle wake_;    // set when there is a request, or the end
    UniqueHandle thread_;
    // Guarded by lock_:
    std::optional<std::wstring> request_;      // not yet taken up by the thread
    unsigned long long requested_ = 0;         // the number of the latest request
    std::optional<gamefiles::GameData> result_;  // of the latest request
    bool ending_ = false;
};

}  // namespace main_window
