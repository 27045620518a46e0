#pragma once
// The car list as the list of the placed cars shows it, read in one go,
// and a look whether its files changed since: what the window has read on
// a thread of its own, so that a drive that does not answer never holds
// it up. Nothing here raises: what cannot be read is said.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamefiles/car_list.h"
#include "gamefiles/commands.h"
#include "gamefiles/io_failure.h"

namespace gamefiles {

// The sizes and times of the car list and the data list: another program
// that writes one changes them.
struct FilesSeen {
    struct File {
        bool present = false;
        std::uint64_t size = 0;
        std::uint64_t written = 0;  // the time of the last write
        bool operator==(const File&) const = default;
    };
    File car_list;
    File data_list;
    bool operator==(const FilesSeen&) const = default;
};
FilesSeen files_seen(std::wstring_view folder);
// The size and time of one file.
FilesSeen::File seen_file(const std::wstring& path);

struct ListRead {
    std::wstring folder;
    Outcome outcome = Outcome::Done;  // NoGame: the folder has no game; nothing else was read
    PlacedCars placed;
    std::optional<IoFailure> failure;  // why the car list could not be read
    bool registered = false;           // the data list registers the car list
    FilesSeen seen;                    // files_seen() before the read: a change meanwhile shows next time
};

ListRead read_list(std::wstring folder);

// The list anew where the files' sizes and times are no longer `seen`;
// nothing where they are.
std::optional<ListRead> read_list_if_changed(std::wstring folder, const FilesSeen& seen);

}  // namespace gamefiles
