#include "texts/language.h"

#include <windows.h>

#include <array>

namespace texts {
namespace {

Language spoken = Language::English;

constexpr std::array<std::wstring_view, kLanguageCount> kMarks = {L"en", L"ru"};

}  // namespace

Language language() { return spoken; }

void set_language(Language language) { spoken = language; }

Language display_language() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? Language::Russian : Language::English;
}

std::wstring_view language_mark(Language language) { return kMarks[static_cast<std::size_t>(language)]; }

std::optional<Language> language_of_mark(std::wstring_view mark) {
    for (std::size_t i = 0; i < kMarks.size(); ++i) {
        if (CompareStringOrdinal(mark.data(), static_cast<int>(mark.size()), kMarks[i].data(),
                                 static_cast<int>(kMarks[i].size()), TRUE) == CSTR_EQUAL) {
            return static_cast<Language>(i);
        }
    }
    return std::nullopt;
}

}  // namespace texts
