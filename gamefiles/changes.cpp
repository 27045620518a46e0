#include "gamefiles/changes.h"

#include <windows.h>

#include <utility>

#include "gamefiles/paths.h"
#include "win32/handle.h"
#include "win32/path.h"

namespace gamefiles {

Changes::~Changes() {
    if (!completed_) undo();
}

TextFile& Changes::add(TextFile file) { return *files_.emplace_back(std::make_unique<TextFile>(std::move(file))); }

TextFile& Changes::append(const std::wstring& path) { return add(TextFile::append(path)); }

TextFile* Changes::append_if_present(const std::wstring& path) {
    try {
        return &append(path);
    } catch (const IoFailure& failure) {
        if (failure.code() == ERROR_FILE_NOT_FOUND) return nullptr;
        throw;
    }
}

void Changes::replace_file(const std::wstring& path, NewFile&& replacement, const std::wstring& aside) {
    // A replacement that does not take the file's place is removed when it goes.
    NewFile made = std::move(replacement);
    Replacement& r = replacements_.emplace_back(
        Replacement{path, win32::unlimited_path(path), win32::unlimited_path(aside), INVALID_FILE_ATTRIBUTES});
    // The file keeps the limit of a game file's path; the replacement and
    // the file set aside, which the user never sees, need not.
    require_path_limit(path);
    r.attributes = GetFileAttributesW(r.file.c_str());
    if (r.attributes != INVALID_FILE_ATTRIBUTES) {
        if (r.attributes & FILE_ATTRIBUTE_READONLY) {
            if (!SetFileAttributesW(r.file.c_str(), r.attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) raise_last_error();
            r.attributes_changed = true;
        }
        // One that another program holds cannot be replaced: said before
        // anything is done.
        const win32::UniqueHandle held(CreateFileW(r.file.c_str(), DELETE,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                   OPEN_EXISTING, 0, nullptr));
        if (!held.valid()) raise_last_error();
        // A second name for the file it replaces keeps that one at hand
        // while the replacement takes its place in one step. Where the
        // file system has no such names, the file is renamed first.
        DeleteFileW(r.aside.c_str());
        if (CreateHardLinkW(r.aside.c_str(), r.file.c_str(), nullptr)) {
            r.linked_aside = true;
        } else if (MoveFileExW(r.file.c_str(), r.aside.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            r.moved_aside = true;
        } else {
            raise_last_error();
        }
    }
    made.take_place_of(r.file);
    r.moved_in = true;
}

void Changes::replace_last(const std::wstring& path, TextFile* open, NewFile replacement) {
    last_.emplace(LastReplacement{win32::unlimited_path(path), std::move(replacement), open});
    require_path_limit(path);
}

void Changes::complete() {
    for (auto& file : files_) file->finish();
    if (last_) {
        if (last_->open != nullptr) last_->open->close();
        last_->replacement.take_place_of(last_->file);
        last_.reset();
    }
    completed_ = true;
    std::optional<IoFailure> failure;
    for (auto& file : files_) {
        try {
            file->close();
        } catch (const IoFailure& f) {
            if (!failure) failure = f;
        }
    }
    // The files set aside are no longer needed; one left behind is removed
    // by the next command.
    for (const auto& r : replacements_) {
        if (r.linked_aside || r.moved_aside) DeleteFileW(r.aside.c_str());
    }
    if (failure) throw *failure;
}

void Changes::put_back(unsigned long code) {
    if (completed_) return;
    if (const std::wstring* damaged = undo()) throw DamagedFile(code, *damaged);
}

const std::wstring* Changes::undo() noexcept {
    last_.reset();  // the replacement, not in place, is removed
    const std::wstring* damaged = nullptr;
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
        if (!(*file)->put_back() && damaged == nullptr) damaged = &(*file)->path();
    }
    for (auto r = replacements_.rbegin(); r != replacements_.rend(); ++r) {
        if (!put_back(*r) && damaged == nullptr) damaged = &r->path;
    }
    completed_ = true;  // nothing left to put back
    return damaged;
}

bool Changes::put_back(const Replacement& r) noexcept {
    const bool had_aside = r.linked_aside || r.moved_aside;
    bool restored = true;
    if (r.moved_in) {
        restored = had_aside ? MoveFileExW(r.aside.c_str(), r.file.c_str(),
                                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE
                             : DeleteFileW(r.file.c_str()) != FALSE;
    } else {
        if (r.moved_aside) {
            restored = MoveFileExW(r.aside.c_str(), r.file.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
        } else if (r.linked_aside) {
            DeleteFileW(r.aside.c_str());
        }
    }
    if (r.attributes_changed && restored) restored = SetFileAttributesW(r.file.c_str(), r.attributes) != FALSE;
    return restored;
}

}  // namespace gamefiles
