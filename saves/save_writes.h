#pragma once
// Each change of a save made as one step that cannot be left half done,
// and the copy that undoes what this program wrote into a save.
//
// Before this program first changes a save it copies the save beside it
// (GTASAsf3.b.parquell), under a name the game never reads. Beside the
// copy a small mark (GTASAsf3.b.parquell.mark) holds the size and hash of
// what the program last wrote into the save. The copy puts back the save
// only while the save is still that: once the game has saved into the slot
// again, the copy would bring back an older game, and it is not offered;
// the next write then copies the save as the game left it.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "gamefiles/io_failure.h"
#include "saves/save_file.h"

namespace saves {

inline constexpr const wchar_t* kCopySuffix = L".parquell";
inline constexpr const wchar_t* kMarkSuffix = L".parquell.mark";

std::wstring copy_path(const std::wstring& save);
std::wstring mark_path(const std::wstring& save);

// What the copy beside a save can do for the save as it is now.
struct SaveCopy {
    enum class State {
        None,   // there is no copy, or nothing to put back: the save is as its copy
        Ready,  // it puts back the save as it was before this program wrote into it
        Stale,  // the save has been saved again since this program wrote it (or the copy is not this program's)
    };
    State state = State::None;
    std::uint64_t time = 0;  // when the copy was made, as a FILETIME; 0 where there is none

    bool ready() const { return state == State::Ready; }
};
// `now`: the save's bytes as they were just read.
SaveCopy copy_of(const std::wstring& path, std::string_view now);

// The save is not what it was when it was shown (the game saved
// meanwhile): nothing is written.
class SaveChanged : public std::exception {
public:
    explicit SaveChanged(std::wstring path) : path_(std::move(path)) {}
    const std::wstring& path() const noexcept { return path_; }
    const char* what() const noexcept override { return "the save changed since it was read"; }

private:
    std::wstring path_;
};

// Another program, the game as it saves, has the save open for writing:
// nothing is written.
class SaveInUse : public std::exception {
public:
    explicit SaveInUse(std::wstring path) : path_(std::move(path)) {}
    const std::wstring& path() const noexcept { return path_; }
    const char* what() const noexcept override { return "another program is writing the save"; }

private:
    std::wstring path_;
};

// The copy cannot put the save back: nothing is written.
class CopyRefused : public std::exception {
public:
    enum class Reason {
        Stale,     // see SaveCopy::State::Stale; or there is no copy
        NotASave,  // the copy is no longer a whole save (see fault())
    };
    CopyRefused(Reason reason, SaveFault fault) : reason_(reason), fault_(fault) {}
    Reason reason() const noexcept { return reason_; }
    SaveFault fault() const noexcept { return fault_; }
    const char* what() const noexcept override { return "the copy cannot put the save back"; }

private:
    Reason reason_;
    SaveFault fault_;
};

// The save was put back as it was, but its copy, or the copy's mark, could
// not be removed: the failure and the file.
class CopyNotRemoved : public gamefiles::IoFailure {
public:
    CopyNotRemoved(unsigned long code, std::wstring path) : IoFailure(code), path_(std::move(path)) {}
    const std::wstring& path() const noexcept { return path_; }

private:
    std::wstring path_;
};

// Puts `bytes` in the place of the save at `path`, which must still hold
// `shown`. From the read that checks it until its replacement the save is
// held open, so that nobody else writes it meanwhile: first the copy where
// the save is not this program's last write, then the mark, then the new
// file, written beside it through to the disk and moved over it in one
// step. Raises SaveInUse, SaveChanged or IoFailure.
void write_save(const std::wstring& path, const std::string& shown, const std::string& bytes);

// Puts the copy back in the save's place the same way, if the save still
// holds `shown` and the copy is ready for it; the copy and its mark are
// then removed, as the save is that copy again. Raises SaveInUse,
// SaveChanged, CopyRefused, IoFailure, or, once the save is back,
// CopyNotRemoved.
void restore_copy(const std::wstring& path, const std::string& shown);

}  // namespace saves
