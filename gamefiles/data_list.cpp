#include "gamefiles/data_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gamefiles/game_text.h"

namespace gamefiles {
namespace {

constexpr std::string_view kIplKeyword = kRegistration.substr(0, 3);
constexpr std::string_view kCarListPath = kRegistration.substr(4);
// A line that registers the car list holds its file's name, which few
// other lines of a data list hold: only such lines are looked at.
constexpr std::string_view kCarListName = kCarListPath.substr(kCarListPath.rfind('\\') + 1);

// How many bytes at the end of the content are the start of the appended
// bytes, cut short. The first line end alone is no sign of them: every
// file may end with one.
std::size_t unfinished_size(std::string_view end_of_file) {
    const std::string appended = registration_bytes();
    for (std::size_t n = std::min(end_of_file.size(), appended.size() - 1); n > 2; --n) {
        if (end_of_file.substr(end_of_file.size() - n) == std::string_view(appended).substr(0, n)) return n;
    }
    return 0;
}

}  // namespace

std::string registration_bytes() {
    std::string bytes;
    for (std::string_view line : kRegistrationLines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

RegistrationLines find_registration_lines(FileReader& file) {
    const std::string ours = registration_bytes();
    RegistrationLines lines;
    // What was read last, enough for the lines and the byte before them to
    // span two pieces; `kept_at` is where it begins in the file.
    std::string kept;
    std::uint64_t kept_at = 0;
    char before_kept = '\n';  // the file's start counts as a line end
    for (std::string_view piece = file.next(); !piece.empty(); piece = file.next()) {
        const std::size_t searched = kept.size() >= ours.size() ? kept.size() - ours.size() + 1 : 0;
        kept += piece;
        for (std::size_t at = kept.find(ours, searched); at != std::string::npos; at = kept.find(ours, at + ours.size())) {
            lines.found.push_back({kept_at + at, (at == 0 ? before_kept : kept[at - 1]) == '\n'});
        }
        lines.size += piece.size();
        if (kept.size() > ours.size()) {
            const std::size_t drop = kept.size() - ours.size();
            before_kept = kept[drop - 1];
            kept.erase(0, drop);
            kept_at += drop;
        }
    }
    return lines;
}

DataList DataList::read(FileReader& file, NewFile* copy) {
    // The last bytes read, enough to see what a run cut short left.
    std::string end_of_file;
    const std::size_t keep = registration_bytes().size();
    file.also_to([&end_of_file, keep, copy](std::string_view piece) {
        if (copy != nullptr) copy->write(piece);
        if (piece.size() >= keep) {
            end_of_file.assign(piece.substr(piece.size() - keep));
        } else {
            end_of_file += piece;
            if (end_of_file.size() > keep) end_of_file.erase(0, end_of_file.size() - keep);
        }
    });
    LoaderLines lines(file);
    std::vector<std::uint64_t> registrations;
    while (const auto line = lines.next_holding(kCarListName)) {
        const auto path = path_after_keyword(*line, kIplKeyword);
        if (path && names_file(*path, kCarListPath)) registrations.push_back(lines.line_start());
    }
    file.also_to(nullptr);
    DataList list;
    list.size_ = lines.size();
    list.clean_size_ = list.size_ - unfinished_size(end_of_file);
    list.registered_ = std::any_of(registrations.begin(), registrations.end(),
                                   [&](std::uint64_t start) { return start < list.clean_size_; });
    return list;
}

}  // namespace gamefiles
