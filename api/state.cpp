// The public queries of the open screen's geometry and state, and the program's start.
#include "input/console/startup.h"
#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

using namespace pscreen;

// Answers questions about the open screen from current_context without changing it. Each query is
// refused off the screen's thread, and a refusal gives the same neutral value as having no screen
// open. That value is 0 for sizes, counts and the mode, and an empty string for the driver's name.
int32_t screen_is_open(void) {
    if (refused_off_screen_thread("screen_is_open")) return 0;
    return current_context ? 1 : 0;
}
int32_t screen_width(void) {
    if (refused_off_screen_thread("screen_width")) return 0;
    return current_context ? current_context->width : 0;
}
int32_t screen_height(void) {
    if (refused_off_screen_thread("screen_height")) return 0;
    return current_context ? current_context->height : 0;
}
int32_t screen_depth(void) {
    if (refused_off_screen_thread("screen_depth")) return 0;
    return current_context ? current_context->depth : 0;
}
int32_t screen_page_count(void) {
    if (refused_off_screen_thread("screen_page_count")) return 0;
    return current_context ? current_context->page_count : 0;
}
int32_t screen_work_page(void) {
    if (refused_off_screen_thread("screen_work_page")) return -1;
    // Page numbers start at 0, so having no page is told by -1.
    return current_context ? current_context->work_page : -1;
}
int32_t screen_mode(void) {
    if (refused_off_screen_thread("screen_mode")) return 0;
    return current_context ? current_context->mode : 0;
}

int32_t screen_visible_page(void) {
    if (refused_off_screen_thread("screen_visible_page")) return -1;
    const GraphicsContext* ctx = current_context;
    if (!ctx) return -1;
    // The shown page is kept as a pointer, so its number is found by comparing it with each page
    // in turn.
    for (int32_t i = 0; i < ctx->page_count; ++i)
        if (ctx->pages[i] == ctx->visible_page) return i;
    return -1;
}

const char* screen_driver_name(void) {
    if (refused_off_screen_thread("screen_driver_name")) return "";
    const GraphicsContext* ctx = current_context;
    // A missing screen, driver or name gives an empty string, so the caller never receives null.
    return ctx && ctx->driver && ctx->driver->name ? ctx->driver->name : "";
}

// Needs no open screen and makes no thread check of its own.
void program_start(void) { console_processed_input_on(); }
