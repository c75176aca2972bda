// Presenting what changed: a table of page changes against what a recording fake back end
// converts and sends, and the window it would show after each step against a full conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "present/convert.h"
#include "present/damage.h"
#include "screen/presentation.h"
#include "screen/screen.h"

using namespace pscreen;

namespace {

constexpr uint32_t SENTINEL = 0xA5A5A5A5;  // never a converted pixel: their top byte is 0

// A back end with a 32-bit image of its own and a window that receives the rectangles it sends.
struct RecordingBackEnd {
    int32_t width = 0, height = 0;
    Converter converter = nullptr;
    std::vector<uint32_t> image;
    std::vector<uint32_t> window;
    // The last present: pixels written by the converter, rectangles sent.
    std::vector<bool> converted;
    std::vector<DisplayRect> sent;

    void start(int32_t w, int32_t h) {
        width = w;
        height = h;
        converter = select_converter(32, ChannelOrder::blue_low);
        image.assign(static_cast<size_t>(w) * h, 0);
        window.assign(image.size(), 0);
        damage_forget();
    }

    void present() {
        // Converted into a scratch copy of the sentinel, so every written pixel shows.
        std::vector<uint32_t> scratch(image.size(), SENTINEL);
        const Damage d = present_changes(converter, 4, reinterpret_cast<uint8_t*>(scratch.data()), width * 4);
        converted.assign(image.size(), false);
        for (size_t i = 0; i < image.size(); ++i)
            if (scratch[i] != SENTINEL) {
                converted[i] = true;
                image[i] = scratch[i];
            }
        sent.assign(d.rects, d.rects + d.count);
        for (const DisplayRect& r : sent)
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x) window[static_cast<size_t>(y) * width + x] = image[y * width + x];
    }
};

// The whole visible page converted with every line marked, as a window showing it must look.
std::vector<uint32_t> full_conversion(int32_t w, int32_t h) {
    GraphicsContext& ctx = *current_context;
    std::vector<uint8_t> marks(ctx.dirty, ctx.dirty + h);
    std::memset(ctx.dirty, 1, static_cast<size_t>(h));
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    select_converter(32, ChannelOrder::blue_low)(reinterpret_cast<uint8_t*>(out.data()), w * 4);
    std::memcpy(ctx.dirty, marks.data(), marks.size());
    return out;
}

// A pixel of page to write, its row noted as written as every writer must.
uint8_t& pixel(int32_t page, int32_t x, int32_t y) {
    GraphicsContext& ctx = *current_context;
    if (ctx.page_fill) ctx.page_fill[page].written[y] = 1;
    return ctx.pages[page][static_cast<size_t>(y) * ctx.pitch + x];
}

struct Step {
    const char* name;
    std::function<void()> change;  // on the page shown (page 0 unless flipped), marks included
    std::vector<DisplayRect> want_sent;
};

constexpr int32_t W = 200, H = 120;

// Page changes, each with the rectangles a present must send; the first is the first present.
std::vector<Step> page_changes() {
    return {
        {"first present: everything", [] { mark_all_dirty(); }, {{0, 0, W, H}}},
        {"none", [] {}, {}},
        {"marks without a change", [] { mark_all_dirty(); }, {}},
        {"one pixel",
         [] {
             pixel(0, 37, 50) = 9;
             mark_dirty(50, 50);
         },
         {{37, 50, 38, 51}}},
        {"one line",
         [] {
             for (int32_t x = 10; x <= 150; ++x) pixel(0, x, 7) = 12;
             mark_dirty(7, 7);
         },
         {{10, 7, 151, 8}}},
        {"a rectangle, marked generously",
         [] {
             for (int32_t y = 60; y < 90; ++y)
                 for (int32_t x = 100; x < 131; ++x) pixel(0, x, y) = 3;
             mark_dirty(40, 110);
         },
         {{100, 60, 131, 90}}},
        {"two changes far apart: two rectangles",
         [] {
             pixel(0, 0, 0) = 1;
             pixel(0, W - 1, H - 1) = 2;
             mark_all_dirty();
         },
         {{0, 0, 1, 1}, {W - 1, H - 1, W, H}}},
        {"everything",
         [] {
             for (int32_t y = 0; y < H; ++y)
                 for (int32_t x = 0; x < W; ++x) pixel(0, x, y) = static_cast<uint8_t>(x * 7 + y);
             mark_all_dirty();
         },
         {{0, 0, W, H}}},
        {"a palette change",
         [] {
             current_context->palette[5] = 0x123456;
             mark_all_dirty();
         },
         {{0, 0, W, H}}},
        {"a page flip to a page that differs in a block",
         [] {
             for (int32_t y = 0; y < H; ++y) std::memcpy(&pixel(1, 0, y), &pixel(0, 0, y), W);
             for (int32_t y = 20; y < 25; ++y)
                 for (int32_t x = 190; x < W; ++x) pixel(1, x, y) = 200;
             screen_set_pages(0, 1);
         },
         {{190, 20, W, 25}}},
        {"an expose", [] {
             damage_forget();
             mark_all_dirty();
         },
         {{0, 0, W, H}}},
    };
}

