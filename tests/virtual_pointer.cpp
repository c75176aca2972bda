// Keeps a virtual pointer (the wlroots virtual-pointer protocol) on the seat of the compositor that
// WAYLAND_DISPLAY names until it is stopped, so that a headless compositor without input devices
// offers its windows a pointer, which the compositor's own cursor commands then move and click.
// Prints "ready" once the pointer exists; ends with status 1 when the compositor offers none.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

namespace {

// The protocol's interfaces as far as this tool uses them: the manager's first request creates a
// pointer on a seat; the pointer itself is only kept.
const wl_interface VIRTUAL_POINTER = {"zwlr_virtual_pointer_v1", 1, 0, nullptr, 0, nullptr};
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
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
