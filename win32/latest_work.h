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

// The thread of LatestWork and its one piece waiting, the same for every
// kind of result: a piece gives its result kept in a box of its own.
class WorkThread {
public:
    using Piece = std::function<std::shared_ptr<void>(const std::function<bool()>& given_up)>;

    // Raises WindowFailure when the thread cannot be started.
    WorkThread(HWND window, UINT message);
    WorkThread(const WorkThread&) = delete;
    WorkThread& operator=(const WorkThread&) = delete;
    ~WorkThread();

    void ask(Piece piece);
    void drop();
    // The latest piece's box, once; nothing before it is done.
    std::shared_ptr<void> take();

private:
    struct Shared;
    static void run(Shared& shared) noexcept;
    static DWORD WINAPI thread_main(void* shared) noexcept;

    std::shared_ptr<Shared> shared_;
    UniqueHandle thread_;
};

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
    LatestWork(HWND window, UINT message) : thread_(window, message) {}

    // The work to do next, in place of any not yet begun; the result of
    // work asked for before is not handed over.
    void ask(Work work) {
        thread_.ask([work = std::move(work)](const std::function<bool()>& given_up) -> std::shared_ptr<void> {
            auto done = std::make_shared<Done>();
            try {
                done->result.emplace(work(given_up));
            } catch (...) {
                done->failure = std::current_exception();
            }
            return done;
        });
    }
    // No result of the work asked for so far is handed over.
    void drop() { thread_.drop(); }
    // What the latest work came to, once; nothing before it is done.
    std::optional<Done> take() {
        const std::shared_ptr<void> done = thread_.take();
        if (!done) return std::nullopt;
        return std::move(*static_cast<Done*>(done.get()));
    }

private:
    WorkThread thread_;
};

}  // namespace win32
