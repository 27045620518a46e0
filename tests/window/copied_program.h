#pragma once
// A copy of the program in a folder of its own, where an ini file may lie
// beside it, and the text of such a file as the program writes it.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/scratch_folder.h"
#include "window/app_driver.h"

namespace window_testing {

struct CopiedProgram {
    CopiedProgram() { EXPECT_TRUE(CopyFileW(program_path().c_str(), exe().c_str(), FALSE)); }
    std::wstring exe() const { return folder.path(L"parquell.exe"); }
    testing_support::ScratchFolder folder;
};

// UTF-16 bytes, little-endian, as text.
inline std::wstring utf16_bytes_of(std::string_view bytes) {
    std::wstring text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return text;
}

}  // namespace window_testing
