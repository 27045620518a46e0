#pragma once
// The failure of a file step: the system's error code and the text shown for it.

#include <exception>
#include <string>

namespace gamefiles {

class IoFailure : public std::exception {
public:
    explicit IoFailure(unsigned long code);
    unsigned long code() const noexcept { return code_; }
    // The text for the code.
    const char* what() const noexcept override { return text_; }

private:
    unsigned long code_;
    char text_[32];
};

// A failure after which a file the command had changed could not be put
// back as it was: that file may be damaged. It carries the failure that
// ended the command and the file's path.
class DamagedFile : public IoFailure {
public:
    DamagedFile(unsigned long code, std::wstring path);
    const std::wstring& path() const noexcept { return path_; }

private:
    std::wstring path_;
};

// The text for a system error code: a fixed text for the well-known codes,
// "I/O error N" for every other.
std::string io_failure_text(unsigned long code);

// The calling thread's last-error value, never 0: a call that failed
// without setting one still must not pass for success. Read it right after
// the failing system call, before anything can change it.
unsigned long last_error();

// Raises the failure for the calling thread's last-error value.
[[noreturn]] void raise_last_error();

}  // namespace gamefiles
