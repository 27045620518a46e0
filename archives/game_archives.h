#pragma once
// The game's IMG archives, as its streaming reads them. A version 2
// archive (the game's own) holds "VER2", the count of entries, then per
// entry its offset and two sizes in sectors of 2048 bytes (32 and 16
// bits: the size when streamed, and the size in the archive, which counts
// where it is not zero) and a name of 24 bytes; the entries' bytes follow.
// A directory is read in pieces of bounded size, so that a damaged archive
// costs neither memory nor the entries of the others, and a read can be
// given up between pieces.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/io_failure.h"
#include "win32/handle.h"

namespace archives {

inline constexpr std::uint64_t kSector = 2048;
// The archives the game's streaming holds at most.
inline constexpr std::size_t kMostArchives = 8;

// The paths of the archives the game loads, in its order: models\gta3.img,
// models\gta_int.img, then those that the data lists' IMG lines name
// before their first IPL line (where the game reads the archives'
// directories), up to kMostArchives in all.
std::vector<std::wstring> game_archives(std::wstring_view folder);

// An entry's name as the game's streaming takes it: the part before its
// first dot, and what follows the dot. Nothing where the game passes the
// entry over: no dot, or one past the name's 21st character. The name
// ends at its 24th byte whatever stands there.
struct EntryName {
    std::string_view stem;
    std::string_view extension;
};
std::optional<EntryName> entry_name(std::string_view name);

// Whether a text is `lower` with its ASCII letters in any case, as the
// game compares names.
bool same_name(std::string_view text, std::string_view lower);

// Why an archive, or a part of it, could not be read.
struct ArchiveProblem {
    enum class Kind {
        Unreadable,        // the system refused to open or read it: `failure` says why
        NotVersion2,       // it does not begin with "VER2": no entry of it is taken
        DirectoryPastEnd,  // its count of entries runs past its end: those that fit are taken
    };
    std::wstring path;
    Kind kind = Kind::Unreadable;
    std::optional<gamefiles::IoFailure> failure;  // Unreadable only: the system's code and its text
};

// Where an entry's bytes lie.
struct Entry {
    std::size_t archive = 0;   // its archive, in the game's order
    std::uint64_t offset = 0;  // in bytes
    std::uint64_t size = 0;    // in bytes, as the directory gives it (a file cut short may hold fewer)
};

// The slots that have an entry, in the order their bytes lie in: archive
// by archive, then by offset (then by slot, where two share their bytes).
std::vector<std::size_t> file_order(const std::vector<std::optional<Entry>>& found);

// An archive open for reading, which others may read and write meanwhile.
class Archive {
public:
    explicit Archive(std::wstring path);

    const std::wstring& path() const { return path_; }
    // The system's code where the archive could not be opened; 0 where it is open.
    unsigned long open_failure() const { return open_failure_; }
    std::uint64_t size() const { return size_; }

    // Reads that many bytes from there: 0 where they all came, else the
    // system's code, ERROR_HANDLE_EOF where the file ends before them.
    unsigned long read(std::uint64_t at, std::byte* into, std::size_t bytes) const;

private:
    std::wstring path_;
    win32::UniqueHandle handle_;
    unsigned long open_failure_ = 0;
    std::uint64_t size_ = 0;
};

// The archives of a game, open, and what could not be read of them.
class Archives {
public:
    explicit Archives(const std::vector<std::wstring>& paths);

    // The slot among the caller's that an entry of that name fills, if
    // any: a reference to the caller's function, which must outlive it.
    class SlotOf {
    public:
        template <typename Function>
        SlotOf(const Function& function)
            : function_(&function), call_([](const void* f, std::string_view name) {
                  return (*static_cast<const Function*>(f))(name);
              }) {}
        std::optional<std::size_t> operator()(std::string_view name) const { return call_(function_, name); }

    private:
        const void* function_;
        std::optional<std::size_t> (*call_)(const void*, std::string_view);
    };

    // Reads each archive's directory and gives, for each of `slots` slots,
    // the entry the game takes for it: of the entries that `slot_of` puts
    // there, the first in the archives' order whose size is not 0. The game
    // records an entry only where none of its name is recorded yet, and
    // takes one of size 0 for none, so a later one of the name counts
    // (CStreaming::LoadCdDirectory, which tests HasCdPosnAndSize). Asks
    // `stop` before each archive and each piece of a directory, and raises
    // gamefiles::ReadStopped when it says so. Reads the directories once:
    // call it once.
    std::vector<std::optional<Entry>> find(std::size_t slots, const SlotOf& slot_of,
                                           const std::function<bool()>& stop = {});

    std::size_t count() const { return archives_.size(); }
    const Archive& archive(std::size_t i) const { return archives_[i]; }

    // Notes that a read of the archive's entries failed with that code, as
    // a problem of the archive where it has none yet; the end of the file
    // (ERROR_HANDLE_EOF) is no problem of the system's.
    void note_read_failure(std::size_t archive, unsigned long code);

    // What could not be read, the first problem of each archive, in the
    // game's order.
    std::vector<ArchiveProblem> problems() const;

private:
    void read_directory(std::size_t index, std::vector<std::optional<Entry>>& found, const SlotOf& slot_of,
                        const std::function<bool()>& stop);
    void add_problem(std::size_t archive, ArchiveProblem::Kind kind, unsigned long code = 0);

    std::vector<Archive> archives_;
    std::vector<std::optional<ArchiveProblem>> problems_;  // by archive
};

}  // namespace archives
