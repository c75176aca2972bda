// The palette entry nearest to a colour, for RGB pictures shown on paletted screens.
#pragma once

#include <array>
#include <cstdint>

namespace pscreen {

class NearestColour {
public:
    // Matches against count packed colours (red in bits 0-7), which must outlive this object.
    NearestColour(const uint32_t* palette, int32_t count) : palette_(palette), count_(count) {}
    // The index whose colour is nearest in RGB (squared distance), the lowest index on a tie;
    // 0 with an empty palette.
    uint8_t operator()(uint8_t red, uint8_t green, uint8_t blue);

private:
    // Recent answers: a picture repeats few colours, and each search walks the whole palette.
    struct Slot {
        uint32_t key;  // the colour with bit 24 set once the slot is filled
        uint8_t index;
    };
    const uint32_t* palette_;
    int32_t count_;
    std::array<Slot, 4096> cache_{};
};

}  // namespace pscreen
