// Comparison of the poll's result strings.
#include "input/key_queue.h"

namespace pscreen {

// Orders two strings by their bytes taken as unsigned, so 0x80 sorts after 0x7F; where one begins
// the other, the shorter comes first.
int32_t string_compare(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace pscreen
