#pragma once
// What a file's bytes were, in a few bytes: their count and a 64-bit hash
// (FNV-1a) of every one, so that a change of any byte shows. Not proof
// against a file made to match on purpose; proof enough against a program
// that writes the file anew.

#include <cstdint>
#include <string_view>

namespace gamefiles {

struct FileMark {
    std::uint64_t size = 0;
    std::uint64_t hash = kStart;

    // Takes the next bytes of the file.
    constexpr void add(std::string_view bytes) {
        for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
        size += bytes.size();
    }
    bool operator==(const FileMark&) const = default;

    static constexpr std::uint64_t kStart = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;
};

constexpr FileMark mark_of(std::string_view bytes) {
    FileMark mark;
    mark.add(bytes);
    return mark;
}

}  // namespace gamefiles
