#include "map_window/map_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <utility>

#include "gamefiles/game_data.h"
#include "map_window/map_pictures.h"
#include "running_game/player_place.h"
#include "texts/fonts.h"
#include "texts/texts.h"
#include "win32/handle.h"
#include "win32/text.h"
#include "win32/window_failure.h"

namespace map_window {

using radar::Point;
using radar::Texel;
using win32::WindowFailure;

namespace {

constexpr SIZE kFirstClient = {640, 600};
constexpr UINT kMapRead = WM_APP + 1;
// It takes double clicks, paints every pixel itself, and a shown map looks
// each second where the player is.
const win32::ToolFrame kFrame = {
    .window_class = kMapClass,
    .first_client = kFirstClient,
    .least_client = {320, 240},
    .first_offset = {80, 40},
    .timer_milliseconds = 1000,
    .class_style = CS_DBLCLKS,
    .cursor = IDC_CROSS,
    .background = nullptr,
    .ex_style = 0,
};
// The coordinates' part of the status line, at 96 DPI.
constexpr int kCoordinatesWidth = 220;
// The marks at 96 DPI: their radius, and how near a click must come.
constexpr int kMarkRadius = 5;
constexpr int kSelectedRadius = 7;
constexpr int kPlayerRadius = 6;
constexpr int kHitSlack = 2;
// A mark's tip, at 96 DPI: its lines are broken where they are wider.
constexpr int kTipWidth = 400;
// The zooms a notch of the wheel or a key moves between: a pixel of the
// map's largest picture sqrt(2) to a whole power screen pixels wide. Every
// second one shows a picture of the pyramid pixel for pixel, where a paint
// copies whole rows, or the largest one's pixels each a square of whole
// screen pixels: the map looks sharp there. The closest is 8.
constexpr double kZoomStep = 1.4142135623730951;
constexpr double kNearest = 8;
// How near two zooms must be to count as one.
constexpr double kSameZoom = 1e-9;

constexpr COLORREF kSeaColour = RGB(111, 137, 170);
constexpr COLORREF kCarColour = RGB(230, 30, 30);
constexpr COLORREF kBlockedColour = RGB(255, 150, 0);
constexpr COLORREF kSelectedColour = RGB(255, 230, 0);
constexpr COLORREF kPlayerColour = RGB(30, 110, 255);

// The zoom of the steps next to `scale`, nearer (direction 1) or further
// (-1). From a zoom between two steps, as the whole map fitted to the
// window, it moves to the one beside it.
double next_zoom(double scale, int direction) {
    const double steps = 2 * std::log2(scale);
    const int step = direction > 0 ? static_cast<int>(std::floor(steps + 1e-6)) + 1
                                   : static_cast<int>(std::ceil(steps - 1e-6)) - 1;
    const int odd = step & 1;
    return std::ldexp(odd != 0 ? kZoomStep : 1.0, (step - odd) / 2);
}

}  // namespace

// The map's pyramid, which the view draws from.
struct MapWindow::Pictures {
    MapPictures map;
};

// What a paint draws in before it shows it in one copy: a bitmap of the
// view's size in a memory DC of its own, the map and the marks put straight
// into its texels.
struct MapWindow::Canvas {
    MapLevel picture;
    int width = 0;
    int height = 0;
    win32::MemoryDc dc;

    Canvas(int wide, int tall) : picture(new_bitmap(wide, tall)), width(wide), height(tall), dc(picture.bitmap.get()) {
        if (!dc.valid()) throw WindowFailure(ERROR_NOT_ENOUGH_MEMORY);
    }

