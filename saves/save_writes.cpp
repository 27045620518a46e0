#include "saves/save_writes.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "gamefiles/file_mark.h"
#include "gamefiles/textfile.h"
#include "saves/save_folder.h"

namespace saves {
namespace {

using gamefiles::FileMark;
using gamefiles::IoFailure;

// The mark's first line. The next names the copy beside the save ("copy",
// its size and hash, in decimal and in 16 hex digits); each line after it
// a save this program wrote, the same way.
constexpr std::string_view kMarkHeading = "Parquell: what it last wrote into the save beside this file";
constexpr std::string_view kCopyWord = "copy ";

struct Marks {
    std::optional<FileMark> copy;  // of the copy, where the mark names it
    std::vector<FileMark> saves;   // the saves this program wrote, that the copy undoes
};

std::string mark_line(const FileMark& mark) {
    std::string line = std::to_string(mark.size);
    line += ' ';
    for (int shift = 60; shift >= 0; shift -= 4) line += "0123456789abcdef"[(mark.hash >> shift) & 0xF];
    return line + "\r\n";
}

std::string mark_text(const Marks& marks) {
    std::string text(kMarkHeading);
    text += "\r\n";
    if (marks.copy) text += std::string(kCopyWord) + mark_line(*marks.copy);
    for (const FileMark& mark : marks.saves) text += mark_line(mark);
    return text;
}

// A line's size and hash; nothing where it is no such line.
std::optional<FileMark> mark_of_line(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == 0 || space == std::string_view::npos || line.size() != space + 17) return std::nullopt;
    FileMark mark{0, 0};
    for (char c : line.substr(0, space)) {
        if (c < '0' || c > '9') return std::nullopt;
        mark.size = mark.size * 10 + static_cast<std::uint64_t>(c - '0');
    }
    for (char c : line.substr(space + 1)) {
        const std::size_t digit = std::string_view("0123456789abcdef").find(c);
        if (digit == std::string_view::npos) return std::nullopt;
        mark.hash = mark.hash << 4 | digit;
    }
    return mark;
}

// What the mark file names; nothing where it is missing or is no mark.
Marks read_marks(const std::wstring& path) {
    std::string text;
    try {
        text = read_whole(path);
    } catch (const IoFailure&) {
        return {};
    }
    Marks marks;
    std::string_view rest = text;
    const auto next_line = [&rest] {
        const std::size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
        return line;
    };
    if (next_line() != kMarkHeading) return {};
    while (!rest.empty()) {
        std::string_view line = next_line();
        const bool of_copy = line.starts_with(kCopyWord);
        if (of_copy) line.remove_prefix(kCopyWord.size());
        const std::optional<FileMark> mark = mark_of_line(line);
        if (!mark) return {};
        if (of_copy) {
            marks.copy = mark;
        } else {
            marks.saves.push_back(*mark);
        }
    }
    return marks;
}

bool is_ours(const Marks& marks, std::string_view save) {
    return std::find(marks.saves.begin(), marks.saves.end(), gamefiles::mark_of(save)) != marks.saves.end();
}

// A complete file of these bytes beside `path`, on the disk: its name.
std::wstring new_file_beside(const std::wstring& path, std::string_view bytes) {
    gamefiles::NewFile file(path + L"-new");
    file.write(bytes);
    file.complete();
    return file.keep();
}

void move_in(const std::wstring& from, const std::wstring& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const unsigned long code = gamefiles::last_error();
        DeleteFileW(from.c_str());
        throw IoFailure(code);
    }
}

void replace_with(const std::wstring& path, std::string_view bytes) { move_in(new_file_beside(path, bytes), path); }

