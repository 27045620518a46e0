#pragma once
// The failure of a file step: the system's error code and the text shown for it.

#include <stdexcept>
#include <string>

namespace gamefiles {

class IoFailure : public std::runtime_error {
public:
    explicit IoFailure(unsigned long code);
    unsigned long code() const noexcept { return code_; }

private:
    unsigned long code_;
};

// The text for a system error code: a fixed text for the well-known codes,
// "I/O error N" for every other.
std::string io_failure_text(unsigned long code);

// Raises the failure for the calling thread's last-error value. Call it right
// after the failing system call, before anything can change that value.
[[noreturn]] void raise_last_error();

}  // namespace gamefiles