    Texel* row(int y) const { return picture.bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
};

// The status line takes its own height at the bottom; its box says where
// that is at 96 DPI.
const win32::AnchoredControl<MapWindow, texts::Text> MapWindow::kControls[1] = {
    {&MapWindow::status_, kMapStatus, win32::ControlKind::StatusBar, 0, 578, 640, 22, texts::kMapReading,
     win32::kSizesItself},
};

MapWindow::MapWindow(HINSTANCE instance, MapHost& host) : ToolWindow(instance, host.window(), kFrame), host_(host) {
    create(texts::kMapCaption());
}

// The reader goes first: a read that a drive holds up is left to end on
// its own, so that the window never waits for it.
MapWindow::~MapWindow() {
    reader_.reset();
    destroy();
}

LRESULT MapWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    const POINT at = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    switch (message) {
        case WM_PAINT:
            on_paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint covers every pixel
        case kMapRead:
            on_map_read();
            return 0;
        case WM_MOUSEMOVE:
            on_mouse_move(at);
            return 0;
        case WM_LBUTTONDOWN:
            on_button_down(at);
            return 0;
        case WM_LBUTTONUP:
            on_button_up(at);
            return 0;
        case WM_LBUTTONDBLCLK:
            point_ = world_at(at);
            InvalidateRect(hwnd_, nullptr, FALSE);
            host_.place_at(*point_);
            return 0;
        case WM_MOUSEWHEEL:
            on_wheel(at, GET_WHEEL_DELTA_WPARAM(wparam));
            return 0;
        case WM_KEYDOWN:
            on_key(wparam);
            return 0;
        default:
            return ToolWindow::handle_message(message, wparam, lparam);
    }
}

void MapWindow::on_create() {
    fonts_ = texts::window_fonts(dpi_);
    win32::make_controls(*this, kControls, hwnd_, instance_, fonts_.get(texts::FontKind::Normal), texts::shown);
    tip_.emplace(hwnd_, instance_, dpi_.scale(kTipWidth));
    reader_.emplace(hwnd_, kMapRead);
    on_size();
    fit_whole_map();
}

void MapWindow::show() {
    if (place_once()) fit_whole_map();
    // A map that could not be read, or not whole, is read again: the files
    // may be there now.
    const std::wstring folder = host_.game_folder();
    const bool whole = read_ == MapState::Read && pictures_ && pictures_->map.problems.empty();
    if ((read_ != MapState::Reading && !whole) || folder != folder_) {
        folder_ = folder;
        read_ = MapState::Reading;
        show_map_state();
        // The work holds copies only: it may outlive the window.
        reader_->ask([folder](const std::function<bool()>& given_up) { return read_map_pictures(folder, given_up); });
    }
    cars_changed();
    show_in_front();
    SetFocus(hwnd_);
    on_timer();
}

void MapWindow::on_close() {
    tip_->now_for(-1);
    hide();
}

void MapWindow::cars_changed() {
    // The selected ones last, drawn on top.
    std::vector<MapCar> cars = host_.map_cars();
    cars_.clear();
    for (const bool selected : {false, true}) {
        for (MapCar& car : cars) {
            if (car.selected == selected) cars_.push_back(std::move(car));
        }
    }
    tip_->now_for(-1);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void MapWindow::on_map_read() {
    auto done = reader_->take();
    if (!done) return;
    if (done->failure) {
        read_ = MapState::Failed;
        failure_ = done->failure;
        show_map_state();
        return;
    }
    read_ = MapState::Read;
    failure_ = nullptr;
    auto pictures = std::make_unique<Pictures>(Pictures{std::move(*done->result)});
    // The same part of the world in view, at the map's own size.
    const int side = pictures->map.levels.front().side;
    const double ratio = static_cast<double>(side) / side_;
    origin_x_ *= ratio;
    origin_y_ *= ratio;
    scale_ /= ratio;
    side_ = side;
    pictures_ = std::move(pictures);
    show_map_state();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// The status line says how the read went: under way, how many tiles came
// from the game, or why the map could not be read.
void MapWindow::show_map_state() {
    std::wstring text;
    if (read_ == MapState::Failed) {
        text = texts::map_failure_text(failure_);
    } else if (read_ == MapState::Read && pictures_) {
        text = texts::map_tiles_text(pictures_->map.tiles_from_game, radar::kTileCount, pictures_->map.problems,
                                     folder_);
    } else {
        text = texts::kMapReading();
    }
    SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(text.c_str()));
}

void MapWindow::speak() {
    SetWindowTextW(hwnd_, texts::kMapCaption());
    show_map_state();
}

RECT MapWindow::view() const {
    RECT client;
    GetClientRect(hwnd_, &client);
    RECT status;
    if (IsWindowVisible(status_) && GetWindowRect(status_, &status)) client.bottom -= status.bottom - status.top;
    client.bottom = std::max(client.bottom, client.top + 1);
    return client;
}

void MapWindow::on_size() {
    win32::lay_out_anchored(*this, kControls, kFirstClient, client(), dpi_);
    const int parts[2] = {dpi_.scale(kCoordinatesWidth), -1};
    SendMessageW(status_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    if (fitted_) {
        fit_whole_map();
    } else {
        keep_in_view();
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

// The whole map in view, in its middle.
void MapWindow::fit_whole_map() {
    const RECT v = view();
    const int width = v.right - v.left;
    const int height = v.bottom - v.top;
    scale_ = static_cast<double>(std::min(width, height)) / side_;
    origin_x_ = side_ / 2.0 - width / 2.0 / scale_;
    origin_y_ = side_ / 2.0 - height / 2.0 / scale_;
    fitted_ = true;
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// The view's middle never leaves the map: some of it is always in view,
// and a zoom about a point near its edge keeps that point where it is.
void MapWindow::keep_in_view() {
    const RECT v = view();
    const double width = (v.right - v.left) / scale_;
    const double height = (v.bottom - v.top) / scale_;
    origin_x_ = std::clamp(origin_x_, -width / 2, side_ - width / 2);
    origin_y_ = std::clamp(origin_y_, -height / 2, side_ - height / 2);
}

// Zooms that many steps about the point, nearer where they are above zero,
// and no further out than half the whole map's fitted size.
void MapWindow::zoom_about(POINT at, int steps) {
    const RECT v = view();
    const double least = std::min(static_cast<double>(std::min(v.right - v.left, v.bottom - v.top)) / side_ / 2, kNearest);
    double scale = scale_;
    for (; steps > 0; --steps) scale = std::min(next_zoom(scale, 1), kNearest);
    for (; steps < 0 && next_zoom(scale, -1) >= least * (1 - kSameZoom); ++steps) scale = next_zoom(scale, -1);
    const double map_x = origin_x_ + at.x / scale_;
    const double map_y = origin_y_ + at.y / scale_;
    scale_ = scale;
    fitted_ = false;
    origin_x_ = map_x - at.x / scale_;
    origin_y_ = map_y - at.y / scale_;
    keep_in_view();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// A pan paints the whole view anew: under Wine, scrolling the window and
// painting what comes into view costs more than that.
void MapWindow::pan(double dx, double dy) {
    fitted_ = false;
    origin_x_ -= dx / scale_;
    origin_y_ -= dy / scale_;
    keep_in_view();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

Point MapWindow::world_at(POINT at) const {
    return radar::world_point({origin_x_ + (at.x + 0.5) / scale_, origin_y_ + (at.y + 0.5) / scale_}, side_);
}

POINT MapWindow::client_of(Point world) const {
    const Point pixel = radar::map_pixel(world, side_);
    return {static_cast<LONG>(std::floor((pixel.x - origin_x_) * scale_)),
            static_cast<LONG>(std::floor((pixel.y - origin_y_) * scale_))};
}

void MapWindow::on_paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    const RECT v = view();
    RECT dirty;
    if (IntersectRect(&dirty, &paint.rcPaint, &v)) {
        try {
            if (!canvas_ || canvas_->width < v.right || canvas_->height < v.bottom) {
                canvas_.reset();
                canvas_ = std::make_unique<Canvas>(v.right, v.bottom);
            }
            paint_map(dirty);
            paint_marks(dirty);
            BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, canvas_->dc.get(),
                   dirty.left, dirty.top, SRCCOPY);
        } catch (...) {
            // No memory for the canvas: the sea until there is.
            const win32::UniqueBrush sea(CreateSolidBrush(kSeaColour));
            FillRect(dc, &dirty, sea.get());
        }
    }
    EndPaint(hwnd_, &paint);
}

// The map's part of the rectangle into the canvas, from the bitmap of the
// pyramid nearest the zoom: one whose pixels are more than 1/sqrt(2) and
// at most sqrt(2) of the screen's where there is one, each screen pixel the
// map pixel under its middle. The sea where the map does not reach.
void MapWindow::paint_map(const RECT& dirty) {
    const MapLevel* level = nullptr;
    double scale = scale_;
    if (pictures_) {
        std::size_t chosen = 0;
        while (chosen + 1 < pictures_->map.levels.size() && scale * 2 <= kZoomStep * (1 + kSameZoom)) {
            scale *= 2;
            ++chosen;
        }
        level = &pictures_->map.levels[chosen];
    }
    const int side = level != nullptr ? level->side : side_;
    const double left = origin_x_ * side / side_;
    const double top = origin_y_ * side / side_;
    const auto source = [&](double origin, int at) {
        const double pixel = std::floor(origin + (at + 0.5) / scale);
        return pixel >= 0 && pixel < side ? static_cast<int>(pixel) : -1;
    };
    // The columns the map covers, [first, last), and the map pixel of the
    // first of them and the step from one to the next, in 32.32 fixed point.
    const int width = dirty.right - dirty.left;
    int first = 0;
    while (first < width && source(left, dirty.left + first) < 0) ++first;
    int last = width;
    while (last > first && source(left, dirty.left + last - 1) < 0) --last;
    const double start = left + (dirty.left + first + 0.5) / scale;
    const auto step = static_cast<std::uint64_t>(std::ldexp(1 / scale, 32));
    const auto begin = static_cast<std::uint64_t>(std::ldexp(start, 32));
    GdiFlush();  // the canvas's texels are ours only once GDI is done with them
    int previous = -1;
    for (int y = dirty.top; y < dirty.bottom; ++y) {
        Texel* out = canvas_->row(y) + dirty.left;
        const int from = level != nullptr && first < last ? source(top, y) : -1;
        if (from < 0) {
            std::fill_n(out, width, radar::kSea);
        } else if (from == previous) {
            std::copy_n(canvas_->row(y - 1) + dirty.left, width, out);
        } else {
            const Texel* row = level->bits + static_cast<std::size_t>(from) * static_cast<std::size_t>(side);
            std::fill_n(out, first, radar::kSea);
            stretch_row(row, begin, step, out + first, static_cast<std::size_t>(last - first));
            std::fill_n(out + last, width - last, radar::kSea);
        }
        previous = from;
    }
}

// The marks within the rectangle into the canvas: the cars, the selected
// ones larger and on top, the player, the place chosen.
void MapWindow::paint_marks(const RECT& dirty) {
    const auto put = [&](int x, int y, COLORREF colour) {
        if (x >= dirty.left && x < dirty.right && y >= dirty.top && y < dirty.bottom) {
            canvas_->row(y)[x] = 0xFF000000u | GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
        }
    };
    // A disc of one colour, edged a pixel wide with another.
    const auto mark = [&](POINT at, int radius, COLORREF fill, COLORREF edge) {
        const int r = dpi_.scale(radius);
        const int outer = r * r + r;
        const int inner = (r - 1) * (r - 1) + (r - 1);
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                const int d = dx * dx + dy * dy;
                if (d <= outer) put(at.x + dx, at.y + dy, d > inner ? edge : fill);
            }
        }
    };
    for (const MapCar& car : cars_) {
        const COLORREF fill = car.selected ? kSelectedColour : car.blocked ? kBlockedColour : kCarColour;
        mark(client_of(car.world), car.selected ? kSelectedRadius : kMarkRadius, fill,
             car.selected ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
    if (player_) mark(client_of(*player_), kPlayerRadius, kPlayerColour, RGB(255, 255, 255));
    if (point_) {
        const POINT at = client_of(*point_);
        const int r = dpi_.scale(6);
        for (int d = -r; d <= r; ++d) {
            put(at.x + d, at.y, RGB(0, 0, 0));
            put(at.x, at.y + d, RGB(0, 0, 0));
        }
    }
}

int MapWindow::car_at(POINT at) const {
    // The mark drawn last is on top.
    for (std::size_t i = cars_.size(); i-- > 0;) {
        const POINT mark = client_of(cars_[i].world);
        const int r = dpi_.scale((cars_[i].selected ? kSelectedRadius : kMarkRadius) + kHitSlack);
        const long dx = at.x - mark.x;
        const long dy = at.y - mark.y;
        if (dx * dx + dy * dy <= r * r) return static_cast<int>(i);
    }
    return -1;
}

void MapWindow::show_tip(int car) {
    if (!tip_->now_for(car)) return;
    const MapCar& shown = cars_[static_cast<std::size_t>(car)];
    POINT at = client_of(shown.world);
    at.x += dpi_.scale(12);
    at.y += dpi_.scale(12);
    ClientToScreen(hwnd_, &at);
    tip_->show(shown.tip.c_str(), at);
}

void MapWindow::show_status(POINT at) {
    const Point world = world_at(at);
    const std::wstring text = L"X: " + win32::fixed_point(world.x, 1) + L"    Y: " + win32::fixed_point(world.y, 1);
    SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void MapWindow::on_mouse_move(POINT at) {
    if (pressed_) {
        if (!dragging_ && (std::abs(at.x - pressed_at_.x) > GetSystemMetrics(SM_CXDRAG) ||
                           std::abs(at.y - pressed_at_.y) > GetSystemMetrics(SM_CYDRAG))) {
            dragging_ = true;
            show_tip(-1);
        }
        if (dragging_) {
            pan(at.x - last_drag_.x, at.y - last_drag_.y);
            last_drag_ = at;
        }
    } else {
        show_tip(car_at(at));
    }
    show_status(at);
}

void MapWindow::on_button_down(POINT at) {
    SetFocus(hwnd_);
    SetCapture(hwnd_);
    pressed_ = true;
    dragging_ = false;
    pressed_at_ = last_drag_ = at;
}

void MapWindow::on_button_up(POINT at) {
    if (!pressed_) return;
    pressed_ = false;
    ReleaseCapture();
    if (dragging_) {
        dragging_ = false;
        return;
    }
    const int car = car_at(at);
    if (car >= 0) {
        host_.select_car(cars_[static_cast<std::size_t>(car)].row);
    } else {
        point_ = world_at(at);
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void MapWindow::on_wheel(POINT screen, int delta) {
    ScreenToClient(hwnd_, &screen);
    // A wheel without notches, as a touchpad's, sends parts of one: they
    // add up to a step.
    wheel_rest_ += delta;
    const int steps = wheel_rest_ / WHEEL_DELTA;
    wheel_rest_ -= steps * WHEEL_DELTA;
    if (steps != 0) zoom_about(screen, steps);
}

void MapWindow::on_key(WPARAM key) {
    const RECT v = view();
    const POINT middle = {(v.right - v.left) / 2, (v.bottom - v.top) / 2};
    const int step = dpi_.scale(64);
    switch (key) {
        case VK_LEFT: pan(step, 0); break;
        case VK_RIGHT: pan(-step, 0); break;
        case VK_UP: pan(0, step); break;
        case VK_DOWN: pan(0, -step); break;
        case VK_ADD:
        case VK_OEM_PLUS:
        case VK_PRIOR: zoom_about(middle, 1); break;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
        case VK_NEXT: zoom_about(middle, -1); break;
        case VK_HOME: fit_whole_map(); break;
        case VK_RETURN:
            // The place chosen last, or the middle of the view.
            if (!point_) point_ = world_at(middle);
            InvalidateRect(hwnd_, nullptr, FALSE);
            host_.place_at(*point_);
            break;
        case VK_ESCAPE: on_close(); break;
        default: break;
    }
}

void MapWindow::on_timer() {
    std::optional<Point> player;
    try {
        const running_game::Place place = running_game::player_place(folder_);
        player = Point{place.x, place.y};
    } catch (const std::exception&) {
        // No game to read: no mark.
    }
    if (player.has_value() != player_.has_value() || (player && (player->x != player_->x || player->y != player_->y))) {
        player_ = player;
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void MapWindow::on_dpi_changed() {
    win32::Fonts previous = std::exchange(fonts_, texts::window_fonts(dpi_));  // in use until every control has the new ones
    win32::set_font(*this, kControls, fonts_.get(texts::FontKind::Normal));
    tip_->set_width(dpi_.scale(kTipWidth));
}

}  // namespace map_window
