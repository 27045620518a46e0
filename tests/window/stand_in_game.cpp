// Stands in for the running game: lays out in its own memory what Parquell
// reads of the game's, at the game's addresses moved by where this exe is
// loaded, signals that it is ready and waits to be ended.
//
//   stand_in_game.exe READY_EVENT BASE VERSION PLAYER X Y Z HEADING
//
// READY_EVENT: the name of the event to set once the memory is laid out.
// BASE: where this exe must be loaded (hexadecimal): it ends with 3 if it is not.
// VERSION: us, eu (the two editions Parquell knows) or 101 (another).
// PLAYER: where the player's place is kept:
//   none           no player yet (the game's menus)
//   foot           on foot, place in the ped's matrix, heading in the ped;
//                  the car last left still named in the ped
//   foot-plain     on foot, a ped without a matrix: its plain place
//   vehicle        in a vehicle, place in the vehicle's matrix, heading from
//                  its forward axis
//   vehicle-plain  in a vehicle without a matrix: its plain place
//   nowhere        a player pointer into memory that is not there

#include <windows.h>
#include <shellapi.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

namespace {

constexpr std::uintptr_t kLinkedBase = 0x400000;

// The image stretched over the game's data addresses: zero-filled, like
// the game's own data, and writable.
unsigned char g_image_tail[0x900000];

// Where a game address lies in this process.
unsigned char* at(std::uintptr_t game_address) {
    const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
    auto* p = reinterpret_cast<unsigned char*>(game_address - kLinkedBase + base);
    if (p < g_image_tail || p + 0x600 > g_image_tail + sizeof g_image_tail) ExitProcess(2);
    return p;
}

// Objects of the game's heap, in the tail too, so that their addresses fit
// the game's 32-bit pointers whatever this exe is built as.
unsigned char* heap(std::size_t offset) { return g_image_tail + sizeof g_image_tail - 0x10000 + offset; }

std::uint32_t address_of(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

template <typename Value>
void put(unsigned char* where, std::size_t offset, Value value) {
    std::memcpy(where + offset, &value, sizeof value);
}

void put_place(unsigned char* where, std::size_t offset, const float (&place)[4]) {
    for (int i = 0; i < 4; ++i) put(where, offset + 4 * static_cast<std::size_t>(i), place[i]);
}

// A matrix at the position, turned to the heading: forward = (-sin, cos).
unsigned char* matrix(std::size_t offset, const float (&place)[4]) {
    unsigned char* m = heap(offset);
    put(m, 0x10, -std::sin(place[3]));
    put(m, 0x14, std::cos(place[3]));
    put(m, 0x30, place[0]);
    put(m, 0x34, place[1]);
    put(m, 0x38, place[2]);
    return m;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 9) return 2;
    const std::wstring_view version = argv[3];
    const std::wstring_view player = argv[4];
    const float place[4] = {std::wcstof(argv[5], nullptr), std::wcstof(argv[6], nullptr),
                            std::wcstof(argv[7], nullptr), std::wcstof(argv[8], nullptr)};
    if (reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr)) != std::wcstoull(argv[2], nullptr, 16)) return 3;

    // The mark of the edition.
    const std::uintptr_t mark = version == L"us" ? 0x82457C : version == L"eu" ? 0x8245BC : 0x8252FC;
    put(at(mark), 0, std::uint32_t{0x94BF});

    unsigned char* ped = heap(0);
    unsigned char* vehicle = heap(0x1000);
    const float elsewhere[4] = {place[0] + 100, place[1] + 100, place[2] + 100, place[3] + 1};
    if (player == L"foot") {
        put(ped, 0x14, address_of(matrix(0x2000, place)));
        put(ped, 0x558, place[3]);
        put(ped, 0x58C, address_of(vehicle));
        put(vehicle, 0x14, address_of(matrix(0x3000, elsewhere)));
    } else if (player == L"foot-plain") {
        put_place(ped, 0x04, place);
        put(ped, 0x558, elsewhere[3]);
    } else if (player == L"vehicle" || player == L"vehicle-plain") {
        put(ped, 0x14, address_of(matrix(0x2000, elsewhere)));
        put(ped, 0x46D, std::uint8_t{0x01});
        put(ped, 0x558, elsewhere[3]);
        put(ped, 0x58C, address_of(vehicle));
        if (player == L"vehicle") {
            put(vehicle, 0x14, address_of(matrix(0x3000, place)));
        } else {
            put_place(vehicle, 0x04, place);
        }
    } else if (player == L"nowhere") {
        // The first 64 KB of an address space are never there.
        ped = reinterpret_cast<unsigned char*>(0x100);
    } else if (player != L"none") {
        return 2;
    }
    if (player != L"none") put(at(0xB7CD98), 0, address_of(ped));

    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
    if (ready == nullptr || !SetEvent(ready)) return 2;
    Sleep(INFINITE);
    return 0;
}
