// What happens to an exception that nothing catches: a box that says so,
// and the end of the program.
//
// The C++ library's own handler for this writes the exception's type to a
// console, which this program does not have; the name demangler and the
// printf it needs for that would be a third of the exe. The library calls
// its handler by this name; defined here, it takes the library's place.

#include <windows.h>

#include "texts/texts.h"

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    MessageBoxW(nullptr, texts::kUncaughtFailureMessage(), texts::kApplicationTitle(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
    // Nothing more runs: no handler of the runtime's with boxes of its own.
    TerminateProcess(GetCurrentProcess(), 3);
    for (;;) {
    }
}

}  // namespace __gnu_cxx
