// The map against plain baselines, side by side in one run:
//  - opening it: the program's read of the 144 tiles from a game's archive
//    (the game's own size, 128 texels, and a map mod's 512 with mip
//    levels) into the pyramid of bitmaps the window draws from, against a
//    plain read of the same bytes (the archive's directory and each tile's
//    entry) and a plain loop that decodes the same texels into a new
//    picture of the map;
//  - painting it while it is panned and zoomed: a paint of the whole map
//    window, against one plain StretchBlt of a picture of its size into a
//    window of its size.
// Prints "name ratio" lines, and the time of one open alone.

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/game_files.h"
#include "bench/side_by_side.h"
#include "map_window/map_pictures.h"
#include "map_window/map_window.h"
#include "radar/radar_map.h"

namespace {

using bench::chunk;
using bench::kSector;
using bench::le32;
using bench::write_file;

// A DXT1 texture of that side with every mip level, as the game's tiles are.
std::string dxt1_dictionary(int side, std::mt19937& random) {
    std::string body = le32(9) + le32(0x1102) + std::string(64, '\0');
    body += le32(0x8200) + le32(0x31545844);
    body += std::string{static_cast<char>(side), static_cast<char>(side >> 8), static_cast<char>(side),
                        static_cast<char>(side >> 8)};
    int levels = 0;
    for (int s = side; s >= 1; s /= 2) ++levels;
    body += std::string{16, static_cast<char>(levels), 4, 8};
    for (int s = side; s >= 1; s /= 2) {
        const int blocks = ((s + 3) / 4) * ((s + 3) / 4);
        std::string level(static_cast<std::size_t>(blocks) * 8, '\0');
        for (char& c : level) c = static_cast<char>(random());
        body += le32(static_cast<std::uint32_t>(level.size())) + level;
    }
    std::string struct_chunk = std::string(le32(1)) + le32(4) + le32(0x1803FFFF) + std::string("\1\0\2\0", 4);
    return chunk(0x16, struct_chunk + chunk(0x15, chunk(0x01, body) + chunk(0x03, "")) + chunk(0x03, ""));
}

// A game folder whose gta3.img holds the 144 tiles of that side among
// other entries, as the game's holds them among its thousands.
void lay_out_game(const std::wstring& folder, int side) {
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\models").c_str(), nullptr);
    CreateDirectoryW((folder + L"\\data").c_str(), nullptr);
    write_file(folder + L"\\data\\gta.dat", "IDE DATA\\MAPS\\LA\\LAN.IDE\r\nIPL DATA\\MAPS\\LA\\LAN.IPL\r\n");
    std::mt19937 random(static_cast<std::uint32_t>(side));
    constexpr int kOthers = 2000;
    std::vector<std::string> names;
    std::vector<std::string> bytes;
    for (int i = 0; i < kOthers + 144; ++i) {
        char name[24] = {};
        if (i % 14 == 7 && i / 14 < 144) {
            std::snprintf(name, sizeof name, "radar%02d.txd", i / 14);
            bytes.push_back(dxt1_dictionary(side, random));
        } else {
            std::snprintf(name, sizeof name, "model%04d.dff", i);
            bytes.push_back(std::string(3000, 'm'));
        }
        names.emplace_back(name, sizeof name);
    }
    write_file(folder + L"\\models\\gta3.img", bench::img_archive(names, std::move(bytes)));
}

// The baseline of an open: the archive's directory read, each tile's entry
// read, and the texels the map is made of decoded into it by a plain loop.
void plain_open(const std::wstring& folder, std::vector<std::uint32_t>& map) {
    const bench::PlainArchive archive(folder + L"\\models\\gta3.img");
    std::vector<unsigned char> entry;
    int tile_side = 0;
    for (std::uint32_t i = 0; i < archive.count(); ++i) {
        const char* e = archive.entry(i);
        if (std::strncmp(e + 8, "radar", 5) != 0) continue;
        const int tile = std::atoi(e + 13);
        std::uint32_t offset = 0;
        std::uint16_t sectors = 0;
        std::memcpy(&offset, e, 4);
        std::memcpy(&sectors, e + 6, 2);
        entry.resize(sectors * kSector);
        archive.read_at(std::uint64_t{offset} * kSector, entry.data(), static_cast<DWORD>(entry.size()));
        // The level the map takes: the first at most 256 wide.
        const unsigned char* at = entry.data() + 52;
        int side = at[80] | at[81] << 8;
        at += 88;
        while (side > radar::kLargestTile) {
            std::uint32_t size = 0;
            std::memcpy(&size, at, 4);
            at += 4 + size;
            side /= 2;
        }
        at += 4;
        if (tile_side == 0) {
            tile_side = side;
            // A new picture each open, as the program makes one.
            map = std::vector<std::uint32_t>(static_cast<std::size_t>(side * 12) * static_cast<std::size_t>(side * 12));
        }
        const int stride = side * 12;
        std::uint32_t* corner = map.data() + (tile / 12) * side * stride + (tile % 12) * side;
        for (int by = 0; by < side / 4; ++by) {
            for (int bx = 0; bx < side / 4; ++bx, at += 8) {
                const std::uint32_t c0 = at[0] | at[1] << 8, c1 = at[2] | at[3] << 8;
                std::uint32_t colours[4];
                const auto rgb = [](std::uint32_t c) {
                    return 0xFF000000u | ((c >> 11) * 255 / 31) << 16 | (((c >> 5) & 63) * 255 / 63) << 8 | (c & 31) * 255 / 31;
                };
                colours[0] = rgb(c0);
                colours[1] = rgb(c1);
                colours[2] = colours[0] / 3 * 2 + colours[1] / 3;
                colours[3] = colours[0] / 3 + colours[1] / 3 * 2;
                std::uint32_t codes = 0;
                std::memcpy(&codes, at + 4, 4);
                for (int t = 0; t < 16; ++t, codes >>= 2) {
                    corner[(by * 4 + t / 4) * stride + bx * 4 + t % 4] = colours[codes & 3];
                }
            }
        }
    }
}

// The map window's host: the folder, and a few cars on the map.
class Host final : public map_window::MapHost {
public:
    Host(HWND owner, std::wstring folder) : owner_(owner), folder_(std::move(folder)) {}
    HWND window() const override { return owner_; }
    std::wstring game_folder() const override { return folder_; }
    std::vector<map_window::MapCar> map_cars() const override {
        std::vector<map_window::MapCar> cars;
        for (int i = 0; i < 50; ++i) {
            cars.push_back({{-2800.0 + i * 110, 2500.0 - i * 97}, static_cast<std::size_t>(i), i % 7 == 0, i % 11 == 0, L"car"});
        }
        return cars;
    }
    void select_car(std::size_t) override {}
    void place_at(radar::Point) override {}

private:
    HWND owner_;
    std::wstring folder_;
};

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The baseline's window: one StretchBlt of a picture of its client's size.
struct Plain {
    HDC picture = nullptr;
    int width = 0, height = 0;
};
Plain plain;

LRESULT CALLBACK plain_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, plain.width, plain.height, plain.picture, 0, 0, plain.width, plain.height, SRCCOPY);
        EndPaint(hwnd, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

double time_paints(HWND window, int paints, bool move_map) {
    const double start = bench::now();
    for (int i = 0; i < paints; ++i) {
        if (move_map) {
            // Zoom in and out about a point, and pan back and forth.
            const WPARAM keys[] = {VK_ADD, VK_RIGHT, VK_DOWN, VK_ADD, VK_LEFT, VK_SUBTRACT, VK_UP, VK_SUBTRACT};
            SendMessageW(window, WM_KEYDOWN, keys[i % 8], 0);
        } else {
            InvalidateRect(window, nullptr, FALSE);
        }
        UpdateWindow(window);
        GdiFlush();
    }
    return bench::now() - start;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        if (argc != 3) throw std::runtime_error("usage: bench_map ROUNDS FOLDER");
        const int rounds = _wtoi(argv[1]);
        const std::wstring folder = argv[2];
        for (const auto& [name, side] : {std::pair{"map-open", 128}, std::pair{"map-open-modded", 512}}) {
            const std::wstring game = folder + L"\\game" + std::to_wstring(side);
            lay_out_game(game, side);
            std::vector<std::uint32_t> baseline_map;
            std::vector<double> alone;
            const double ratio = bench::median_ratio(
                rounds,
                [&] {
                    const double start = bench::now();
                    const map_window::MapPictures map = map_window::read_map_pictures(game);
                    if (map.tiles_from_game != radar::kTileCount) throw std::runtime_error("the map lacks tiles");
                    alone.push_back(bench::now() - start);
                    return alone.back();
                },
                [&] {
                    const double start = bench::now();
                    plain_open(game, baseline_map);
                    return bench::now() - start;
                });
            std::printf("%s %.2f\n%s-ms %.2f\n", name, ratio, name, bench::median(alone) * 1000);
            std::fflush(stdout);
        }

        // The map window and the baseline's window side by side, each
        // client 640 by 560 pixels.
        InitCommonControls();
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW wc{};
        wc.lpfnWndProc = plain_proc;
        wc.hInstance = instance;
        wc.lpszClassName = L"PlainPicture";
        RegisterClassW(&wc);
        HWND owner = CreateWindowExW(0, L"PlainPicture", L"owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                     instance, nullptr);
        Host host(owner, folder + L"\\game128");
        map_window::MapWindow map(instance, host);
        map.show();
        // Read once the status line counts the tiles, in whichever language
        // the program speaks.
        HWND status = GetDlgItem(map.handle(), map_window::kMapStatus);
        for (const double start = bench::now(); bench::now() - start < 60;) {
            pump();
            // The part's whole text: SB_GETTEXT writes all of it, whatever the buffer.
            std::wstring text(LOWORD(SendMessageW(status, SB_GETTEXTLENGTHW, 1, 0)) + 1u, L'\0');
            SendMessageW(status, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text.data()));
            if (text.starts_with(L"Плиток") || text.starts_with(L"Tiles")) break;
            Sleep(5);
        }
        SetWindowPos(map.handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
        RECT client;
        GetClientRect(map.handle(), &client);
        RECT frame = client;
        AdjustWindowRect(&frame, WS_OVERLAPPED | WS_CAPTION, FALSE);
        HWND baseline = CreateWindowExW(0, L"PlainPicture", L"baseline", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                        640, 0, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                        instance, nullptr);
        plain.width = client.right;
        plain.height = client.bottom;
        BITMAPINFO info{};
        info.bmiHeader = {sizeof info.bmiHeader, plain.width, -plain.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        std::memset(bits, 0x5A, static_cast<std::size_t>(plain.width) * static_cast<std::size_t>(plain.height) * 4);
        plain.picture = CreateCompatibleDC(nullptr);
        SelectObject(plain.picture, picture);
        pump();
        constexpr int kPaints = 40;
        const double ratio = bench::median_ratio(
            rounds, [&] { return time_paints(map.handle(), kPaints, true); },
            [&] { return time_paints(baseline, kPaints, false); });
        std::printf("map-paint %.2f\n", ratio);
        DestroyWindow(baseline);
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_map: %s\n", failure.what());
        return 1;
    }
}
