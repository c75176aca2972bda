// The whole public interface as a program meets it: the input is a sequence of public calls with
// any argument values, open and close among them, headless (PSCREEN_NO_WINDOW or
// SCREEN_DRIVER=null) or with no display to reach. Every call must return its documented result:
// no crash, no hang, no write outside a buffer (the buffers handed over are exactly as long as the
// call is told), no undefined behaviour.
//
// What the target holds back, and why: program_end ends the process; the waits that only a key
// can end (key_wait, screen_read_chars and the line reads on an open screen, pause_ms(-1)) would
// wait for ever headless, so they run only with no screen open, where they read an empty standard
// input; retrace waits and image saves cost a frame each, so one of them at most per input; and
// sizes, page counts, radii and text lengths are kept where one call stays well under a second.
#include <pscreen.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_reader.h"

namespace {

using Reader = FuzzReader;

std::string scratch;  // a folder of this process's own for image files

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// A failing call's result goes with the error record's code and a reason.
void check_failure_reported(int32_t result) {
    check(result == 0 || result == 1);
    check(pscreen_error_text() != nullptr);
    if (result == 1) check(pscreen_last_error() == 1 && pscreen_error_text()[0] != '\0');
}

// A float as it comes, but a finite one beyond +-5000 folded back: radii and points far off the
// page only cost time, and the library's own limit (262144) would make one filled shape seconds.
float some_float(Reader& in) {
    const float v = in.take<float>();
    return std::isfinite(v) && std::fabs(v) > 5000.0f ? std::fmod(v, 5000.0f) : v;
}

std::string some_text(Reader& in, size_t most) {
    const size_t n = in.take<uint8_t>() % (most + 1);
    std::string s;
    for (size_t i = 0; i < n && !in.empty(); ++i) s.push_back(static_cast<char>(in.take<uint8_t>()));
    return s;
}

// A page count and size the library either builds quickly (a few megabytes) or refuses at once
// (far beyond its cap); sizes between are folded into the first kind.
void fold_size(int64_t& w, int64_t& h, int32_t& pages, int32_t depth) {
    const bool depth_accepted = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    const double bytes = static_cast<double>(w) * static_cast<double>(h) * 4.0 * std::max(pages, 1);
    const bool refused_at_once = !depth_accepted || w < 1 || h < 1 || bytes > 0x1p34;
    if (refused_at_once || (bytes <= (8 << 20) && pages <= 8)) return;
    w = 1 + w % 1024;
    h = 1 + h % 768;
    pages %= 5;
}

void open_call(Reader& in) {
    const uint8_t how = in.take<uint8_t>();
    // Headless by the flag, by the setting, or neither: then no back end can reach a display.
    const bool setting = how & 2;
    if (setting) setenv("SCREEN_DRIVER", (how & 4) ? "null" : "NuLL", 1);
    else unsetenv("SCREEN_DRIVER");
    const int32_t flags = (how & 8) ? PSCREEN_NO_WINDOW : (how & 16) ? PSCREEN_QUIET : in.take<int32_t>();
    int32_t depth = in.take<int32_t>(), pages = in.take<int32_t>();
    const int32_t refresh = in.take<int32_t>();
    int32_t result;
    if (how & 1) {
        int64_t w = in.take<int32_t>(), h = in.take<int32_t>();
        if (how & 32) w %= 700, h %= 500;  // mostly screens that open
        if (how & 64) depth = (depth & 1) ? 8 : 32;
        fold_size(w, h, pages, depth);
        result = screen_open_size(static_cast<int32_t>(w), static_cast<int32_t>(h), depth, pages, flags, refresh);
    } else {
        const int32_t mode = (how & 32) ? in.take<uint8_t>() % 23 : in.take<int32_t>();
        if (pages > 8) pages %= 5;
        result = screen_open(mode, depth, pages, flags, refresh);
    }
    check_failure_reported(result);
    // Mode 0 closes: a success that is no open leaves the error record alone.
    if (result == 0 && screen_is_open()) check(pscreen_last_error() == 0 && pscreen_error_text()[0] == '\0');
    check((screen_is_open() == 1) == (screen_width() > 0));
}

void shape_call(Reader& in, uint8_t op) {
    const float x = some_float(in), y = some_float(in), a = some_float(in), b = some_float(in);
    const uint32_t colour = (op & 0x80) ? PSCREEN_COLOR_CURRENT : in.take<uint32_t>();
    const int32_t k = in.take<int32_t>();
    switch (op % 8) {
        case 0: screen_set_window(x, y, a, b, k); break;
        case 1: screen_line((op & 0x40) ? in.take<uintptr_t>() : 0, x, y, a, b, colour, k, in.take<uint32_t>(), in.take<int32_t>()); break;
        case 2: screen_ellipse(x, y, a, b, colour, k); break;
        case 3: screen_circle(x, y, a, colour, k); break;
        case 4: screen_arc(x, y, a, b, some_float(in), some_float(in), colour, k); break;
        case 5: screen_flood_fill(x, y, colour, (op & 0x40) ? PSCREEN_FILL_SAME : in.take<uint32_t>()); break;
        case 6: screen_clear((op & 0x40) ? PSCREEN_CLEAR_AUTO : k); break;
        default: screen_set_color(static_cast<int32_t>(colour), k); break;
    }
}

// The drawing settings: the view (any corners, colours and flag), the write mode, the pattern.
void setting_call(Reader& in, uint8_t op) {
    const int32_t a = in.take<int32_t>(), b = in.take<int32_t>(), c = in.take<int32_t>(), d = in.take<int32_t>();
    switch (op % 7) {
        case 4: {
            std::vector<float> points(2 * (static_cast<size_t>(op) % 9));
            for (float& v : points) v = some_float(in);
            const int32_t count = (op & 0x40) ? a : static_cast<int32_t>(points.size() / 2);
            if (count < 0 || count > static_cast<int32_t>(points.size() / 2)) {
                screen_polygon(points.data(), count < 0 ? count : INT32_MIN, static_cast<uint32_t>(b), c);
                check(pscreen_last_error() == 1 || !screen_is_open());
            } else {
                screen_polygon(points.data(), count, static_cast<uint32_t>(b), c);
            }
            break;
        }
        case 5: {
            const std::string text = some_text(in, 40);
            screen_draw_text(some_float(in), some_float(in), (op & 0x40) ? nullptr : text.c_str(),
                             static_cast<uint32_t>(a), static_cast<uint32_t>(b), c);
            int32_t w = 0, h = 0;
            check_failure_reported(screen_text_extent(text.c_str(), c, (op & 0x80) ? nullptr : &w, &h));
            check(w >= 0 && h >= 0);
            break;
        }
        case 6: {
            uint8_t rows[17];
            const int32_t height = (op & 0x40) ? 8 + 2 * (a & 3) + (a & 4) : a;
            const int32_t r = screen_font_glyph(height, (op & 0x80) ? b & 0x1FF : b, (c & 1) ? nullptr : rows);
            check_failure_reported(r);
            break;
        }
        case 0: {
            const bool small = op & 0x40;
            screen_set_view(small ? a % 700 : a, small ? b % 500 : b, small ? c % 700 : c, small ? d % 500 : d,
                            in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>());
            break;
        }
        case 1:
            screen_reset_view();
            screen_set_line_width((op & 0x40) ? b : b % 40);
            break;
        case 2: screen_set_write_mode((op & 0x40) ? a % 6 : a); break;
        default: {
            uint8_t rows[8];
            for (uint8_t& r : rows) r = in.take<uint8_t>();
            screen_set_fill_pattern((op & 0x40) ? nullptr : rows, static_cast<uint32_t>(a),
                                    (op & 0x80) ? PSCREEN_TRANSPARENT : static_cast<uint32_t>(b));
            break;
        }
    }
}

// Images made by this input: live ones, and handles already freed (kept to be passed again).
struct Images {
    uintptr_t live[4] = {};
    uintptr_t stale[4] = {};
} images;

// A handle to pass where the library must check it: live, freed, 0 or any value.
uintptr_t some_handle(Reader& in) {
    const uint8_t pick = in.take<uint8_t>();
    switch (pick % 4) {
        case 0: return images.live[pick / 4 % 4];
        case 1: return images.stale[pick / 4 % 4];
        case 2: return 0;
        default: return in.take<uintptr_t>();
    }
}

void image_call(Reader& in, uint8_t op) {
    const size_t slot = (op >> 3) % 4;
    switch (op % 5) {
        case 0: {
            if (images.live[slot]) break;
            const int32_t w = in.take<int16_t>(), h = in.take<int16_t>();
            images.live[slot] = screen_image_create((op & 0x80) ? w : w % 300, (op & 0x80) ? h : h % 300);
            if (!images.live[slot]) check_failure_reported(1);
            break;
        }
        case 1: {
            const uintptr_t handle = (op & 0x80) ? some_handle(in) : images.live[slot];
            screen_image_free(handle);
            for (uintptr_t& live : images.live)
                if (live == handle && handle) images.stale[slot] = live, live = 0;
            break;
        }
        case 2: screen_set_target(some_handle(in)); break;
        case 3: {
            const float x = some_float(in), y = some_float(in), a = some_float(in), b = some_float(in);
            screen_line(some_handle(in), x, y, a, b, in.take<uint32_t>(), in.take<int32_t>() % 3, in.take<uint32_t>(), 0);
            break;
        }
        default: {
            // Only a live image is read as a block; any other handle is no buffer at all.
            const float x = some_float(in), y = some_float(in);
            const float sx = (op & 0x80) ? in.take<float>() : static_cast<float>(in.take<int8_t>()) / 8.0f;
            const float sy = (op & 0x80) ? in.take<float>() : static_cast<float>(in.take<int8_t>()) / 8.0f;
            const auto* block = reinterpret_cast<const void*>(images.live[slot]);
            screen_put_block_scaled(x, y, block, sx, sy, in.take<int32_t>() % 7);
            break;
        }
    }
}

// A block exactly as long as its header says when the header asks for a few megabytes at most;
// otherwise only the header, put only where the library must refuse it before the pixels.
void block_call(Reader& in, uint8_t op) {
    const float x = some_float(in), y = some_float(in), a = some_float(in), b = some_float(in);
    if (op & 1) {
        std::vector<uint8_t> got(in.take<uint16_t>() % 40000);
        const int32_t r = screen_get_block(x, y, a, b, got.data(), static_cast<int32_t>(got.size()));
        check_failure_reported(r);
        return;
    }
    int32_t header[3] = {in.take<int16_t>(), in.take<int16_t>(), in.take<uint8_t>() % 40};
    if (op & 2) header[2] = screen_depth();
    const int64_t w = header[0], h = header[1], bpp = (header[2] + 7) / 8;
    const bool sane = w > 0 && h > 0 && w * h * std::max<int64_t>(bpp, 1) <= (4 << 20);
    if (!sane && header[2] == screen_depth() && w > 0 && h > 0) return;
    std::vector<uint8_t> block(12 + (sane ? static_cast<size_t>(w * h * std::max<int64_t>(bpp, 1)) : 0));
    std::memcpy(block.data(), header, sizeof header);
    for (size_t i = 12; i < block.size() && !in.empty(); i += 97) block[i] = in.take<uint8_t>();
    screen_put_block(x, y, (op & 4) ? nullptr : block.data(), in.take<int32_t>());
}

void page_call(Reader& in, uint8_t op) {
    const int32_t a = in.take<int32_t>(), b = in.take<int32_t>();
    switch (op % 7) {
        case 0: screen_set_pages((op & 8) ? a % 4 : a, (op & 16) ? b % 4 : b); break;
        case 1: check_failure_reported(screen_copy_page((op & 8) ? a % 4 : a, b % 4)); break;
        case 2: screen_set_pixel(a % 2000, b % 2000, in.take<uint32_t>()); break;
        case 3: {
            const uint32_t v = screen_get_pixel(a, b);
            if (a < 0 || b < 0 || a >= screen_width() || b >= screen_height()) check(v == 0);
            break;
        }
        case 4: {
            const int32_t n = screen_block_size(a, b);
            check(n >= 0);
            if (a < 1 || b < 1 || !screen_is_open()) check(n == 0);
            break;
        }
        case 5: {
            const int32_t locked = screen_lock();
            check_failure_reported(locked);
            auto* page = static_cast<uint8_t*>(screen_page_pointer());
            const int64_t bytes = int64_t{screen_page_pitch()} * screen_height();
            check((page != nullptr) == (bytes > 0));
            if (page && bytes > 0) page[static_cast<uint32_t>(a) % bytes] ^= 0x5A, page[bytes - 1] = 0;
            if (locked == 0 && !(op & 8)) screen_unlock();
            break;
        }
        default: screen_unlock(); break;
    }
}

void palette_call(Reader& in, uint8_t op) {
    const int32_t first = (op & 8) ? in.take<uint8_t>() : in.take<int32_t>();
    const int32_t count = (op & 16) ? in.take<uint8_t>() % 20 : in.take<int32_t>();
    std::vector<uint32_t> colours(256);
    for (size_t i = 0; i < 4; ++i) colours[i] = in.take<uint32_t>();
    const int32_t entries = screen_depth() >= 1 && screen_depth() <= 8 ? 1 << screen_depth() : 0;
    switch (op % 5) {
        case 0: {
            const int32_t r = screen_palette_set_range(first, count, colours.data());
            check_failure_reported(r);
            if (count > 256) check(r == 1);
            break;
        }
        case 1: {
            const int32_t r = screen_palette_get_range(first, count, colours.data());
            check_failure_reported(r);
            if (count > 256) check(r == 1);
            break;
        }
        case 2: check_failure_reported(screen_palette_set(first, colours[0])); break;
        case 3: {
            const int32_t v = screen_palette_get(first);
            check((v == -1) == (first < 0 || first >= entries));
            break;
        }
        default: check_failure_reported(screen_palette_reset()); break;
    }
}

// Text, its cursor and its cells. text_left is what this input may still print: a line feed on a
// large screen scrolls megabytes.
void text_call(Reader& in, uint8_t op, size_t& text_left) {
    const int32_t a = in.take<int32_t>(), b = in.take<int32_t>();
    switch (op % 10) {
        case 0: {
            const std::string s = some_text(in, std::min<size_t>(text_left, 64));
            text_left -= s.size();
            screen_print(s.data(), s.size());
            break;
        }
        case 1: {
            std::vector<uint16_t> wide(std::min<size_t>(text_left, in.take<uint8_t>() % 32));
            text_left -= wide.size();
            for (uint16_t& c : wide) c = in.take<uint16_t>();
            screen_print_wide(wide.data(), wide.size());
            break;
        }
        case 2: screen_put_glyph(a); break;
        case 3: screen_locate((op & 16) ? a % 100 : a, (op & 32) ? b % 200 : b); break;
        case 4: screen_text_view((op & 16) ? a % 80 : a, (op & 32) ? b % 80 : b); break;
        case 5: screen_text_width((op & 16) ? 40 << (a & 1) : a); break;
        case 6: {
            int32_t cols = -1, rows = -1;
            screen_text_size((op & 16) ? nullptr : &cols, (op & 32) ? nullptr : &rows);
            check(screen_cursor_pos() == (screen_cursor_row() << 16 | screen_cursor_col()));
            break;
        }
        case 7: {
            uint32_t fg, bg;
            const int32_t c = screen_read_cell(a % 100, b % 200, (op & 16) ? nullptr : &fg, (op & 32) ? nullptr : &bg);
            check(c >= -1 && c <= 255);
            break;
        }
        case 8: {
            if (text_left < 16) break;
            text_left -= 16;
            const std::string s = some_text(in, 12);
            if (op & 16) screen_printf("%d %s %c %x", a, s.c_str(), static_cast<char>(b), static_cast<unsigned>(b));
            else screen_printf("%.*s|%*d", static_cast<int>(a & 15), s.c_str(), static_cast<int>(b % 300), a);
            break;
        }
        default: {
            const std::string s = some_text(in, std::min<size_t>(text_left, 32));
            text_left -= s.size();
            screen_puts((op & 16) ? nullptr : s.c_str());
        }
    }
}

// The reads that wait for keys, only where they cannot wait for ever.
void read_call(Reader& in, uint8_t op) {
    const int32_t n = in.take<int8_t>();
    std::vector<char> buffer(static_cast<size_t>(std::max(n, 0)) + 1);
    std::vector<uint16_t> wide(buffer.size());
    if (screen_is_open()) {
        if (n <= 0) check(screen_read_chars(buffer.data(), n) == 0);
        return;
    }
    switch (op % 4) {
        case 0: check(screen_read_chars((op & 8) ? nullptr : buffer.data(), n) >= 0); break;
        case 1: check(screen_read_line((op & 8) ? nullptr : "? ", buffer.data(), n) >= 0); break;
        case 2: check(screen_read_wide_line(nullptr, wide.data(), n) >= 0); break;
        default: check(key_wait() == 0); break;
    }
}

// Key events, the held keys in one call, the captured pointer and the pads.
void event_call(Reader&, uint8_t op, int32_t a, int32_t b) {
    switch (op % 6) {
        case 0: {
            PscreenKeyEvent e{-1, -1, -1, -1, 0};
            const int32_t r = key_event_poll((op & 8) ? nullptr : &e);
            check(r == 0 || r == 1);
            if (r == 1 && !(op & 8)) check(e.scan > 0 && e.scan < PSCREEN_SCAN_COUNT && (e.down == 0 || e.down == 1));
            check(key_events_dropped() >= 0);
            break;
        }
        case 1: {
            std::vector<uint8_t> states(static_cast<size_t>(a & 0x3FF) + 1, 9);
            const int32_t count = (op & 8) ? a : static_cast<int32_t>(states.size());
            const int32_t r = key_state((op & 8) || count <= 0 ? nullptr : states.data(), count);
            if (!(op & 8) && count > 0) {
                check(r == count);
                for (uint8_t s : states) check(s <= 1);
            } else {
                check(r == 0);
            }
            break;
        }
        case 2: check_failure_reported(screen_mouse_capture(a)); break;
        case 3: {
            int32_t dx = 7, dy = 7;
            const int32_t r = screen_read_mouse_motion((op & 8) ? nullptr : &dx, &dy);
            check(r == 0 || r == 1);
            if (!screen_is_open()) check(r == 0 && dy == 0);
            break;
        }
        case 4: check(pad_count() >= 0 && pad_count() <= PSCREEN_PAD_SLOTS); break;
        default: {
            PscreenPad pad;
            std::memset(&pad, 0x55, sizeof pad);
            const int32_t r = pad_read(b, (op & 8) ? nullptr : &pad);
            check(r == 0 || r == 1);
            if (!(op & 8)) check(pad.connected == r && pad.name[sizeof pad.name - 1] == 0);
            break;
        }
    }
}

void input_call(Reader& in, uint8_t op) {
    const int32_t a = in.take<int32_t>(), b = in.take<int32_t>();
    switch (op % 8) {
        case 0: check(key_poll() >= 0); break;
        case 1: check(key_hit() == 0 || key_hit() == 1); break;
        case 2:
            if (op & 8) event_call(in, op >> 4, a, b);
            else check(key_held(a) == 0 || (a > 0 && a < PSCREEN_SCAN_COUNT));
            break;
        case 3: (op & 0x40) ? pause_exact_ms((op & 0x80) ? std::min(a, 3) : a & 3) : pause_ms(a & 3); break;
        case 4: {
            int32_t v[4] = {7, 7, 7, 7};
            const int32_t r = screen_read_mouse((op & 8) ? nullptr : &v[0], &v[1], (op & 16) ? nullptr : &v[2], &v[3]);
            check(r >= -1 && r <= 1);
            if (r == PSCREEN_MOUSE_NONE) check(v[1] == 0 && v[3] == 0);
            break;
        }
        case 5: screen_set_mouse(a, b, in.take<int32_t>()); break;
        case 6: {
            float wx = 1, wy = 1;
            screen_pixel_to_window(a, b, (op & 8) ? nullptr : &wx, &wy);
            break;
        }
        default: port_out(a, b); break;
    }
}

void state_call(Reader& in, uint8_t op) {
    switch (op % 9) {
        case 0: {
            const bool open = screen_is_open();
            check(open == (screen_depth() > 0) && open == (screen_page_count() > 0));
            check((screen_work_page() >= 0) == open && (screen_visible_page() >= -1));
            check((screen_mode() != 0) == open && screen_driver_name() != nullptr);
            check(open == (screen_driver_name()[0] != '\0'));
            break;
        }
        case 1: check_failure_reported(screen_flip()); break;
        case 2: {
            int32_t w = -1, h = -1;
            const int32_t r = screen_drawable_size((op & 8) ? nullptr : &w, &h);
            check_failure_reported(r);
            if (r == 1) check(h == 0);
            break;
        }
        case 3: {
            const std::string title = some_text(in, 200);
            screen_set_title((op & 8) ? nullptr : title.c_str());
            break;
        }
        case 4: {
            int32_t count = -1;
            int32_t* modes = screen_list_modes(in.take<int32_t>(), (op & 8) ? nullptr : &count);
            if (!(op & 8)) check((modes == nullptr) == (count == 0));
            screen_free_modes(modes);
            break;
        }
        case 5: check(pscreen_version() != nullptr && screen_ticks_ms() < (uint64_t{1} << 62)); break;
        case 6: program_start(); break;
        case 7: screen_close(); break;
        default: check(pscreen_last_error() == 0 || pscreen_last_error() == 1); break;
    }
}

// The calls that cost a frame or a file: one of them at most per input.
void slow_call(Reader& in, uint8_t op) {
    const std::string path = scratch + ((op & 3) == 0 ? "/a.png" : (op & 3) == 1 ? "/a.bmp" : (op & 3) == 2 ? "/a.txt" : "/none/a.png");
    switch ((op >> 2) % 7) {
        case 0: check_failure_reported(screen_save_image((op & 32) ? nullptr : path.c_str())); break;
        case 5: check_failure_reported(screen_image_save(some_handle(in), (op & 32) ? nullptr : path.c_str())); break;
        case 6: {
            const size_t slot = (op >> 6) % 4;
            if (images.live[slot]) break;
            images.live[slot] = screen_image_load((op & 32) ? nullptr : path.c_str());
            if (!images.live[slot]) check(pscreen_last_error() == 1 || !screen_is_open());
            break;
        }
        case 1: {
            // The file a save left, or the input's own bytes as an image file.
            if (op & 32) {
                const std::string bytes = some_text(in, 255);
                const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd >= 0) {
                    (void)!write(fd, bytes.data(), bytes.size());
                    close(fd);
                }
            }
            const float x = some_float(in), y = some_float(in);
            check_failure_reported(screen_load_image(path.c_str(), x, y, in.take<int32_t>()));
            break;
        }
        case 2: screen_wait_retrace(); break;
        case 3: check(port_in(PSCREEN_PORT_INPUT_STATUS) >= 0); break;
        default: check(port_in(in.take<int32_t>()) >= 0); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No display or compositor to reach, nothing typed, nothing printed to the fuzzer's output.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SCREEN_DIAGNOSTICS"}) unsetenv(name);
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        close(null_fd);
    }
    char folder[] = "/tmp/pscreen-fuzz-api-XXXXXX";
    if (mkdtemp(folder)) scratch = folder;
    std::atexit([] {
        for (const char* name : {"/a.png", "/a.bmp", "/a.txt"}) unlink((scratch + name).c_str());
        rmdir(scratch.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    size_t text_left = 512;
    bool slow_done = false;
    for (int calls = 0; calls < 64 && !in.empty(); ++calls) {
        const uint8_t group = in.take<uint8_t>(), op = in.take<uint8_t>();
        switch (group % 10) {
            case 0: open_call(in); break;
            case 1: shape_call(in, op); break;
            case 2: (op & 0x20) ? setting_call(in, op) : shape_call(in, op); break;
            case 3: (op & 0x20) ? image_call(in, op) : block_call(in, op); break;
            case 4: page_call(in, op); break;
            case 5: palette_call(in, op); break;
            case 6: text_call(in, op, text_left); break;
            case 7: (op & 1) ? read_call(in, op >> 1) : input_call(in, op >> 1); break;
            case 8: state_call(in, op); break;
            default:
                if (!slow_done) slow_call(in, op);
                slow_done = true;
        }
    }
    screen_close();
    check(screen_is_open() == 0 && screen_width() == 0);
    // Images outlive the screen; this input's are freed with it.
    for (uintptr_t& live : images.live) screen_image_free(live);
    images = Images{};
    return 0;
}
