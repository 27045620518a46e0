#include "game_folder/ini_text.h"

#include <windows.h>

#include <vector>

namespace game_folder {
namespace {

constexpr wchar_t kBlanks[] = L" \t";

std::wstring_view trimmed(std::wstring_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool same_name(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The lines of the text, without their line ends.
std::vector<std::wstring_view> lines_of(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find(L'\n');
        std::wstring_view line = text.substr(0, end);
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::wstring_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The section a [Name] line opens, or nothing for another line.
std::optional<std::wstring_view> section_of(std::wstring_view line) {
    line = trimmed(line);
    if (line.size() < 2 || line.front() != L'[') return std::nullopt;
    const std::size_t close = line.find(L']');
    if (close == std::wstring_view::npos) return std::nullopt;
    return trimmed(line.substr(1, close - 1));
}

// The key of a Key=value line, or nothing for another line.
std::optional<std::wstring_view> key_of(std::wstring_view line) {
    const std::wstring_view start = trimmed(line);
    if (start.empty() || start.front() == L';') return std::nullopt;
    const std::size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) return std::nullopt;
    return trimmed(line.substr(0, equals));
}

std::wstring widened(std::string_view bytes, UINT code_page, DWORD flags) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(code_page, flags, bytes.data(), size, text.data(), length);
    return text;
}

}  // namespace

std::wstring decode_ini(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        bytes.remove_prefix(2);
        std::wstring text(bytes.size() / 2, L'\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        }
        return text;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return widened(bytes.substr(3), CP_UTF8, 0);
    // Without a mark: UTF-8 where the bytes are that (Notepad's way since
    // Windows 10), the ANSI code page otherwise.
    const std::wstring utf8 = widened(bytes, CP_UTF8, MB_ERR_INVALID_CHARS);
    return !utf8.empty() || bytes.empty() ? utf8 : widened(bytes, CP_ACP, 0);
}

std::string encode_ini(std::wstring_view text) {
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + text.size() * 2);
    for (const wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8 & 0xFF);
    }
    return bytes;
}

std::optional<std::wstring> ini_value(std::wstring_view text, std::wstring_view section, std::wstring_view key) {
    bool inside = false;
    for (const std::wstring_view line : lines_of(text)) {
        if (const auto name = section_of(line)) {
            inside = same_name(*name, section);
            continue;
        }
        const auto name = inside ? key_of(line) : std::nullopt;
        if (!name || !same_name(*name, key)) continue;
        std::wstring_view value = trimmed(line.substr(line.find(L'=') + 1));
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
        return std::wstring(value);
    }
    return std::nullopt;
}

std::wstring with_ini_value(std::wstring_view text, std::wstring_view section, std::wstring_view key,
                            std::wstring_view value) {
    std::vector<std::wstring> lines;
    for (const std::wstring_view line : lines_of(text)) lines.emplace_back(line);
    const std::wstring entry = std::wstring(key) + L'=' + std::wstring(value);
    bool inside = false, done = false;
    std::size_t section_end = lines.size();  // after the section's last line that is not blank
    bool section_found = false;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        if (const auto name = section_of(lines[i])) {
            if (inside) break;
            inside = same_name(*name, section);
            if (inside) {
                section_found = true;
                section_end = i + 1;
            }
            continue;
        }
        if (!inside) continue;
        const auto name = key_of(lines[i]);
        if (name && same_name(*name, key)) {
            lines[i] = entry;
            done = true;
        } else if (!trimmed(lines[i]).empty()) {
            section_end = i + 1;
        }
    }
    if (!done && section_found) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(section_end), entry);
    } else if (!done) {
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
        lines.push_back(L"[" + std::wstring(section) + L"]");
        lines.push_back(entry);
    }
    std::wstring written;
    for (const std::wstring& line : lines) written += line + L"\r\n";
    return written;
}

}  // namespace game_folder
