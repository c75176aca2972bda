// Keeps a virtual pointer (the wlroots virtual-pointer protocol) on the seat of the compositor that
// WAYLAND_DISPLAY names until it is stopped, so that a headless compositor without input devices
// offers its windows a pointer, which the compositor's own cursor commands then move and click.
// Prints "ready" once the pointer exists; ends with status 1 when the compositor offers none.
// Lines "motion DX DY" on standard input move it by that much as a device does (the compositor
// then sends relative motion too); "sync" is answered with "synced" once the compositor has them.
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The protocol's interfaces as far as this tool uses them: the manager's first request creates a
// pointer on a seat; the pointer's first request moves it, its fifth ends a frame of events.
const wl_message POINTER_REQUESTS[] = {{"motion", "uff", nullptr},     {"motion_absolute", "uuuuu", nullptr},
                                       {"button", "uuu", nullptr},     {"axis", "uuf", nullptr},
                                       {"frame", "", nullptr}};
const wl_interface VIRTUAL_POINTER = {"zwlr_virtual_pointer_v1", 1, 5, POINTER_REQUESTS, 0, nullptr};
const wl_interface* CREATE_TYPES[] = {&wl_seat_interface, &VIRTUAL_POINTER};
const wl_message MANAGER_REQUESTS[] = {{"create_virtual_pointer", "?on", CREATE_TYPES}};
const wl_interface MANAGER = {"zwlr_virtual_pointer_manager_v1", 1, 1, MANAGER_REQUESTS, 0, nullptr};

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->seat)
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    if (std::strcmp(interface, MANAGER.name) == 0 && !g->manager)
        g->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &MANAGER, 1));
}
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener REGISTRY_LISTENER = {global, global_remove};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot connect to the compositor\n");
        return 1;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &g);
    if (wl_display_roundtrip(display) < 0 || !g.seat || !g.manager) {
        std::fprintf(stderr, "the compositor offers no virtual pointer\n");
        return 1;
    }
    wl_proxy* pointer = wl_proxy_marshal_constructor(g.manager, 0, &VIRTUAL_POINTER, g.seat, nullptr);
    if (!pointer || wl_display_roundtrip(display) < 0) return 1;
    std::puts("ready");
    std::fflush(stdout);
    pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {0, POLLIN, 0}};
    uint32_t time = 0;
    std::string pending;
    for (;;) {
        wl_display_flush(display);
        if (poll(fds, 2, -1) < 0) continue;
        if ((fds[0].revents & POLLIN) && wl_display_dispatch(display) < 0) return 0;
        if (fds[0].revents & (POLLHUP | POLLERR)) return 0;
        if (!(fds[1].revents & (POLLIN | POLLHUP))) continue;
        char chunk[256];
        const ssize_t got = read(0, chunk, sizeof chunk);
        if (got <= 0) {
            fds[1].fd = -1;  // standard input ended: the pointer is only kept from now on
            continue;
        }
        pending.append(chunk, static_cast<size_t>(got));
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            int dx = 0, dy = 0;
            if (std::sscanf(line.c_str(), "motion %d %d", &dx, &dy) == 2) {
                time += 10;
                wl_proxy_marshal(pointer, 0, time, wl_fixed_from_int(dx), wl_fixed_from_int(dy));
                wl_proxy_marshal(pointer, 4);
            } else if (line == "sync" && wl_display_roundtrip(display) >= 0) {
                std::puts("synced");
                std::fflush(stdout);
            }
        }
    }
}
