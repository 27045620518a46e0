#include "gamefiles/list_read.h"

#include <windows.h>

#include <utility>

#include "gamefiles/paths.h"

namespace gamefiles {

namespace {

FilesSeen::File file_seen(std::wstring_view folder, GameFile file) { return seen_file(game_path(folder, file)); }

}  // namespace

FilesSeen::File seen_file(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {};
    auto joined = [](DWORD high, DWORD low) { return std::uint64_t{high} << 32 | low; };
    return {true, joined(data.nFileSizeHigh, data.nFileSizeLow),
            joined(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
}

FilesSeen files_seen(std::wstring_view folder) {
    return {file_seen(folder, GameFile::CarList), file_seen(folder, GameFile::DataList)};
}

ListRead read_list(std::wstring folder) {
    ListRead read;
    read.folder = std::move(folder);
    read.seen = files_seen(read.folder);
    try {
        read.outcome = read_car_list(read.folder, read.placed);
    } catch (const IoFailure& failure) {
        read.failure = failure;
    }
    if (read.outcome == Outcome::NoGame) return read;
    try {
        read.registered = car_list_registered(read.folder);
    } catch (const IoFailure&) {
        // No data list to read: nothing registers the car list.
    }
    return read;
}

std::optional<ListRead> read_list_if_changed(std::wstring folder, const FilesSeen& seen) {
    if (files_seen(folder) == seen) return std::nullopt;
    return read_list(std::move(folder));
}

}  // namespace gamefiles
