// The choice of presentation back end, with its passes and full-screen toggling.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "screen/driver_choice.h"
#include "screen/graphics_context.h"
#include "screen/screen.h"
#include "screen/window_title.h"

namespace pscreen {

namespace {

// The choice's state, kept between choices only for what it reports.
struct ChoiceState {
    // A list the tests put in the platform's place; empty: the platform's own.
    std::span<const PresentationDriver* const> replaced_list;
    // Why the back end of the current attempt refused; written on the thread that starts it, read
    // by the program thread after the start returned.
    char attempt_reason[160];
    // The tried back ends and their reasons, after a choice in which none started.
    char failure_text[512];
    // The lines printed during the current choice: its passes repeat attempts, each is told once.
    std::string told;
};
ChoiceState choice_state;

// Folds only ASCII letters, so the result does not depend on the locale. Names match only when
// both end at the same place.
bool same_name(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

// Unset, empty and exactly "0" mean off; any other value turns the diagnostics on.
bool diagnostics_on() {
    const char* v = std::getenv(DIAGNOSTICS_ENV);
    return v && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

void diagnose(const char* format, ...) __attribute__((format(printf, 1, 2)));
void diagnose(const char* format, ...) {
    if (!diagnostics_on()) return;
    char line[sizeof choice_state.attempt_reason + 128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    const std::string entry = std::string(line) + '\n';
    if (choice_state.told.find(entry) != std::string::npos) return;
    choice_state.told += entry;
    std::fputs("screen: ", stderr);
    std::fputs(entry.c_str(), stderr);
}

// Appends "name: reason" to the failure text unless the same entry is already there.
void add_failure(const char* name, const char* reason) {
    char entry[sizeof choice_state.attempt_reason + 64];
    std::snprintf(entry, sizeof entry, "%s: %s", name, reason);
    if (std::strstr(choice_state.failure_text, entry)) return;
    const size_t used = std::strlen(choice_state.failure_text);
    std::snprintf(choice_state.failure_text + used, sizeof choice_state.failure_text - used, "%s%s",
                  choice_state.failure_text[used - 1] == ':' ? " " : "; ", entry);
}

// The display's refresh rate as the started back end found it, for the diagnostics.
std::string display_rate_text(const GraphicsContext* ctx) {
    return ctx->refresh_rate > 0 ? ", display refresh " + std::to_string(ctx->refresh_rate) + " Hz" : "";
}

// The passes of a choice. With a named back end: that one, then all, then that one again, then all
// in the other shape (window or full screen); without: all, then all in the other shape. In each
// pass every row it tries comes up twice: at the asked refresh rate, then at the display's own.
enum class Rows { named, all };
enum class Shape { asked, other };
struct Pass {
    Rows rows;
    Shape shape;
};
constexpr Pass PASSES_WITH_SETTING[] = {
    {Rows::named, Shape::asked}, {Rows::all, Shape::asked}, {Rows::named, Shape::asked}, {Rows::all, Shape::other}};
constexpr Pass PASSES_WITHOUT_SETTING[] = {{Rows::all, Shape::asked}, {Rows::all, Shape::other}};

// What every attempt of one choice shares.
struct Choice {
    GraphicsContext* ctx;
    int32_t width, height, depth;
};

bool serves(const PresentationDriver& drv, int32_t flags) {
    return open_asks(flags, SCREEN_OPENGL) ? drv.serves_opengl : drv.serves_pages;
}

// Tells one attempt's outcome in the diagnostics.
void tell(const Choice& c, const PresentationDriver& drv, int32_t flags, int32_t refresh, const char* outcome) {
    const char* shape = open_asks(flags, SCREEN_FULLSCREEN) ? "full screen" : "window";
    diagnose("%s (%s %dx%d, depth %d, refresh %d): %s", drv.name, shape, c.width, c.height, c.depth, refresh, outcome);
}

// One attempt: true when the row started and is now the screen's driver. A row that does not serve
// the program is not started at all; a failed start is undone by the row's stop.
bool attempt(const Choice& c, const PresentationDriver& drv, int32_t flags, int32_t refresh) {
    if (!drv.start) return false;
    if (!serves(drv, flags)) {
        if (!open_asks(flags, SCREEN_OPENGL)) return false;
        const char* reason = "does not serve programs that draw through OpenGL";
        tell(c, drv, flags, refresh, reason);
        add_failure(drv.name, reason);
        return false;
    }
    choice_state.attempt_reason[0] = '\0';
    if (drv.start(window_title, c.width, c.height, c.depth, refresh, flags) == 0) {
        c.ctx->driver = &drv;
        tell(c, drv, flags, refresh, ("started" + display_rate_text(c.ctx)).c_str());
        return true;
    }
    if (choice_state.attempt_reason[0] == '\0') std::strcpy(choice_state.attempt_reason, "did not start");
    tell(c, drv, flags, refresh, choice_state.attempt_reason);
    add_failure(drv.name, choice_state.attempt_reason);
    if (drv.stop) drv.stop();
    return false;
}

// "null" counts as a name although it need not be in the list.
bool names_a_driver(const char* setting, std::span<const PresentationDriver* const> list) {
    if (same_name(setting, "null")) return true;
    for (const PresentationDriver* drv : list)
        if (same_name(drv->name, setting)) return true;
    return false;
}

}  // namespace

std::span<const PresentationDriver* const> driver_list() {
    return choice_state.replaced_list.empty() ? platform_driver_list() : choice_state.replaced_list;
}

void set_driver_list(std::span<const PresentationDriver* const> list) { choice_state.replaced_list = list; }

void start_failure(const char* format, ...) {
    if (choice_state.attempt_reason[0] != '\0') return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(choice_state.attempt_reason, sizeof choice_state.attempt_reason, format, args);
    va_end(args);
}

const char* driver_failure_text() { return choice_state.failure_text; }

int32_t choose_driver(int32_t flags, int32_t refresh_rate) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return -1;
    std::strcpy(choice_state.failure_text, "no back end could show the screen:");
    choice_state.told.clear();
    if (window_title[0] == '\0') {
        std::strncpy(window_title, program_title(), WINDOW_TITLE_SIZE - 1);
        window_title[WINDOW_TITLE_SIZE - 1] = '\0';
    }
    if (flags == SCREEN_NO_WINDOW) {
        diagnose("headless back end (no window asked for)");
        ctx->driver = &NULL_DRIVER;
        return 0;
    }
    const char* setting = std::getenv(DRIVER_ENV);
    if (setting && same_name(setting, "null")) {
        diagnose("%s=%s: headless back end", DRIVER_ENV, setting);
        ctx->driver = &NULL_DRIVER;
        return 0;
    }
    const auto list = driver_list();
    if (setting && !names_a_driver(setting, list)) {
        diagnose("%s=%s names no back end; trying all", DRIVER_ENV, setting);
        std::snprintf(choice_state.failure_text, sizeof choice_state.failure_text,
                      "no back end could show the screen (%s=%s names none):", DRIVER_ENV, setting);
    }
    const Choice choice{ctx, ctx->width, ctx->height * ctx->line_multiplier, ctx->depth};
    for (const Pass& pass : setting ? std::span<const Pass>(PASSES_WITH_SETTING) : PASSES_WITHOUT_SETTING) {
        const int32_t pass_flags = pass.shape == Shape::asked ? flags : flags ^ SCREEN_FULLSCREEN;
        for (const PresentationDriver* drv : list) {
            if (pass.rows == Rows::named && !same_name(drv->name, setting)) continue;
            for (const int32_t refresh : {refresh_rate, 0})
                if (attempt(choice, *drv, pass_flags, refresh)) return 0;
        }
    }
    char* failure = choice_state.failure_text;
    if (failure[std::strlen(failure) - 1] == ':') std::strcat(failure, " none tried");
    diagnose("%s", choice_state.failure_text);
    return -1;
}

}  // namespace pscreen
