#include "gamefiles/game_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace gamefiles {
namespace {

constexpr bool is_separator(char c) { return c == '\\' || c == '/'; }

// Where the first line feed stands in the text, or its size where there is
// none. Whole words of it are looked at, a line of the game's files in a
// few steps: a file is read through about as fast as it is copied.
std::size_t feed_in(std::string_view text) {
    using Word = std::uintptr_t;
    constexpr Word kOnes = ~Word{0} / 0xFF;
    constexpr Word kHighs = kOnes * 0x80;
    constexpr Word kFeeds = kOnes * '\n';
    std::size_t at = 0;
    for (; at + sizeof(Word) <= text.size(); at += sizeof(Word)) {
        Word word;
        std::memcpy(&word, text.data() + at, sizeof word);
        const Word x = word ^ kFeeds;  // a zero byte where a line feed is
        if (((x - kOnes) & ~x & kHighs) != 0) break;
    }
    while (at < text.size() && text[at] != '\n') ++at;
    return at;
}
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The parts of a path relative to the game folder as Windows resolves it,
// in lower case; nothing for a path that is not relative to the folder,
// leaves it, or names a folder.
std::optional<std::vector<std::string>> resolved_parts(std::string_view path) {
    if (path.empty() || is_separator(path.front()) || path.find(':') != std::string_view::npos) return std::nullopt;
    if (is_separator(path.back())) return std::nullopt;
    std::vector<std::string> parts;
    while (!path.empty()) {
        const std::size_t end = std::min(path.find_first_of("\\/"), path.size());
        std::string part(path.substr(0, end));
        path.remove_prefix(std::min(end + 1, path.size()));
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        // A name that ends in a single dot is the name without it.
        if (part.size() > 1 && part.back() == '.' && part[part.size() - 2] != '.') part.pop_back();
        std::transform(part.begin(), part.end(), part.begin(), lower);
        parts.push_back(std::move(part));
    }
    if (parts.empty()) return std::nullopt;
    // The file's own name loses the blanks and dots it ends in.
    std::string& name = parts.back();
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    if (name.empty()) return std::nullopt;
    return parts;
}

}  // namespace

std::string_view Words::next() {
    std::size_t start = 0;
    while (start < rest_.size() && is_loader_blank(rest_[start])) ++start;
    std::size_t end = start;
    while (end < rest_.size() && !is_loader_blank(rest_[end])) ++end;
    const std::string_view word = rest_.substr(start, end - start);
    rest_.remove_prefix(end);
    return word;
}

std::string loader_text(std::string_view line) {
    std::string text(line);
    std::replace_if(text.begin(), text.end(), is_loader_blank, ' ');
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

LoaderLines::LoaderLines(const std::wstring& path) : own_file_(std::in_place, path, Sharing::Any), file_(*own_file_) {}

LoaderLines::LoaderLines(FileReader& file) : file_(file) {}

std::optional<std::string_view> LoaderLines::next() {
    while (const auto read = next_read()) {
        std::string_view line = read->substr(0, read->find('\0'));
        while (!line.empty() && is_loader_blank(line.front())) line.remove_prefix(1);
        if (!line.empty() && line.front() != '#') {
            text_start_ = line_start_ + static_cast<std::uint64_t>(line.data() - read->data());
            return line;
        }
    }
    return std::nullopt;
}

void LoaderLines::consume(std::size_t bytes) {
    piece_.remove_prefix(bytes);
    at_ += bytes;
}

std::optional<std::string_view> LoaderLines::next_read() {
    if (spanning_given_) {
        spanning_.clear();
        spanning_given_ = false;
    }
    if (spanning_.empty()) {
        line_start_ = at_;
        if (!goes_on_) file_line_start_ = at_;
    }
    for (;;) {
        if (piece_.empty()) {
            piece_ = file_.next();
            if (piece_.empty()) {
                // The last line, without a line feed.
                if (spanning_.empty()) return std::nullopt;
                spanning_given_ = true;
                goes_on_ = false;
                line_end_ = at_;
                return std::string_view(spanning_);
            }
            last_byte_ = piece_.back();
        }
        // The line ends at its line feed, or where the buffer is full.
        const std::size_t room = kLineLength - spanning_.size();
        const std::string_view within = piece_.substr(0, room);
        const std::size_t found = feed_in(within);
        const std::size_t feed = found < within.size() ? found : std::string_view::npos;
        if (feed == std::string_view::npos && within.size() < room) {
            spanning_ += piece_;  // it goes on in the next piece
            consume(piece_.size());
            continue;
        }
        const std::size_t length = feed == std::string_view::npos ? room : feed;
        goes_on_ = feed == std::string_view::npos;
        const std::string_view part = piece_.substr(0, length);
        line_end_ = at_ + length;
        consume(feed == std::string_view::npos ? length : length + 1);
        if (spanning_.empty()) return part;
        spanning_ += part;
        spanning_given_ = true;
        return std::string_view(spanning_);
    }
}

std::optional<std::string_view> path_after_keyword(std::string_view line, std::string_view keyword) {
    if (line.size() <= keyword.size() + 1 || !line.starts_with(keyword)) return std::nullopt;
    return line.substr(keyword.size() + 1);
}

bool names_file(std::string_view path, std::string_view relative) {
    // The usual path names some other file, as its end tells at once. (One
    // that ends in a dot may name a folder, or take parts back.)
    std::string_view end = path;
    while (!end.empty() && is_loader_blank(end.back())) end.remove_suffix(1);
    if (!end.empty() && end.back() != '.') {
        const std::string_view name = relative.substr(relative.find_last_of("\\/") + 1);
        if (end.size() < name.size() ||
            !std::equal(name.begin(), name.end(), end.end() - static_cast<std::ptrdiff_t>(name.size()),
                        [](char a, char b) { return lower(a) == lower(b); }) ||
            (end.size() > name.size() && !is_separator(end[end.size() - name.size() - 1]))) {
            return false;
        }
    }
    std::string text(path);
    std::replace_if(text.begin(), text.end(), is_loader_blank, ' ');
    const auto parts = resolved_parts(text);
    return parts && parts == resolved_parts(relative);
}

}  // namespace gamefiles
