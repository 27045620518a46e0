#pragma once
// The game's text data files (its data lists, IDE and IPL files, carcols.dat)
// as its loader reads them. A line is read up to its line feed, or to 511
// characters (the loader's buffer holds 512 bytes; the rest of a longer line
// is read as the next line). Its text ends at the line's first NUL byte.
// The loader compares each byte with ' ' as a signed char: bytes below 0x20
// and from 0x80 on are blanks, and so are commas; the blanks at a line's
// start are skipped; an empty line, or one whose first character is '#', is
// passed over.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamefiles/textfile.h"

namespace gamefiles {

constexpr bool is_loader_blank(char c) { return static_cast<signed char>(c) <= ' ' || c == ','; }

// Whether a line of a section ends it, as the loader takes it: it starts
// with "end". Looked at in every line of a file's sections.
inline constexpr std::string_view kSectionEnd = "end";
constexpr bool ends_section(std::string_view line) {
    return line.size() >= 3 && line[0] == 'e' && line[1] == 'n' && line[2] == 'd';
}

// The words of a line: what stands between its blanks, one after another.
class Words {
public:
    explicit Words(std::string_view line) : rest_(line) {}
    // The next word; empty after the last one.
    std::string_view next();

private:
    std::string_view rest_;
};

// The text of a line without the blanks around it, with every blank
// inside it a space: a path as the game opens it.
std::string loader_text(std::string_view line);

class LoaderLines {
public:
    // Opens the file, which others may read and write meanwhile. Raises
    // IoFailure when it cannot be opened, and when a read fails.
    explicit LoaderLines(const std::wstring& path);
    // Reads a file opened already, from its start.
    explicit LoaderLines(FileReader& file);
    LoaderLines(const LoaderLines&) = delete;
    LoaderLines& operator=(const LoaderLines&) = delete;

    // The next line that the loader takes, from its first character that
    // is not a blank to its first NUL; nothing at the end of the file. The
    // text stays valid until the next call.
    std::optional<std::string_view> next();

    // The next line that next() gives whose text holds the word, its
    // letters in either case; the word ends in a letter. The lines that do
    // not hold its bytes at all are passed over without a look at each: a
    // reader that needs only such lines reads a large file about as fast as
    // it is copied.
    std::optional<std::string_view> next_holding(std::string_view word);

    // Where in the file the line given last begins, its blanks included.
    std::uint64_t line_start() const { return line_start_; }
    // Where the line given last has its text: its first character that is
    // not a blank.
    std::uint64_t text_start() const { return text_start_; }
    // Where the line given last ends, before its line feed: one past the
    // last byte the loader read of it.
    std::uint64_t line_end() const { return line_end_; }
    // Where the file's own line that it is part of begins: a line longer
    // than the loader reads is given in parts, each read as a line.
    std::uint64_t file_line_start() const { return file_line_start_; }
    // Whether the line given last is a part of a file's line that goes on.
    bool goes_on() const { return goes_on_; }
    // Once the end is reached: the file's size, and whether its last line
    // lacks a line feed, so that a line written after it would join it.
    std::uint64_t size() const { return at_; }
    bool ends_unfinished() const { return at_ > 0 && last_byte_ != '\n'; }

    static constexpr std::size_t kLineLength = 511;

private:
    // The next line as it is read, without its line feed.
    std::optional<std::string_view> next_read();
    // The line that spanned pieces, given.
    std::string_view given_spanning();
    void consume(std::size_t bytes);

    std::optional<FileReader> own_file_;
    FileReader& file_;
    std::string_view piece_;  // what is left of the piece read last
    std::string spanning_;    // a line that began in an earlier piece
    bool spanning_given_ = false;
    std::size_t text_size_ = 0;  // of the line read last, up to its first NUL
    std::uint64_t at_ = 0;          // where piece_ begins in the file
    std::uint64_t line_start_ = 0;  // where the line being read begins
    std::uint64_t file_line_start_ = 0;
    std::uint64_t text_start_ = 0;
    std::uint64_t line_end_ = 0;
    bool goes_on_ = false;  // the line read last ended where the buffer was full
    char last_byte_ = '\n';
};

// The path that a data list's line names after a keyword of three letters,
// as the game's loader takes it: the keyword is compared with its case, and
// the path is the rest of the line from its fifth character on.
std::optional<std::string_view> path_after_keyword(std::string_view line, std::string_view keyword);

// Whether the path, relative to the game folder, names that file as Windows
// opens files: letters in any case, '/' and '\' alike, repeated separators
// and "." parts passed over, ".." taken back, blanks and dots at the end of
// the name dropped. The path's blanks are read as spaces, as the loader
// reads them.
bool names_file(std::string_view path, std::string_view relative);

}  // namespace gamefiles
