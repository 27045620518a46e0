#include "win32/latest_work.h"

#include "win32/window_failure.h"

namespace win32 {

using Lock = ExclusiveLock;

// What the owner and the thread share; the thread keeps it for as long as
// it runs, so that the owner may go first.
struct WorkThread::Shared {
    HWND window = nullptr;
    UINT message = 0;
    UniqueHandle wake;  // set when there is work, or the end
    SRWLOCK lock = SRWLOCK_INIT;
    // Guarded by lock:
    Piece pending;                 // not yet begun, where there is one
    unsigned long long asked = 0;  // the number of the latest piece asked for
    std::shared_ptr<void> done;    // of the latest piece
    bool ending = false;
};

WorkThread::WorkThread(HWND window, UINT message) : shared_(std::make_shared<Shared>()) {
    shared_->window = window;
    shared_->message = message;
    shared_->wake = UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (shared_->wake.get() == nullptr) throw WindowFailure(GetLastError());
    auto* own = new std::shared_ptr<Shared>(shared_);
    thread_ = UniqueHandle(CreateThread(nullptr, 0, thread_main, own, 0, nullptr));
    if (thread_.get() == nullptr) {
        const DWORD code = GetLastError();
        delete own;
        throw WindowFailure(code);
    }
}

// A thread that does not end at once has its read cancelled where the
// system can, and after kWorkEndingWait is left to end on its own, or with
// the process.
WorkThread::~WorkThread() {
    {
        Lock lock(shared_->lock);
        shared_->ending = true;
        shared_->pending = nullptr;
        shared_->done.reset();
    }
    SetEvent(shared_->wake.get());
    if (WaitForSingleObject(thread_.get(), 0) != WAIT_TIMEOUT) return;
    CancelSynchronousIo(thread_.get());
    WaitForSingleObject(thread_.get(), kWorkEndingWait);
}

void WorkThread::ask(Piece piece) {
    {
        Lock lock(shared_->lock);
        shared_->pending = std::move(piece);
        ++shared_->asked;
        shared_->done.reset();
    }
    SetEvent(shared_->wake.get());
}

void WorkThread::drop() {
    Lock lock(shared_->lock);
    shared_->pending = nullptr;
    ++shared_->asked;
    shared_->done.reset();
}

std::shared_ptr<void> WorkThread::take() {
    Lock lock(shared_->lock);
    return std::exchange(shared_->done, nullptr);
}

DWORD WINAPI WorkThread::thread_main(void* parameter) noexcept {
    const std::unique_ptr<std::shared_ptr<Shared>> own(static_cast<std::shared_ptr<Shared>*>(parameter));
    run(**own);
    return 0;
}

void WorkThread::run(Shared& shared) noexcept {
    for (;;) {
        WaitForSingleObject(shared.wake.get(), INFINITE);
        Piece piece;
        unsigned long long number = 0;
        {
            Lock lock(shared.lock);
            if (shared.ending) return;
            if (!shared.pending) continue;
            piece = std::exchange(shared.pending, nullptr);
            number = shared.asked;
        }
        const std::function<bool()> given_up = [&shared, number] {
            Lock lock(shared.lock);
            return shared.ending || number != shared.asked;
        };
        // The piece keeps what its work raises; no memory for its box is
        // the one thing it cannot keep, and then nothing is handed over.
        std::shared_ptr<void> done;
        try {
            done = piece(given_up);
        } catch (...) {
            continue;
        }
        {
            Lock lock(shared.lock);
            if (shared.ending) return;
            if (number != shared.asked) continue;  // a later piece is waiting
            shared.done = std::move(done);
        }
        PostMessageW(shared.window, shared.message, 0, 0);
    }
}

}  // namespace win32
