#include "gamefiles/io_failure.h"

#include <windows.h>

#include <string_view>
#include <utility>

namespace gamefiles {
namespace {

struct KnownCode {
    unsigned long code;
    std::string_view text;
};

constexpr KnownCode kKnownCodes[] = {
    {2, "File not found"},
    {3, "Invalid filename"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {100, "Read beyond end of file"},
    {101, "Disk full"},
    {106, "Invalid numeric input"},
};

}  // namespace

std::string io_failure_text(unsigned long code) {
    for (const auto& known : kKnownCodes) {
        if (known.code == code) return std::string(known.text);
    }
    return "I/O error " + std::to_string(code);
}

IoFailure::IoFailure(unsigned long code) : code_(code), text_{} {
    const std::string text = io_failure_text(code);
    text.copy(text_, sizeof text_ - 1);
}

DamagedFile::DamagedFile(unsigned long code, std::wstring path) : IoFailure(code), path_(std::move(path)) {}

unsigned long last_error() {
    const DWORD code = GetLastError();
    return code != ERROR_SUCCESS ? code : ERROR_GEN_FAILURE;
}

void raise_last_error() { throw IoFailure(last_error()); }

}  // namespace gamefiles
