#pragma once
// A small drive of its own, for tests that need a disk that is full for
// real: tests/support/small_drive.sh mounts a small file system and gives
// it to Wine as a drive, named in PARQUELL_SMALL_DRIVE ("Q:").

#include <cstdint>
#include <string>

namespace testing_support {

// The drive's root ("Q:\\"), or empty when the test runs without one.
std::wstring small_drive();

// A file that takes the space left on the drive, and gives it back.
class Filler {
public:
    explicit Filler(const std::wstring& drive);
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;
    ~Filler();

    // The drive's unit of space: a file takes whole units of it.
    std::uint64_t unit() const { return unit_; }
    // Takes every byte left on the drive.
    void fill() const;
    // Gives back that many units.
    void give_back(std::uint64_t units) const;
    void give_back_all() const;
    std::uint64_t free_bytes() const;

private:
    std::wstring drive_;
    std::wstring path_;
    std::uint64_t unit_;
};

// Holds a read-only view of the file mapped into memory, as another program
// may; while it lasts, the file cannot be made shorter.
class MappedView {
public:
    explicit MappedView(const std::wstring& path);
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;
    ~MappedView();

private:
    void* file_;
    void* mapping_;
    const void* view_;
};

}  // namespace testing_support
