#pragma once
// The text of a small ini file, as players edit it in Notepad: [Section]
// lines, Key=value lines under them, ";" comments. Read from UTF-16 with a
// byte-order mark (as this program writes it), UTF-8 with or without one,
// or else the ANSI code page; written as UTF-16 with a byte-order mark, so
// that a folder of any name survives.

#include <optional>
#include <string>
#include <string_view>

namespace game_folder {

std::wstring decode_ini(std::string_view bytes);
std::string encode_ini(std::wstring_view text);

// The key's value in the section, trimmed of blanks and of one pair of
// quotes around it; names compare without regard to case. Nothing where
// the section or the key is missing.
std::optional<std::wstring> ini_value(std::wstring_view text, std::wstring_view section, std::wstring_view key);

// The text with the key set to the value: its line in the section
// replaced, else added at the end of the section, else a new section at
// the end. Every other line stays as it was; lines end with CR LF.
std::wstring with_ini_value(std::wstring_view text, std::wstring_view section, std::wstring_view key,
                            std::wstring_view value);

}  // namespace game_folder
