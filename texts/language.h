#pragma once
// The languages the program speaks, and the one it speaks now. Every text
// the user sees comes in each of them (texts/text.h); a window asks for
// the one of the language spoken when it shows the text, and shows every
// text anew when the user switches.

#include <cstddef>
#include <optional>
#include <string_view>

namespace texts {

// In the order of each text's forms.
enum class Language : std::size_t { English, Russian };
inline constexpr std::size_t kLanguageCount = 2;

// The language the windows speak now: English until it is set.
Language language();
void set_language(Language language);

// The language of the user's Windows display: Russian where the display
// is Russian, English elsewhere.
Language display_language();

// The language's mark where the choice is kept ("en", "ru"), and the
// language of a mark; nothing for a mark of none.
std::wstring_view language_mark(Language language);
std::optional<Language> language_of_mark(std::wstring_view mark);

}  // namespace texts
