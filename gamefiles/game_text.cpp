#include "gamefiles/game_text.h"

#include <algorithm>

namespace gamefiles {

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

LoaderLines::LoaderLines(const std::wstring& path) : file_(path, Sharing::Any) {}

std::optional<std::string_view> LoaderLines::next() {
    while (const auto read = next_read()) {
        std::string_view line = *read;
        while (!line.empty() && is_loader_blank(line.front())) line.remove_prefix(1);
        if (!line.empty() && line.front() != '#') return line;
    }
    return std::nullopt;
}

std::optional<std::string_view> LoaderLines::next_read() {
    if (spanning_given_) {
        spanning_.clear();
        spanning_given_ = false;
    }
    for (;;) {
        if (piece_.empty()) {
            piece_ = file_.next();
            if (piece_.empty()) {
                // The last line, without a line feed.
                if (spanning_.empty()) return std::nullopt;
                spanning_given_ = true;
                return std::string_view(spanning_);
            }
        }
        // The line ends at its line feed, or where the buffer is full.
        const std::size_t room = kLineLength - spanning_.size();
        const std::string_view within = piece_.substr(0, room);
        const std::size_t feed = within.find('\n');
        if (feed == std::string_view::npos && within.size() < room) {
            spanning_ += piece_;  // it goes on in the next piece
            piece_ = {};
            continue;
        }
        const std::size_t length = feed == std::string_view::npos ? room : feed;
        const std::string_view part = piece_.substr(0, length);
        piece_.remove_prefix(feed == std::string_view::npos ? length : length + 1);
        if (spanning_.empty()) return part;
        spanning_ += part;
        spanning_given_ = true;
        return std::string_view(spanning_);
    }
}

}  // namespace gamefiles
