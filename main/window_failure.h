#pragma once
// A part of the window that could not be made, with the system's error code.

#include <stdexcept>

namespace main_window {

class WindowFailure : public std::runtime_error {
public:
    explicit WindowFailure(unsigned long code) : std::runtime_error("window failure"), code_(code) {}
    unsigned long code() const noexcept { return code_; }

private:
    unsigned long code_;
};

}  // namespace main_window
