#pragma once
// What one command changes in the game folder, made as one change: when a
// step fails, every file the command changed is put back as it was before
// it, and the failure goes on. Files are changed by appending to them on a
// handle held from their reading to their closing, or by putting a complete
// new file, written through to the disk, in their place in one step: a
// command ended at any moment leaves each file as it was or as it is to be.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamefiles/io_failure.h"
#include "gamefiles/textfile.h"

namespace gamefiles {

class Changes {
public:
    Changes() = default;
    Changes(const Changes&) = delete;
    Changes& operator=(const Changes&) = delete;
    // What was not completed is put back.
    ~Changes();

    // An existing file the command reads and writes lines to; see TextFile.
    TextFile& append(const std::wstring& path);
    // The same, or nullptr where there is no such file.
    TextFile* append_if_present(const std::wstring& path);

    // Puts the completed file `replacement`, beside it, in the file's place
    // now, even where that one is read-only. The file it replaces stays at
    // hand under the name `aside` until the command completes; where there
    // was none, the file is removed again should the command fail.
    void replace_file(const std::wstring& path, NewFile&& replacement, const std::wstring& aside);
    // Puts the completed file `replacement` in the place of the file at
    // `path` as the change's last step, once every other file is finished:
    // nothing can fail after it. The file, if it is open (`open`), is
    // closed first.
    void replace_last(const std::wstring& path, TextFile* open, NewFile replacement);

    // Finishes every file, makes the last replacement, then closes the
    // files: the change is made.
    void complete();
    // Puts every file back as it was, the last changed first. Raises
    // DamagedFile, with the given failure code, for the first that cannot
    // be put back.
    void put_back(unsigned long code);

private:
    TextFile& add(TextFile file);
    // Puts every file back, the last changed first; the path of the first
    // that could not be, or nullptr.
    const std::wstring* undo() noexcept;

    // The paths as the file functions take them (see unlimited_path), and
    // the file's path as it was given, to name it.
    struct Replacement {
        std::wstring path, file, aside;
        unsigned long attributes;  // the replaced file's, or INVALID_FILE_ATTRIBUTES
        bool attributes_changed = false;
        bool linked_aside = false;  // the replaced file has a second name, `aside`
        bool moved_aside = false;   // the replaced file was renamed `aside`
        bool moved_in = false;
    };
    static bool put_back(const Replacement& replacement) noexcept;

    struct LastReplacement {
        std::wstring file;
        NewFile replacement;
        TextFile* open;
    };

    std::vector<std::unique_ptr<TextFile>> files_;  // in the order they were opened
    std::vector<Replacement> replacements_;
    std::optional<LastReplacement> last_;
    bool completed_ = false;
};

// Runs a command's file steps as one change of the game folder.
template <typename Steps>
void as_one_change(Steps&& steps) {
    Changes changes;
    try {
        steps(changes);
        changes.complete();
    } catch (const IoFailure& failure) {
        changes.put_back(failure.code());
        throw;
    }
}

}  // namespace gamefiles
