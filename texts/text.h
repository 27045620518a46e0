#pragma once
// A text the user sees, in each of the program's languages, in the order
// of texts::Language: one row of the program's table of texts. A row that
// lacks a language's form does not build, nor does one with a form left
// empty where another is not: adding a language adds a form to each row.

#include <array>
#include <cstddef>

#include "texts/language.h"

namespace texts {

class Text {
public:
    template <std::size_t... Sizes>
        requires(sizeof...(Sizes) == kLanguageCount)
    consteval Text(const wchar_t (&... forms)[Sizes]) : forms_{forms...} {
        // A form of one character is its ending zero alone: empty.
        const bool empty[] = {(Sizes == 1)...};
        for (bool e : empty) {
            if (e != empty[0]) throw "a text left empty in one language but not in another";
        }
    }

    // The form of the language spoken now.
    const wchar_t* operator()() const { return in(language()); }
    const wchar_t* in(Language language) const { return forms_[static_cast<std::size_t>(language)]; }

private:
    std::array<const wchar_t*, kLanguageCount> forms_;
};

// A control that shows no text of its own, or one the window sets.
inline constexpr Text kNoText{L"", L""};

// The form of the language spoken now, for the tables of the kit's windows.
struct Shown {
    const wchar_t* operator()(const Text& text) const { return text(); }
};
inline constexpr Shown shown;

// The forms of the language spoken now, of each text of a row of them.
template <std::size_t N>
std::array<const wchar_t*, N> shown_all(const Text (&texts)[N]) {
    std::array<const wchar_t*, N> forms{};
    for (std::size_t i = 0; i < N; ++i) forms[i] = texts[i]();
    return forms;
}

}  // namespace texts
