// getimage, putimage with its five operations, imagesize, and the keys of conio.h.
#include <vector>

#include "bgi_fixture.h"
#include "pscreen/bgi/conio.h"
#include "pscreen/bgi/dos.h"
#include "pscreen/keys.h"
#include "pscreen/time.h"
#include "screen/presentation.h"

using namespace bgi_test;

namespace {

using BgiImage = BgiTest;

TEST_F(BgiImage, GetAndPutWithEachOperation) {
    // A 4 x 3 image of colours 1..12, put over a page of colour 6.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) putpixel(10 + x, 10 + y, 1 + x + 4 * y);
    const unsigned size = imagesize(10, 10, 13, 12);
    ASSERT_GE(size, 4u + 12u);
    std::vector<uint8_t> image(size);
    getimage(10, 10, 13, 12, image.data());
    ASSERT_EQ(graphresult(), grOk);
    EXPECT_EQ(image[0] | image[1] << 8, 4);  // the width and height words
    EXPECT_EQ(image[2] | image[3] << 8, 3);
    struct Case {
        int op;
        unsigned (*expect)(unsigned image_pixel, unsigned page);
    };
    const Case cases[] = {{COPY_PUT, [](unsigned i, unsigned) { return i; }},
                          {XOR_PUT, [](unsigned i, unsigned p) { return i ^ p; }},
                          {OR_PUT, [](unsigned i, unsigned p) { return i | p; }},
                          {AND_PUT, [](unsigned i, unsigned p) { return i & p; }},
                          {NOT_PUT, [](unsigned i, unsigned) { return ~i & 15u; }}};
    for (const Case& c : cases) {
        setfillstyle(SOLID_FILL, 6);
        bar(100, 100, 120, 120);
        putimage(101, 102, image.data(), c.op);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(screen_get_pixel(101 + x, 102 + y), c.expect(1 + x + 4 * y, 6)) << c.op;
        EXPECT_EQ(screen_get_pixel(105, 102), 6u);
    }
    // Relative to the viewport, and clipped to it.
    setviewport(200, 200, 201, 201, CLIP_ON);
    putimage(0, 0, image.data(), COPY_PUT);
    EXPECT_EQ(screen_get_pixel(200, 200), 1u);
    EXPECT_EQ(screen_get_pixel(201, 201), 6u);
    EXPECT_EQ(screen_get_pixel(202, 200), 0u);
    // A rectangle reaching off the screen: the part off it is colour 0.
    setviewport(0, 0, 639, 479, CLIP_ON);
    putpixel(0, 0, 9);
    std::vector<uint8_t> corner(imagesize(-2, -2, 1, 1));
    getimage(-2, -2, 1, 1, corner.data());
    EXPECT_EQ(graphresult(), grOk);
    bar(0, 0, 10, 10);
    putimage(4, 4, corner.data(), COPY_PUT);
    EXPECT_EQ(screen_get_pixel(6, 6), 9u);  // the screen's (0, 0)
    EXPECT_EQ(screen_get_pixel(4, 4), 0u);  // from off the screen
    // A buffer that is no image is refused.
    std::vector<uint8_t> junk(size, 0x7F);
    putimage(0, 0, junk.data(), COPY_PUT);
    EXPECT_EQ(graphresult(), grError);
    putimage(0, 0, image.data(), 9);
    EXPECT_EQ(graphresult(), grError);
}

using BgiKeys = BgiTest;

// The window's keys are pushed as the back end pushes them: the test has no keyboard to press.
TEST_F(BgiKeys, ExtendedKeysComeAsZeroThenTheirCode) {
    EXPECT_EQ(kbhit(), 0);
    for (int32_t code : {int32_t{'a'}, int32_t{PSCREEN_KEY_UP}, int32_t{PSCREEN_KEY_F10}, int32_t{27}})
        pscreen::key_push(code);
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);  // asking again takes nothing
    const int expected[] = {'a', 0, 0x48, 0, 0x44, 27};
    for (int e : expected) {
        EXPECT_NE(kbhit(), 0);
        EXPECT_EQ(getch(), e);
    }
    EXPECT_EQ(kbhit(), 0);
    // delay waits its whole time, whatever keys come.
    pscreen::key_push('k');
    const uint64_t start = screen_ticks_ms();
    delay(150);
    EXPECT_GE(screen_ticks_ms() - start, 150u);
    EXPECT_EQ(getch(), 'k');
}

}  // namespace
