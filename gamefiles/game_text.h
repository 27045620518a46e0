#pragma once
// The game's text data files (its data lists, IDE files, carcols.dat) as its
// loader reads them. A line is read up to its line feed, or to 511
// characters (the loader's buffer holds 512 bytes; the rest of a longer line
// is read as the next line). Bytes below 0x20 and commas are blanks, and the
// blanks at a line's start are skipped; an empty line, or one whose first
// character is '#', is passed over.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "gamefiles/textfile.h"

namespace gamefiles {

constexpr bool is_loader_blank(char c) { return static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == ','; }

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

    // The next line that the loader takes, from its first character that
    // is not a blank; nothing at the end of the file. The text stays valid
    // until the next call.
    std::optional<std::string_view> next();

    static constexpr std::size_t kLineLength = 511;

private:
    // The next line as it is read, without its line feed.
    std::optional<std::string_view> next_read();

    FileReader file_;
    std::string_view piece_;  // what is left of the piece read last
    std::string spanning_;    // a line that began in an earlier piece
    bool spanning_given_ = false;
};

}  // namespace gamefiles
