#include "gamefiles/data_list.h"

#include <algorithm>
#include <utility>

#include "gamefiles/text_lines.h"

namespace gamefiles {
namespace {

// The registration lines as they stand in the file.
std::string appended_bytes() {
    std::string bytes;
    for (std::string_view line : kRegistrationLines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

// How many bytes at the end of the content are the start of the appended
// bytes, cut short. The first line end alone is no sign of them: every
// file may end with one.
std::size_t unfinished_size(std::string_view content) {
    const std::string appended = appended_bytes();
    for (std::size_t n = std::min(content.size(), appended.size() - 1); n > 2; --n) {
        if (content.substr(content.size() - n) == std::string_view(appended).substr(0, n)) return n;
    }
    return 0;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

bool registers(std::string_view data_list) {
    return any_line(data_list, [](std::string_view line) { return equal_ignoring_case(line, kRegistration); });
}

}  // namespace

DataList::DataList(std::string content)
    : content_(std::move(content)),
      clean_size_(content_.size() - unfinished_size(content_)),
      registered_(registers(clean())) {}

}  // namespace gamefiles
