#include "worker/game_data_worker.h"

#include <utility>

#include "game_folder/found_folder.h"

namespace worker {

GameDataWorker::GameDataWorker(HWND window, UINT message) : work_(window, message) {}

void GameDataWorker::read(std::wstring folder) {
    searching_.reset();
    // A read that nobody waits for any more, because the window closes or
    // asks for another folder, is given up between two files. What cannot
    // be read leaves the unmodified game's ranges.
    work_.ask([folder = std::move(folder)](const std::function<bool()>& given_up) {
        GameWork done;
        try {
            done.game = gamefiles::GameData::of_folder(folder, given_up);
        } catch (const gamefiles::ReadStopped&) {
            throw;
        } catch (...) {
            done.game = gamefiles::GameData();
        }
        return done;
    });
}

void GameDataWorker::discard() {
    work_.drop();
    if (searching_) find(*searching_);
}

std::optional<GameWork> GameDataWorker::take() {
    std::optional<win32::WorkDone<GameWork>> done = work_.take();
    // Nothing the work raises passes beyond it: a search that failed found
    // nothing.
    if (!done) return std::nullopt;
    if (searching_) {
        searching_.reset();
        if (!done->result) return GameWork{std::wstring(), std::nullopt};
    }
    if (!done->result) return std::nullopt;
    return std::move(*done->result);
}

void GameDataWorker::find(game_folder::KeptFolder kept) {
    searching_ = kept;
    // What cannot be read is passed over: nothing is found there.
    work_.ask([kept = std::move(kept)](const std::function<bool()>&) {
        return GameWork{game_folder::start_folder(kept), std::nullopt};
    });
}

}  // namespace worker
