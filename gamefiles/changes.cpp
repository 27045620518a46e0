#include "gamefiles/changes.h"

#include <windows.h>

#include <optional>
#include <utility>

namespace gamefiles {

Changes::~Changes() {
    if (!completed_) undo();
}

TextFile& Changes::add(TextFile file) { return *files_.emplace_back(std::make_unique<TextFile>(std::move(file))); }

TextFile& Changes::create(const std::wstring& path) { return add(TextFile::create(path)); }

TextFile& Changes::append(const std::wstring& path) { return add(TextFile::append(path)); }

TextFile& Changes::append_after(const std::wstring& path, std::uint64_t keep) {
    return add(TextFile::append_after(path, keep));
}

TextFile& Changes::open_or_create(const std::wstring& path) { return add(TextFile::open_or_create(path)); }

void Changes::replace_file(const std::wstring& path, const std::wstring& replacement, const std::wstring& aside) {
    Replacement& r = replacements_.emplace_back(Replacement{path, replacement, aside, GetFileAttributesW(path.c_str())});
    if (r.attributes != INVALID_FILE_ATTRIBUTES) {
        if (r.attributes & FILE_ATTRIBUTE_READONLY) {
            if (!SetFileAttributesW(path.c_str(), r.attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) raise_last_error();
            r.attributes_changed = true;
        }
        if (!MoveFileExW(path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) raise_last_error();
        r.set_aside = true;
    }
    if (!MoveFileExW(replacement.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        raise_last_error();
    }
    r.moved_in = true;
}

void Changes::complete() {
    for (auto& file : files_) file->finish();
    completed_ = true;
    std::optional<IoFailure> failure;
    for (auto& file : files_) {
        try {
            file->close();
        } catch (const IoFailure& f) {
            if (!failure) failure = f;
        }
    }
    // The files set aside are no longer needed; one left behind is replaced
    // by the next run.
    for (const auto& r : replacements_) {
        if (r.set_aside) DeleteFileW(r.aside.c_str());
    }
    if (failure) throw *failure;
}

void Changes::put_back(unsigned long code) {
    if (completed_) return;
    if (const std::wstring* damaged = undo()) throw DamagedFile(code, *damaged);
}

const std::wstring* Changes::undo() noexcept {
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
    bool restored = true;
    if (r.moved_in) {
        restored = r.set_aside ? MoveFileExW(r.aside.c_str(), r.path.c_str(),
                                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE
                               : DeleteFileW(r.path.c_str()) != FALSE;
    } else {
        DeleteFileW(r.replacement.c_str());
        if (r.set_aside) {
            restored = MoveFileExW(r.aside.c_str(), r.path.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
        }
    }
    if (r.attributes_changed && restored) restored = SetFileAttributesW(r.path.c_str(), r.attributes) != FALSE;
    return restored;
}

}  // namespace gamefiles