// The save read whole through a handle that lets others read it, but
// neither write, rename nor delete it, until it is let go: the game cannot
// save into the slot between the check of what it holds and its
// replacement. Windows replaces no file that is open, so the handle goes
// right before the replacement, one call before it.
class HeldSave {
public:
    explicit HeldSave(const std::wstring& path) : reader_(open(path)) {
        for (std::string_view piece = reader_->next(); !piece.empty(); piece = reader_->next()) bytes_ += piece;
    }
    const std::string& bytes() const { return bytes_; }
    void let_go() { reader_.reset(); }

private:
    static gamefiles::FileReader open(const std::wstring& path) {
        try {
            return gamefiles::FileReader(path, gamefiles::Sharing::ReadOnly);
        } catch (const IoFailure& failure) {
            if (failure.code() == ERROR_SHARING_VIOLATION || failure.code() == ERROR_LOCK_VIOLATION) {
                throw SaveInUse(path);
            }
            throw;
        }
    }

    std::optional<gamefiles::FileReader> reader_;
    std::string bytes_;
};

HeldSave held_as_shown(const std::wstring& path, const std::string& shown) {
    HeldSave held(path);
    if (held.bytes() != shown) throw SaveChanged(path);
    return held;
}

// The copy's time, where it is a file.
std::optional<std::uint64_t> copy_time(const std::wstring& save) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(copy_path(save).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
}

// Removes the file where it is there; the failure's code, or 0.
unsigned long removed(const std::wstring& path) {
    if (DeleteFileW(path.c_str())) return 0;
    const unsigned long code = gamefiles::last_error();
    return code == ERROR_FILE_NOT_FOUND ? 0 : code;
}

}  // namespace

std::wstring copy_path(const std::wstring& save) { return save + kCopySuffix; }
std::wstring mark_path(const std::wstring& save) { return save + kMarkSuffix; }

SaveCopy copy_of(const std::wstring& path, std::string_view now) {
    const std::optional<std::uint64_t> time = copy_time(path);
    if (!time) return {};
    const Marks marks = read_marks(mark_path(path));
    if (is_ours(marks, now)) return {SaveCopy::State::Ready, *time};
    // The save is the copy itself (a write ended before its save was
    // replaced): there is nothing to put back.
    if (marks.copy && *marks.copy == gamefiles::mark_of(now)) return {SaveCopy::State::None, *time};
    return {SaveCopy::State::Stale, *time};
}

void write_save(const std::wstring& path, const std::string& shown, const std::string& bytes) {
    HeldSave held = held_as_shown(path, shown);
    // Where the save is what this program wrote last, the copy stays: it
    // undoes that write as well. Otherwise the save as it is now is copied,
    // in place of any older copy. The mark names both, so that the copy
    // stays ready whether the write below lands or not.
    Marks marks;
    if (copy_of(path, shown).ready()) {
        marks.copy = read_marks(mark_path(path)).copy;
        marks.saves.push_back(gamefiles::mark_of(shown));
    } else {
        replace_with(copy_path(path), shown);
        marks.copy = gamefiles::mark_of(shown);
    }
    marks.saves.push_back(gamefiles::mark_of(bytes));
    replace_with(mark_path(path), mark_text(marks));
    const std::wstring fresh = new_file_beside(path, bytes);
    held.let_go();
    move_in(fresh, path);
}

void restore_copy(const std::wstring& path, const std::string& shown) {
    HeldSave held = held_as_shown(path, shown);
    if (!copy_of(path, shown).ready()) throw CopyRefused(CopyRefused::Reason::Stale, SaveFault::None);
    const SaveFile copy = read_save(read_whole(copy_path(path)));
    if (!copy.readable()) throw CopyRefused(CopyRefused::Reason::NotASave, copy.fault);
    const std::wstring fresh = new_file_beside(path, copy.bytes);
    held.let_go();
    move_in(fresh, path);
    // The mark goes first: a copy left without it is never offered again.
    const std::wstring mark = mark_path(path), copy_file = copy_path(path);
    const unsigned long mark_left = removed(mark);
    const unsigned long copy_left = removed(copy_file);
    if (mark_left != 0) throw CopyNotRemoved(mark_left, mark);
    if (copy_left != 0) throw CopyNotRemoved(copy_left, copy_file);
}

}  // namespace saves
