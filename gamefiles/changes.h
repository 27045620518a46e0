#pragma once
// What one command changes in the game folder, made as one change: when a
// step fails, every file the command changed is put back as it was before
// it, and the failure goes on.

#include <cstdint>
#include <memory>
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

    // Files the command writes lines to; see TextFile.
    TextFile& create(const std::wstring& path);
    TextFile& append(const std::wstring& path);
    TextFile& append_after(const std::wstring& path, std::uint64_t keep);
    TextFile& open_or_create(const std::wstring& path);

    // Puts the complete file `replacement`, beside it, in the file's place,
    // even where that one is read-only; the file it replaces is kept under
    // the name `aside` until the command completes.
    void replace_file(const std::wstring& path, const std::wstring& replacement, const std::wstring& aside);

    // Finishes every file, then closes them: the change is made.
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

    struct Replacement {
        std::wstring path, replacement, aside;
        unsigned long attributes;  // the replaced file's, or INVALID_FILE_ATTRIBUTES
        bool attributes_changed = false;
        bool set_aside = false;
        bool moved_in = false;
    };
    static bool put_back(const Replacement& replacement) noexcept;

    std::vector<std::unique_ptr<TextFile>> files_;  // in the order they were opened
    std::vector<Replacement> replacements_;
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
