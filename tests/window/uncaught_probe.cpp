// A program that lets an exception go uncaught, as a fault in Parquell
// would: it is linked with Parquell's own handler for that.

#include <windows.h>

#include <stdexcept>

#include "texts/language.h"

namespace {

[[noreturn]] void fail() { throw std::runtime_error("nobody catches this"); }

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // As the program does at its first start.
    texts::set_language(texts::display_language());
    fail();
}
