// PulseAudio through its asynchronous API on a threaded main loop: the connection never starts a
// server of its own (PA_CONTEXT_NOAUTOSPAWN), so with none running the open fails at once and the
// next row is tried. The stream asks for a 40 ms target buffer; write waits on the main loop's
// signal while the server has no room, and the server's underflow callback counts underruns. A
// pause corks the stream (the server stops taking from it, so it cannot run dry); the next write
// uncorks it.
#include "sound/pulse/pulse_driver.h"

#include <pulse/pulseaudio.h>

#include <atomic>

#include "sound/mix_format.h"
#include "sound/thread_priority.h"

namespace pscreen {

namespace {

struct PulseState {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::atomic<int32_t> underruns{0};
    bool corked = false;
};

void signal_loop(void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }
void context_changed(pa_context*, void* loop) { signal_loop(loop); }
void stream_changed(pa_stream*, void* loop) { signal_loop(loop); }
void stream_writable(pa_stream*, size_t, void* loop) { signal_loop(loop); }
void stream_underflow(pa_stream*, void* state) { static_cast<PulseState*>(state)->underruns.fetch_add(1); }
void drained(pa_stream*, int, void* loop) { signal_loop(loop); }
// The main loop's thread passes the server's requests on to write: it is raised as the sound
// thread is, or a loaded machine starves it and the stream runs dry.
void raise_loop_thread(pa_threaded_mainloop*, void*) { raise_sound_thread_priority(); }

void release(PulseState* s) {
    if (s->loop) pa_threaded_mainloop_stop(s->loop);
    if (s->stream) pa_stream_unref(s->stream);
    if (s->context) {
        pa_context_disconnect(s->context);
        pa_context_unref(s->context);
    }
    if (s->loop) pa_threaded_mainloop_free(s->loop);
    delete s;
}

// Waits, with the loop locked, until the context is ready; false when it failed.
bool connect_context(PulseState* s, std::string& why) {
    pa_context_set_state_callback(s->context, context_changed, s->loop);
    if (pa_context_connect(s->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        why = pa_strerror(pa_context_errno(s->context));
        return false;
    }
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(s->context);
        if (state == PA_CONTEXT_READY) return true;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            why = std::string("no server answers: ") + pa_strerror(pa_context_errno(s->context));
            return false;
        }
        pa_threaded_mainloop_wait(s->loop);
    }
}

bool connect_stream(PulseState* s, int32_t buffer_frames, std::string& why) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<uint32_t>(MIX_RATE), static_cast<uint8_t>(MIX_CHANNELS)};
    s->stream = pa_stream_new(s->context, "pscreen", &format, nullptr);
    if (!s->stream) return (why = pa_strerror(pa_context_errno(s->context))), false;
    pa_stream_set_state_callback(s->stream, stream_changed, s->loop);
    pa_stream_set_write_callback(s->stream, stream_writable, s->loop);
    pa_stream_set_underflow_callback(s->stream, stream_underflow, s);
    const uint32_t frame_bytes = MIX_CHANNELS * 2;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(buffer_frames) * frame_bytes;
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = MIX_BLOCK_FRAMES * frame_bytes;
    attr.fragsize = static_cast<uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(s->stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        return (why = pa_strerror(pa_context_errno(s->context))), false;
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(s->stream);
        if (state == PA_STREAM_READY) return true;
        if (!PA_STREAM_IS_GOOD(state)) return (why = pa_strerror(pa_context_errno(s->context))), false;
        pa_threaded_mainloop_wait(s->loop);
    }
}

void* pulse_open(int32_t buffer_frames, std::string& why) {
    auto* s = new PulseState;
    s->loop = pa_threaded_mainloop_new();
    s->context = s->loop ? pa_context_new(pa_threaded_mainloop_get_api(s->loop), "pscreen") : nullptr;
    if (!s->context || pa_threaded_mainloop_start(s->loop) < 0) {
        why = "cannot start PulseAudio's main loop";
        release(s);
        return nullptr;
    }
    pa_threaded_mainloop_once_unlocked(s->loop, raise_loop_thread, nullptr);
    pa_threaded_mainloop_lock(s->loop);
    const bool ok = connect_context(s, why) && connect_stream(s, buffer_frames, why);
    pa_threaded_mainloop_unlock(s->loop);
    if (!ok) {
        release(s);
        return nullptr;
    }
    return s;
}

// Corks or uncorks the stream, with the loop locked; the server takes it in order before what is
// written next.
void cork(PulseState* s, bool corked) {
    if (pa_operation* op = pa_stream_cork(s->stream, corked ? 1 : 0, nullptr, nullptr)) pa_operation_unref(op);
    s->corked = corked;
}

bool pulse_write(void* state, const int16_t* frames, int32_t count) {
    auto* s = static_cast<PulseState*>(state);
    const auto* bytes = reinterpret_cast<const uint8_t*>(frames);
    size_t left = static_cast<size_t>(count) * MIX_CHANNELS * 2;
    pa_threaded_mainloop_lock(s->loop);
    if (s->corked) cork(s, false);
    while (left > 0) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(s->stream)) ||
            !PA_CONTEXT_IS_GOOD(pa_context_get_state(s->context))) {
            pa_threaded_mainloop_unlock(s->loop);
            return false;
        }
        size_t room = pa_stream_writable_size(s->stream);
        if (room == static_cast<size_t>(-1)) break;
        if (room == 0) {
            pa_threaded_mainloop_wait(s->loop);
            continue;
        }
        room = room < left ? room - room % (MIX_CHANNELS * 2) : left;
        if (room == 0) room = MIX_CHANNELS * 2;
        if (pa_stream_write(s->stream, bytes, room, nullptr, 0, PA_SEEK_RELATIVE) < 0) break;
        bytes += room;
        left -= room;
    }
    pa_threaded_mainloop_unlock(s->loop);
    return left == 0;
}

int32_t pulse_underruns(void* state) { return static_cast<PulseState*>(state)->underruns.load(); }

void pulse_pause(void* state) {
    auto* s = static_cast<PulseState*>(state);
    pa_threaded_mainloop_lock(s->loop);
    cork(s, true);
    pa_threaded_mainloop_unlock(s->loop);
}

void pulse_close(void* state) {
    auto* s = static_cast<PulseState*>(state);
    pa_threaded_mainloop_lock(s->loop);
    // A corked stream holds only silence, and its drain would never end.
    pa_operation* op = s->corked ? nullptr : pa_stream_drain(s->stream, drained, s->loop);
    if (op) {
        while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && PA_STREAM_IS_GOOD(pa_stream_get_state(s->stream)))
            pa_threaded_mainloop_wait(s->loop);
        pa_operation_unref(op);
    }
    pa_stream_disconnect(s->stream);
    pa_threaded_mainloop_unlock(s->loop);
    release(s);
}

}  // namespace

const SoundDriver PULSE_SOUND_DRIVER = {
    .name = "pulseaudio",
    .only_with_env = nullptr,
    .open = pulse_open,
    .write = pulse_write,
    .underruns = pulse_underruns,
    .pause = pulse_pause,
    .records_time = false,
    .close = pulse_close,
};

}  // namespace pscreen
