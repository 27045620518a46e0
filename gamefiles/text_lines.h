#pragma once
// Looking through the lines of a game file's text: CR, LF or both end a
// line, and blanks around a line's words do not count.

#include <string_view>

namespace gamefiles {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view trim_blanks(std::string_view line) {
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    return line;
}

// Whether any line of the text, without its blanks around it, is such.
template <typename Predicate>
bool any_line(std::string_view text, Predicate is_such) {
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        if (is_such(trim_blanks(text.substr(0, end)))) return true;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace gamefiles
