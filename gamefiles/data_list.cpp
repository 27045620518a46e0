#include "gamefiles/data_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "gamefiles/text_lines.h"

namespace gamefiles {
namespace {

constexpr char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// The last bytes of what was read, up to N of them.
template <std::size_t N>
class LastBytes {
public:
    void add(std::string_view piece) {
        const std::size_t keep = std::min(size_, N - std::min(piece.size(), N));
        std::memmove(bytes_.data(), bytes_.data() + size_ - keep, keep);
        const std::string_view end = piece.substr(piece.size() - std::min(piece.size(), N - keep));
        end.copy(bytes_.data() + keep, end.size());
        size_ = keep + end.size();
    }
    std::string_view view() const { return std::string_view(bytes_.data(), size_); }

private:
    std::array<char, N> bytes_{};
    std::size_t size_ = 0;
};

constexpr std::size_t appended_size() {
    std::size_t size = 0;
    for (std::string_view line : kRegistrationLines) size += line.size() + 2;
    return size;
}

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
std::size_t unfinished_size(std::string_view end_of_file) {
    const std::string appended = appended_bytes();
    for (std::size_t n = std::min(end_of_file.size(), appended.size() - 1); n > 2; --n) {
        if (end_of_file.substr(end_of_file.size() - n) == std::string_view(appended).substr(0, n)) return n;
    }
    return 0;
}

// Finds the registration's text, in any case, in a file read in pieces.
// Most bytes are skipped, not looked at (Horspool's search): a large data
// list is looked through in less time than it takes to read it.
class RegistrationSearch {
public:
    RegistrationSearch() {
        std::fill(std::begin(skip_), std::end(skip_), kLength);
        for (std::size_t i = 0; i + 1 < kLength; ++i) {
            const char c = kRegistration[i];
            skip_[static_cast<unsigned char>(fold(c))] = kLength - 1 - i;
            skip_[static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)] = kLength - 1 - i;
        }
        // The text's last letter stands nowhere else in it: a window that
        // ends in it is compared, then moved on by the whole length.
        static_assert(kRegistration.find_first_of("kK") == kLength - 1);
        skip_['k'] = skip_['K'] = 0;
    }

    // Looks through the next piece, which starts at `offset` in the file.
    void look_through(std::string_view piece, std::uint64_t offset) {
        // A text that begins in the last piece and ends in this one.
        const std::string_view before = last_.view();
        LastBytes<2 * (kLength - 1)> seam;
        seam.add(before);
        seam.add(piece.substr(0, std::min(piece.size(), kLength - 1)));
        const std::uint64_t seam_offset = offset - before.size();
        search(seam.view(), [&](std::size_t at) {
            if (at < before.size()) found_.push_back(seam_offset + at);
        });
        search(piece, [&](std::size_t at) { found_.push_back(offset + at); });
        last_.add(piece);
    }

    // Where the text was found, in the file.
    const std::vector<std::uint64_t>& found() const { return found_; }

    static constexpr std::size_t kLength = kRegistration.size();

private:
    template <typename Found>
    void search(std::string_view text, Found found) const {
        for (std::size_t end = kLength - 1;; end += kLength) {
            std::size_t shift = 0;
            while (end < text.size() && (shift = skip_[static_cast<unsigned char>(text[end])]) != 0) end += shift;
            if (end >= text.size()) return;
            std::size_t i = 1;
            while (i < kLength && fold(text[end - i]) == fold(kRegistration[kLength - 1 - i])) ++i;
            if (i == kLength) found(end + 1 - kLength);
        }
    }

    std::size_t skip_[256];
    LastBytes<kLength - 1> last_;  // the last bytes read, fewer than the text
    std::vector<std::uint64_t> found_;
};

// Where the line that holds the registration's text at `at` begins, when
// nothing but blanks stand around the text on its line; else nothing.
std::optional<std::uint64_t> registration_line_start(FileReader& file, std::uint64_t at) {
    constexpr std::size_t kStep = 256;
    std::uint64_t start = at;
    for (;;) {
        const std::uint64_t from = start > kStep ? start - kStep : 0;
        const std::string before = file.at(from, static_cast<std::size_t>(start - from));
        std::size_t i = before.size();
        while (i > 0 && is_blank(before[i - 1])) --i;
        start = from + i;
        if (i > 0) {
            if (!is_line_end(before[i - 1])) return std::nullopt;
            break;
        }
        if (from == 0) break;
    }
    for (std::uint64_t end = at + RegistrationSearch::kLength;;) {
        const std::string after = file.at(end, kStep);
        std::size_t i = 0;
        while (i < after.size() && is_blank(after[i])) ++i;
        if (i < after.size()) return is_line_end(after[i]) ? std::optional(start) : std::nullopt;
        if (after.size() < kStep) return start;  // the end of the file
        end += after.size();
    }
}

}  // namespace

DataList DataList::read(const std::wstring& path, NewFile& copy) {
    FileReader file(path);
    RegistrationSearch search;
    LastBytes<appended_size()> end_of_file;  // enough to see what a run cut short left
    DataList list;
    for (std::string_view piece = file.next(); !piece.empty(); piece = file.next()) {
        copy.write(piece);
        search.look_through(piece, list.size_);
        list.size_ += piece.size();
        end_of_file.add(piece);
    }
    list.clean_size_ = list.size_ - unfinished_size(end_of_file.view());
    for (const std::uint64_t at : search.found()) {
        const auto start = registration_line_start(file, at);
        if (start && *start < list.clean_size_) {
            list.registered_ = true;
            break;
        }
    }
    return list;
}

}  // namespace gamefiles
