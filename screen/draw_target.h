// The drawing target: the work page or an image. Every drawing call draws through line_starts
// into whichever it is, clipped to its view.
#pragma once

#include <cstdint>

#include "screen/graphics_context.h"

namespace pscreen {

// Makes the image with this handle the target (0: the work page), keeping the view of the one
// left and giving back the view the new one had; true on success, false (nothing changed) for a
// handle that names no live image or one of another depth than the screen's.
bool switch_target(GraphicsContext* ctx, uintptr_t handle);

// Draws on the work page for as long as it lives, whatever the target, and then gives the target
// back: the text cells belong to the page.
class OnWorkPage {
public:
    explicit OnWorkPage(GraphicsContext* ctx);
    ~OnWorkPage();
    OnWorkPage(const OnWorkPage&) = delete;
    OnWorkPage& operator=(const OnWorkPage&) = delete;

private:
    GraphicsContext* ctx_;
    uintptr_t image_;
};

// The handle of the image the target is, 0 for the work page.
uintptr_t target_handle(const GraphicsContext* ctx);

}  // namespace pscreen
