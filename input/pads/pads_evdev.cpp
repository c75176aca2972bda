// Linux pads: the kernel's event devices that have gamepad buttons, found in /dev/input at the
// first read and then as inotify reports nodes made, given new rights (a device's access is often
// granted just after its node appears) or removed. Each read takes every event pending, without
// waiting; the mapping is input/pad_map.h's.
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "input/pad_map.h"
#include "input/pads.h"

namespace pscreen {

namespace {

// Keeps event devices open, each tied to the pad slot of the same index, and turns their pending
// events into pad_slots. The first pads_poll sets up the folder watch and scans for devices; each
// poll then opens newly reported nodes, drains every open device into its raw state and maps that
// state to its slot. The watch state has no lock of its own and relies on the caller of pads_poll
// holding the pads mutex.
constexpr char INPUT_FOLDER[] = "/dev/input";

struct Device {
    // -1 marks the entry free; open_device and pads_poll both go by this, not by the slot's
    // connected flag.
    int fd = -1;
    char node[64];
    EvdevPadLayout layout;
    EvdevPadInput input;
    char name[64];
};

struct Watch {
    bool started = false;
    int inotify = -1;
    Device devices[PSCREEN_PAD_SLOTS];
};

Watch watch;

bool bit_set(const unsigned long* bits, int bit) {
    constexpr int PER = 8 * sizeof(unsigned long);
    // With 64-bit longs, BTN_GAMEPAD (0x130, 304) is bit 48 of word 4.
    return (bits[bit / PER] >> (bit % PER)) & 1;
}

bool is_gamepad(int fd) {
    unsigned long keys[(KEY_MAX + 1) / (8 * sizeof(unsigned long)) + 1] = {};
    return ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) >= 0 && bit_set(keys, BTN_GAMEPAD);
}

// The state as it is now: after the device is opened, or after the kernel dropped events.
void resync(Device& d) {
    unsigned long keys[(KEY_MAX + 1) / (8 * sizeof(unsigned long)) + 1] = {};
    // Starts from nothing held: a key released while events were lost would otherwise stay down,
    // since only held keys are replayed below.
    d.input = EvdevPadInput{};
    if (ioctl(d.fd, EVIOCGKEY(sizeof keys), keys) >= 0)
        for (int code = BTN_MISC; code <= BTN_TRIGGER_HAPPY40 && code <= KEY_MAX; ++code)
            if (bit_set(keys, code)) evdev_pad_event(d.input, d.layout, EV_KEY, static_cast<uint16_t>(code), 1);
    for (int axis = 0; axis < EVDEV_ABS_AXES; ++axis) {
        input_absinfo info{};
        // Needs the layout that describe fills, so describe has to run first; an axis that can't
        // be read stays at 0.
        if (d.layout.axes[axis].present && ioctl(d.fd, EVIOCGABS(axis), &info) >= 0) d.input.axes[axis] = info.value;
    }
}

void describe(Device& d) {
    d.layout = EvdevPadLayout{};
    unsigned long axes[(ABS_MAX + 1) / (8 * sizeof(unsigned long)) + 1] = {};
    if (ioctl(d.fd, EVIOCGBIT(EV_ABS, sizeof axes), axes) >= 0) {
        for (int axis = 0; axis < EVDEV_ABS_AXES; ++axis) {
            input_absinfo info{};
            if (!bit_set(axes, axis) || ioctl(d.fd, EVIOCGABS(axis), &info) < 0) continue;
            d.layout.axes[axis] = EvdevAxisRange{true, info.minimum, info.maximum};
        }
    }
    input_id id{};
    // Also settled before resync, which passes the layout along when it replays held buttons.
    if (ioctl(d.fd, EVIOCGID, &id) >= 0) d.layout.north_is_x = evdev_north_is_x(id.bustype, id.vendor);
    std::memset(d.name, 0, sizeof d.name);
    // The last byte is kept back from the kernel so that the zero from memset still ends a long
    // name.
    if (ioctl(d.fd, EVIOCGNAME(sizeof d.name - 1), d.name) < 0) std::memcpy(d.name, "gamepad", sizeof "gamepad");
}

void close_device(int slot) {
    Device& d = watch.devices[slot];
    if (d.fd >= 0) close(d.fd);
    // Puts fd back to -1, which frees the slot for the next pad.
    d = Device{};
    pad_slots[slot] = PscreenPad{};
}

void open_device(const char* leaf) {
    if (std::strncmp(leaf, "event", 5) != 0) return;
    char node[64];
    std::snprintf(node, sizeof node, "%s/%s", INPUT_FOLDER, leaf);
    int free_slot = -1;
    for (int i = 0; i < PSCREEN_PAD_SLOTS; ++i) {
        // One node can arrive several times, from the folder scan, its creation and each change of
        // rights; a second open would fill two slots with one pad.
        if (watch.devices[i].fd >= 0 && std::strcmp(watch.devices[i].node, node) == 0) return;  // open already
        if (watch.devices[i].fd < 0 && free_slot < 0) free_slot = i;
    }
    if (free_slot < 0) return;
    // Without O_NONBLOCK the read loop in take_events would wait for input instead of ending with
    // EAGAIN.
    const int fd = open(node, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;  // no right yet: the change of rights brings it back here
    if (!is_gamepad(fd)) {
        close(fd);
        return;
    }
    Device& d = watch.devices[free_slot];
    d.fd = fd;
    std::snprintf(d.node, sizeof d.node, "%s", node);
    describe(d);
    resync(d);
    pad_slots[free_slot].connected = 1;
    pad_set_name(pad_slots[free_slot], d.name);
}

void start() {
    watch.started = true;
    for (Device& d : watch.devices) d = Device{};
    // The watch is set before the folder is scanned, so a node made in between is still reported;
    // one seen both ways is dropped as already open.
    watch.inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch.inotify >= 0 && inotify_add_watch(watch.inotify, INPUT_FOLDER, IN_CREATE | IN_ATTRIB | IN_DELETE) < 0) {
        close(watch.inotify);
        watch.inotify = -1;
    }
    if (DIR* folder = opendir(INPUT_FOLDER)) {
        while (const dirent* entry = readdir(folder)) open_device(entry->d_name);
        closedir(folder);
    }
}

void take_changes() {
    // Aligned because the records are read in place as inotify_event.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(watch.inotify, buffer, sizeof buffer);
        if (got <= 0) return;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len > 0 && (e->mask & (IN_CREATE | IN_ATTRIB))) open_device(e->name);
            // len counts the name with its zero padding, so records vary in size: a 16-byte header
            // with a len of 16 moves on by 32.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

// Every event pending; false when the device went away.
bool take_events(Device& d) {
    input_event events[64];
    for (;;) {
        const ssize_t got = read(d.fd, events, sizeof events);
        // EAGAIN means the queue is drained and the device is still there; an error such as ENODEV
        // makes the caller close it.
        if (got < 0) return errno == EAGAIN || errno == EINTR;
        if (got == 0) return false;
        for (size_t i = 0; i < static_cast<size_t>(got) / sizeof(input_event); ++i) {
            const input_event& e = events[i];
            if (e.type == EV_SYN && e.code == SYN_DROPPED) resync(d);
            else evdev_pad_event(d.input, d.layout, e.type, e.code, e.value);
        }
    }
}

}  // namespace

void pads_poll() {
    // start marks itself done before trying anything, so a failed watch isn't retried and only the
    // pads found by the first scan are served.
    if (!watch.started) start();
    if (watch.inotify >= 0) take_changes();
    for (int slot = 0; slot < PSCREEN_PAD_SLOTS; ++slot) {
        Device& d = watch.devices[slot];
        if (d.fd < 0) continue;
        if (!take_events(d)) {
            close_device(slot);  // unplugged (ENODEV), or its node removed
            continue;
        }
        evdev_pad_read(d.input, d.layout, pad_slots[slot]);
    }
}

}  // namespace pscreen
