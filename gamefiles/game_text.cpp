#include "gamefiles/game_text.h"

#include <emmintrin.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace gamefiles {
namespace {

constexpr bool is_separator(char c) { return c == '\\' || c == '/'; }

// The bytes of a line are looked at in whole words, two at a time, before
// one by one: a file is read through about as fast as it is copied.
using Word = std::uintptr_t;
constexpr Word kOnes = ~Word{0} / 0xFF;
constexpr Word kHighs = kOnes * 0x80;

// Not zero where a byte of the word is zero.
constexpr Word zero_bytes(Word word) { return (word - kOnes) & ~word & kHighs; }
constexpr Word each_byte(char c) { return kOnes * static_cast<unsigned char>(c); }

Word word_at(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Where the first byte that `is_it` takes stands in the text, or its size
// where there is none. `may_hold` is given two words at a time, and is not
// zero where one of them holds such a byte (and may be where none does).
template <typename MayHold, typename IsIt>
std::size_t first_in(std::string_view text, MayHold may_hold, IsIt is_it) {
    constexpr std::size_t kStep = 2 * sizeof(Word);
    std::size_t at = 0;
    for (;;) {
        for (; at + kStep <= text.size(); at += kStep) {
            if (may_hold(word_at(text.data() + at), word_at(text.data() + at + sizeof(Word))) != 0) break;
        }
        // The bytes of those words, or the text's last bytes.
        for (const std::size_t end = std::min(at + kStep, text.size()); at < end; ++at) {
            if (is_it(text[at])) return at;
        }
        if (at == text.size()) return at;
    }
}

std::size_t feed_in(std::string_view text) {
    const auto feeds = [](Word word) { return zero_bytes(word ^ each_byte('\n')); };
    return first_in(
        text, [&](Word a, Word b) { return feeds(a) | feeds(b); }, [](char c) { return c == '\n'; });
}

// The first line feed or NUL: a line's text ends at its first NUL. Both are
// below 0x0B, and words without such a byte are quickly seen (a tab is one
// too, looked at byte by byte).
std::size_t feed_or_nul_in(std::string_view text) {
    const auto low = [](Word word) { return (word - each_byte(0x0B)) & ~word; };
    return first_in(
        text, [&](Word a, Word b) { return (low(a) | low(b)) & kHighs; },
        [](char c) { return c == '\n' || c == '\0'; });
}

// Whether the processor takes SSE2 instructions: every one that runs
// Windows 8 or later does.
bool has_sse2() {
    static const bool has = IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE;
    return has;
}

// How far the first thirty-two bytes of the text lie that may hold the
// letter (given in lower case; its capital counts too). SSE2 looks at
// sixteen bytes in one step, where a word would take four.
__attribute__((target("sse2"))) std::size_t letter_blocks_in(std::string_view text, char lower_case) {
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i wanted = _mm_set1_epi8(lower_case);
    std::size_t at = 0;
    for (; at + 32 <= text.size(); at += 32) {
        const auto* blocks = reinterpret_cast<const __m128i*>(text.data() + at);
        const __m128i first = _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(blocks), fold), wanted);
        const __m128i second = _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(blocks + 1), fold), wanted);
        if (_mm_movemask_epi8(_mm_or_si128(first, second)) != 0) break;
    }
    return at;
}

// The first byte that is the letter, in either case: a look through many
// lines of a file.
std::size_t letter_in(std::string_view text, char letter) {
    const char lower_case = static_cast<char>(letter | 0x20);
    std::size_t at = has_sse2() ? letter_blocks_in(text, lower_case) : 0;
    while (at < text.size() && static_cast<char>(text[at] | 0x20) != lower_case) ++at;
    return at;
}

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where the word first stands in the text, its letters in either case, or
// the text's size where it does not. The word ends in a letter, which is
// looked for first.
std::size_t word_in(std::string_view text, std::string_view word) {
    for (std::size_t from = word.size() - 1; from < text.size();) {
        const std::size_t last = from + letter_in(text.substr(from), word.back());
        if (last == text.size()) break;
        const std::size_t at = last + 1 - word.size();
        if (std::equal(word.begin(), word.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char a, char b) { return lower(a) == lower(b); })) {
            return at;
        }
        from = last + 1;
    }
    return text.size();
}

// Where the last line feed before `end` stands in the text, if there is one.
std::optional<std::size_t> last_feed_before(std::string_view text, std::size_t end) {
    while (end > 0) {
        if (text[--end] == '\n') return end;
    }
    return std::nullopt;
}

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
        std::string_view line = read->substr(0, text_size_);
        while (!line.empty() && is_loader_blank(line.front())) line.remove_prefix(1);
        if (!line.empty() && line.front() != '#') {
            text_start_ = line_start_ + static_cast<std::uint64_t>(line.data() - read->data());
            return line;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> LoaderLines::next_holding(std::string_view word) {
    for (;;) {
        // At the start of a line of the file, the whole lines before the
        // word's first place in the piece hold it nowhere: they go unread.
        if (spanning_given_) {
            spanning_.clear();
            spanning_given_ = false;
        }
        if (spanning_.empty() && !goes_on_) {
            if (const auto feed = last_feed_before(piece_, word_in(piece_, word))) consume(*feed + 1);
        }
        const auto line = next();
        if (!line || word_in(*line, word) < line->size()) return line;
    }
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
                goes_on_ = false;
                line_end_ = at_;
                return given_spanning();
            }
            last_byte_ = piece_.back();
        }
        // The line ends at its line feed, or where the buffer is full; its
        // text, at its first NUL.
        const std::size_t room = kLineLength - spanning_.size();
        const std::string_view within = piece_.substr(0, room);
        std::size_t found = feed_or_nul_in(within);
        std::size_t nul = std::string_view::npos;
        if (found < within.size() && within[found] == '\0') {
            nul = found;
            found += feed_in(within.substr(found));
        }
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
        if (spanning_.empty()) {
            text_size_ = std::min(nul, length);
            return part;
        }
        spanning_ += part;
        return given_spanning();
    }
}

std::string_view LoaderLines::given_spanning() {
    spanning_given_ = true;
    text_size_ = std::min(spanning_.find('\0'), spanning_.size());
    return spanning_;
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
