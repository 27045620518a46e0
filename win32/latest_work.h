#pragma once
// Work that would keep a window's thread waiting for a disk, done on a
// thread of its own instead: one piece at a time, the latest asked for.
// When a piece is done the window gets a message and takes the result, or
// what the piece raised. The result of a piece that a later one replaced
// is never handed over.
//
// A drive that does not answer may hold a piece for as long as it likes,
// so the owner does not wait for it when it goes: the thread is told to
// end, its read is cancelled where the system can, and after a moment it
// is left to end on its own, or with the process. Everything it uses is
// its own (the work, its state), nothing of the window's.

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "win32/handle.h"
#include "win32/window_failure.h"

namespace win32 {

// Holds an SRW lock exclusively while it lasts.
class ExclusiveLock {
public:
    explicit ExclusiveLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    ~ExclusiveLock() { ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK& lock_;
};

// How long a closing owner waits for its thread to end: one that has not
// ended by then waits for a drive.
inline constexpr DWORD kWorkEndingWait = 1000;

template <typename State, void (*Run)(State&) noexcept>
DWORD WINAPI run_keeping(void* parameter) noexcept {
    const std::unique_ptr<std::shared_ptr<State>> own(static_cast<std::shared_ptr<State>*>(parameter));
    Run(**own);
    return 0;
}

// Starts a thread that runs Run(state) and keeps the state, shared with its
// owner, for as long as it runs, so that the owner may go first. Raises
// WindowFailure when it cannot be started.
template <typename State, void (*Run)(State&) noexcept>
UniqueHandle start_keeping(const std::shared_ptr<State>& state) {
    auto* own = new std::shared_ptr<State>(state);
    UniqueHandle thread(CreateThread(nullptr, 0, run_keeping<State, Run>, own, 0, nullptr));
    if (thread.get() == nullptr) {
        const DWORD code = GetLastError();
        delete own;
        throw WindowFailure(code);
    }
    return thread;
}

// The owner of a thread that has been told to end goes: a thread that does
// not end at once has its read cancelled where the system can, and after
// kWorkEndingWait is left to end on its own, or with the process.
inline void let_go(HANDLE thread) {
    if (WaitForSingleObject(thread, 0) != WAIT_TIMEOUT) return;
    CancelSynchronousIo(thread);
    WaitForSingleObject(thread, kWorkEndingWait);
}

// What a piece of work came to: its result, or what it raised.
template <typename Result>
struct WorkDone {
    std::optional<Result> result;  // nothing where the work raised
    std::exception_ptr failure;    // what it raised, where it did
};

template <typename Result>
class LatestWork {
public:
    // Runs on the thread; `given_up()` says that nobody wants its result any
    // more, for work of many steps to stop between two. What it raises is
    // handed over in place of a result, unless it was given up.
    using Work = std::function<Result(const std::function<bool()>& given_up)>;
    using Done = WorkDone<Result>;

    // Starts the thread; `message` tells `window` that a result is ready.
    // Raises WindowFailure when the thread cannot be started.
    LatestWork(HWND window, UINT message) : shared_(std::make_shared<Shared>()) {
        shared_->window = window;
        shared_->message = message;
        shared_->wake = UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        if (shared_->wake.get() == nullptr) throw WindowFailure(GetLastError());
        thread_ = start_keeping<Shared, run>(shared_);
    }
    LatestWork(const LatestWork&) = delete;
    LatestWork& operator=(const LatestWork&) = delete;

    ~LatestWork() {
        {
            Lock lock(shared_->lock);
            shared_->ending = true;
            shared_->pending.reset();
            shared_->result.reset();
        }
        SetEvent(shared_->wake.get());
        let_go(thread_.get());
    }

    // The work to do next, in place of any not yet begun; the result of
    // work asked for before is not handed over.
    void ask(Work work) {
        {
            Lock lock(shared_->lock);
            shared_->pending = std::move(work);
            ++shared_->asked;
            shared_->result.reset();
        }
        SetEvent(shared_->wake.get());
    }
    // No result of the work asked for so far is handed over.
    void drop() {
        Lock lock(shared_->lock);
        shared_->pending.reset();
        ++shared_->asked;
        shared_->result.reset();
    }
    // What the latest work came to, once; nothing before it is done.
    std::optional<Done> take() {
        Lock lock(shared_->lock);
        return std::exchange(shared_->result, std::nullopt);
    }

private:
    using Lock = ExclusiveLock;

    // What the owner and the thread share; the thread keeps it for as long
    // as it runs.
    struct Shared {
        HWND window = nullptr;
        UINT message = 0;
        UniqueHandle wake;  // set when there is work, or the end
        SRWLOCK lock = SRWLOCK_INIT;
        // Guarded by lock:
        std::optional<Work> pending;  // not yet begun
        unsigned long long asked = 0;  // the number of the latest work asked for
        std::optional<Done> result;  // of the latest work
        bool ending = false;
    };

    static void run(Shared& shared) noexcept {
        for (;;) {
            WaitForSingleObject(shared.wake.get(), INFINITE);
            std::optional<Work> work;
            unsigned long long number = 0;
            {
                Lock lock(shared.lock);
                if (shared.ending) return;
                if (!shared.pending) continue;
                work = std::exchange(shared.pending, std::nullopt);
                number = shared.asked;
            }
            auto given_up = [&shared, number] {
                Lock lock(shared.lock);
                return shared.ending || number != shared.asked;
            };
            Done result;
            try {
                result.result.emplace((*work)(given_up));
            } catch (...) {
                result.failure = std::current_exception();
            }
            {
                Lock lock(shared.lock);
                if (shared.ending) return;
                if (number != shared.asked) continue;  // later work is waiting
                shared.result = std::move(result);
            }
            PostMessageW(shared.window, shared.message, 0, 0);
        }
    }

    std::shared_ptr<Shared> shared_;
    UniqueHandle thread_;
};

}  // namespace win32
