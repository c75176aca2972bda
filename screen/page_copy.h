// Copying one page onto another.
#pragma once

#include <cstdint>

namespace pscreen {

// Copies page from's pixels and text grid onto page to under the presentation lock, marking every
// line when to is shown; 0, or 1 with the error text when either page does not exist.
int32_t copy_page(int32_t from, int32_t to);

}  // namespace pscreen
