// A full search of the palette per new colour, remembered in a direct-mapped cache.
#include "image/nearest_colour.h"

namespace pscreen {

// Packs the channels into one number that serves as both hash input and cache key, and scans the
// palette only when the slot holds another colour. Cached answers are not compared with the
// palette again, so its entries must stay unchanged while the object is in use.
uint8_t NearestColour::operator()(uint8_t red, uint8_t green, uint8_t blue) {
    const uint32_t colour = red | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
    // Bit 24 keeps black, packed as 0, from matching an empty slot, whose key is also 0.
    const uint32_t key = colour | 1u << 24;
    // The product wraps at 32 bits and its top 12 bits give a slot from 0 to 4095.
    Slot& slot = cache_[(colour * 2654435761u) >> 20];
    if (slot.key == key) return slot.index;
    int64_t best = INT64_MAX;
    int32_t best_index = 0;
    for (int32_t i = 0; i < count_ && best != 0; ++i) {
        const int32_t dr = static_cast<int32_t>(palette_[i] & 0xFF) - red;
        const int32_t dg = static_cast<int32_t>((palette_[i] >> 8) & 0xFF) - green;
        const int32_t db = static_cast<int32_t>((palette_[i] >> 16) & 0xFF) - blue;
        const int64_t d = int64_t{dr} * dr + int64_t{dg} * dg + int64_t{db} * db;
        if (d < best) {
            best = d;
            best_index = i;
        }
    }
    slot = Slot{key, static_cast<uint8_t>(best_index)};
    return slot.index;
}

}  // namespace pscreen
