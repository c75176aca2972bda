// The program thread's side of the presentation lock, and the shared no-op row fields.
#include <chrono>
#include <mutex>
#include <thread>

#include "screen/graphics_context.h"
#include "screen/presentation.h"

namespace pscreen {

namespace {
std::mutex plain_lock;
// Takes and releases the back end's lock for the program's thread, with two context flags
// recording it; when screen_locked alone is set, auto_lock does nothing and auto_unlock leaves the
// lock held.
bool lock_bits_set(const GraphicsContext* ctx) {
    return ctx->has(ctx_flag::screen_locked) || ctx->has(ctx_flag::auto_locked);
}
}  // namespace

void auto_lock() {
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->driver || lock_bits_set(ctx)) return;
    ctx->driver->lock();
    ctx->set(ctx_flag::screen_locked | ctx_flag::auto_locked);
}

void auto_unlock() {
    GraphicsContext* ctx = current_context;
    if (!ctx || !ctx->driver || !ctx->has(ctx_flag::auto_locked)) return;
    ctx->driver->unlock();
    ctx->clear(ctx_flag::screen_locked | ctx_flag::auto_locked);
}

void yield_to_host() {
    const GraphicsContext* ctx = current_context;
    // Never while the lock is held: the host's turn may need it.
    // The host's turn is the screen thread's; the lock bits are its own too.
    if (ctx && ctx->driver && ctx->driver->yield_to_host && on_screen_thread() && !lock_bits_set(ctx))
        ctx->driver->yield_to_host();
}

void host_sleep_ms(int32_t ms) {
    if (ms <= 0) return;
    const GraphicsContext* ctx = current_context;
    if (ctx && ctx->driver && ctx->driver->host_sleep && on_screen_thread() && !lock_bits_set(ctx)) {
        ctx->driver->host_sleep(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void driver_nothing() {}
void driver_plain_lock() { plain_lock.lock(); }
void driver_plain_unlock() { plain_lock.unlock(); }
void driver_ignore_palette_entry(int32_t, int32_t, int32_t, int32_t) {}

}  // namespace pscreen