TEST(DamageTest, EachChangeIsConvertedAndSentWhereItIsAndTheWindowMatchesAFullConversion) {
    ASSERT_EQ(screen_open_size(W, H, 8, 2, SCREEN_NO_WINDOW, 0), 0);
    screen_set_pages(1, 0);
    RecordingBackEnd back_end;
    back_end.start(W, H);
    for (const Step& step : page_changes()) {
        step.change();
        back_end.present();
        ASSERT_EQ(back_end.sent.size(), step.want_sent.size()) << step.name;
        for (size_t i = 0; i < step.want_sent.size(); ++i) {
            const DisplayRect& got = back_end.sent[i];
            const DisplayRect& want = step.want_sent[i];
            EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                        got.bottom == want.bottom)
                << step.name << ": rectangle " << i << " is " << got.left << "," << got.top << " - " << got.right
                << "," << got.bottom;
        }
        // Converted: every pixel that changed (the image then equals a full conversion), and
        // nothing outside what is sent.
        const std::vector<uint32_t> full = full_conversion(W, H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                bool in_sent = false;
                for (const DisplayRect& r : back_end.sent)
                    in_sent |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                const size_t i = static_cast<size_t>(y) * W + x;
                ASSERT_TRUE(in_sent || !back_end.converted[i]) << step.name << ": pixel " << x << "," << y;
            }
        ASSERT_EQ(back_end.image, full) << step.name;
        ASSERT_EQ(back_end.window, full) << step.name;
        for (int32_t y = 0; y < H; ++y) ASSERT_EQ(current_context->dirty[y], 0) << step.name << ": marks cleared";
    }
    damage_release();
    screen_close();
}

// One present of each way into a lasting image: what it sent and the image afterwards.
struct Presented {
    std::vector<DisplayRect> sent;
    std::vector<uint32_t> image;
};

Damage present_in_two_passes(Converter c, uint8_t* image, int32_t pitch) {
    const Damage d = damage_take();
    damage_convert(d, c, 4, image, pitch);
    clear_dirty_marks();
    return d;
}

// Replays the page changes on a new screen of depth (doubled lines for mode 2), presenting each.
std::vector<Presented> replay(int32_t depth, bool two_passes) {
    std::vector<Presented> out;
    EXPECT_EQ(screen_open_size(W, H, depth, 2, SCREEN_NO_WINDOW, 0), 0);
    screen_set_pages(1, 0);
    damage_forget();
    const Converter c = select_converter(32, ChannelOrder::blue_low);
    std::vector<uint32_t> image(static_cast<size_t>(W) * H * current_context->line_multiplier, 0);
    auto* bytes = reinterpret_cast<uint8_t*>(image.data());
    for (const Step& step : page_changes()) {
        step.change();
        const Damage d = two_passes ? present_in_two_passes(c, bytes, W * 4) : present_changes(c, 4, bytes, W * 4);
        out.push_back({{d.rects, d.rects + d.count}, image});
        // The kept copy now equals the page: with every line marked nothing is found changed.
        mark_all_dirty();
        EXPECT_EQ(damage_take().count, 0) << step.name << (two_passes ? ", two passes" : ", one pass");
        clear_dirty_marks();
    }
    damage_release();
    screen_close();
    return out;
}

bool same_rect(const DisplayRect& a, const DisplayRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DamageTest, OnePassConvertsAndSendsWhatTwoPassesDoAndKeepsTheCopyOfThePage) {
    for (int32_t depth : {8, 16, 32}) {
        const std::vector<Presented> two = replay(depth, true);
        const std::vector<Presented> one = replay(depth, false);
        const std::vector<Step> steps = page_changes();
        ASSERT_EQ(one.size(), steps.size());
        ASSERT_EQ(two.size(), steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            const std::string what = std::string(steps[i].name) + ", depth " + std::to_string(depth);
            ASSERT_EQ(one[i].sent.size(), two[i].sent.size()) << what;
            for (size_t k = 0; k < one[i].sent.size(); ++k) EXPECT_TRUE(same_rect(one[i].sent[k], two[i].sent[k])) << what;
            ASSERT_EQ(one[i].image, two[i].image) << what;
        }
    }
}

// Frames that change every row: after a few, the compare is skipped (every marked row is sent
// whole, an unchanged one too); once changes shrink, within the recheck the compare is back and
// sends only what changed. The window always equals a full conversion.
TEST(DamageTest, FramesThatChangeEverythingSkipTheCompareUntilChangesShrink) {
    ASSERT_EQ(screen_open_size(W, H, 8, 2, SCREEN_NO_WINDOW, 0), 0);
    screen_set_pages(1, 0);
    RecordingBackEnd back_end;
    back_end.start(W, H);
    const auto frame = [&](int32_t n, int32_t first_row) {
        for (int32_t y = first_row; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) pixel(0, x, y) = static_cast<uint8_t>(n + x + y);
        mark_all_dirty();
        back_end.present();
        ASSERT_EQ(back_end.window, full_conversion(W, H)) << "frame " << n;
    };
    for (int32_t n = 1; n <= 10; ++n) frame(n, 0);
    // Row 0 unchanged, every row marked: the compare would leave it out; skipped, it is sent.
    frame(11, 1);
    ASSERT_EQ(back_end.sent.size(), 1u);
    EXPECT_EQ(back_end.sent[0].top, 0);
    EXPECT_EQ(back_end.sent[0].bottom, H);
    // One pixel a frame from now on: the compare comes back by itself.
    bool compared = false;
    for (int32_t n = 12; n < 12 + 40 && !compared; ++n) {
        pixel(0, n, 60) = static_cast<uint8_t>(n * 3);
        mark_all_dirty();
        back_end.present();
        ASSERT_EQ(back_end.window, full_conversion(W, H)) << "frame " << n;
        compared = back_end.sent.size() == 1 && back_end.sent[0].top == 60 && back_end.sent[0].bottom == 61;
    }
    EXPECT_TRUE(compared);
    screen_close();
}

}  // namespace
