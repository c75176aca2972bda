// State of the X11 window shared by the "X11" and "OpenGL" back ends. Everything here belongs to the
// thread that owns the window: the update thread of "X11", the program's thread under "OpenGL".
// The display connection lives from the first window_start to the back end's end; windows, images
// and input contexts from window_start to window_stop.
#pragma once

#include "present/x11/x11_errors.h"
#include "present/x11/xlib.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "present/convert.h"
#include "present/display_pacer.h"
#include "present/scale.h"
#include "present/scale_pixels.h"

namespace pscreen {

struct X11Atoms {
    Atom wm_protocols;
    Atom wm_delete_window;
    Atom net_wm_name;
    Atom net_wm_pid;
    Atom utf8_string;
    Atom net_wm_state;
    Atom net_wm_state_fullscreen;
    Atom net_wm_state_maximized_vert;
    Atom net_wm_state_maximized_horz;
    Atom net_supporting_wm_check;
    Atom net_active_window;
    Atom net_request_frame_extents;
    Atom net_frame_extents;
    Atom net_workarea;
    Atom net_current_desktop;
};

struct X11WindowData {
    Display* display;
    int screen;
    Window root;
    Window window;
    Visual* visual;  // the window's visual: the default one, or the one OpenGL chose
    int visual_depth;
    Colormap colormap;     // for a visual other than the default one, else None
    int32_t display_bits;  // the converters' view of the visual
    ChannelOrder channel_order;
    GC gc;
    X11Atoms atoms;
    bool window_manager;  // an EWMH window manager runs on the display

    XImage* image;
    XShmSegmentInfo shm;
    bool shm_attached;
    bool put_pending;          // the server may still read the shared image
    int shm_completion;        // event type of the server's "finished reading" report
    unsigned long put_serial;  // request number of the latest put
    // The shared image is put through a connection of its own: its completion reports wait there
    // unread until the next present instead of waking the update thread. Null where it cannot be
    // had; the window's connection puts then.
    Display* put_display;
    bool put_display_refused;  // tried once, not to be tried again
    GC put_gc;
    int put_completion;  // event type of the completion report on put_display
    // The window's connection has requests that change what the window shows (a new size, a
    // cleared window): the server must have carried them out before the other connection puts.
    bool sync_before_put;

    // The Present extension paces the window. By default its vertical-blank reports set the clock
    // of a display pacer: a frame is put into the window as soon as it is complete if none went in
    // this refresh, else at the next one, so each refresh shows the newest frame with the least
    // delay and the server copies with its plain put. With SCREEN_X11_PRESENT=pixmap the image goes
    // into present_pixmap instead, which the server copies into the window at the next vertical
    // blank (no tearing on a server without a compositor, for a copy more and up to a refresh of
    // delay). Without the extension (or with SCREEN_X11_PRESENT=0) a timer at the display's rate.
    bool present_usable;   // the server has the extension and the setting allows it
    bool present_pixmaps;  // frames are presented as pixmaps (SCREEN_X11_PRESENT=pixmap)
    int present_opcode;    // major opcode: the extension of its generic events
    Pixmap present_pixmap;
    bool present_shared;            // present_pixmap is the shared image's memory: nothing is put into it
    bool present_regions;           // the server has XFixes: a presentation copies only what changed
    XRectangle present_changed[4];  // the rectangles of the presentation being made, pixmap coordinates
    int present_changed_count;
    uint32_t present_serial;  // serial of the latest presentation
    bool present_in_flight;   // the latest presentation has not completed yet
    // The picture moved or changed size: a presentation at the old place may have landed after
    // the window was cleared, so the window is cleared again before the next one.
    bool present_clear;
    int64_t present_started_ms;  // when it was asked for (ticks_ms)
    DisplayPacer pacer;          // which refresh it is, by the blanks the server reported
    VblankReading vblank;        // the latest reported blank (CLOCK_MONOTONIC ns) and the period
    uint64_t vblank_msc;         // its count of refreshes; 0 before the first report
    int64_t anchor_ns;           // the report the period is measured from, over all reports since
    uint64_t anchor_msc;
    uint32_t vblank_serial;   // serial of the latest request for a blank's report
    bool vblank_asked;        // that report has not come yet
    int64_t vblank_asked_ns;  // when it was asked for
    int64_t last_put_ms;      // without the extension: when the image was last put

    Cursor blank_cursor;  // shown while the program hides the cursor; made on first use

    // The pointer capture (x11_capture.h): XInput2's major opcode (0 without it: the capture
    // warps), the fractions of raw motion not yet reported, the centre the warping capture uses.
    int xi_opcode;
    double raw_rest_x;
    double raw_rest_y;
    int capture_centre_x;
    int capture_centre_y;

    XIM input_method;
    XIC input_context;
    unsigned int level3_mask;  // modifier bit of ISO_Level3_Shift (AltGr)
    bool detectable_repeat;    // the server sends an auto-repeat as a press alone

    int32_t window_width;  // the window's actual size, as the server reports it
    int32_t window_height;
    // The picture in the window, as the scale rules place it: its corner and its shown size.
    // The image is of the shown size; the rest of the window is the black background.
    int32_t origin_x;
    int32_t origin_y;
    int32_t picture_width;
    int32_t picture_height;
    // A scaled picture is converted at page size into page_pixels, then widened into the image.
    std::vector<uint8_t> page_pixels;
    int32_t page_pitch;
    PictureScaler scaler;
    bool fullscreen;
    bool maximized;         // last seen maximised state, so only a change counts as a request
    bool has_focus;         // keyboard focus as the focus events tell it
    char keys_pressed[32];  // one bit per X key code, while the window has the focus
    bool keys_changed;      // key_down is to be refreshed from keys_pressed

    // The display or the window went away; presenting stops and a close code is queued once.
    bool lost;
    bool close_queued;
    uint32_t generation;  // counts window_start calls, so event handling notices a switch

    // The server holds its screen saver off for this connection (the saver extension's suspend).
    bool saver_suspended;
    int64_t saver_next_reset_ms;  // without the suspend: when the idle timer is next reset

    uint8_t keycode_scan[256];  // scan code of every X key code, for refreshing key_down

    // A timer whose expiry ends the update thread's wait, armed by the program's thread; opened by
    // the back end's start, closed by its stop, -1 without an update thread.
    int wake_fd = -1;
};

// The back end's one record; a start resets it with one assignment.
extern X11WindowData x11;

}  // namespace pscreen
