// The emulated VGA ports: the colour DAC (0x3C7 read index, 0x3C8 write index, 0x3C9 data) on top
// of the palette, and the input status port 0x3DA, whose retrace bit comes from the back end's
// wait for the vertical retrace instead of a busy loop. Other ports read 0xFF.
#include "screen/graphics_operations.h"
#include "screen/presentation.h"
#include "screen/retrace.h"
#include "screen/screen_internal.h"

namespace pscreen {

namespace {

struct DacState {
    uint8_t write_index;
    uint8_t read_index;
    int32_t write_component;  // 0 red, 1 green, 2 blue
    int32_t read_component;
    uint8_t latched[3];  // 6-bit components written so far
    bool reading;        // the last index set was the read index
    bool in_retrace;     // 0x3DA reported the retrace bit last time
};

DacState dac{};

constexpr int32_t PORT_DAC_READ_INDEX = 0x3C7;
constexpr int32_t PORT_DAC_WRITE_INDEX = 0x3C8;
constexpr int32_t PORT_DAC_DATA = 0x3C9;
constexpr int32_t PORT_INPUT_STATUS = 0x3DA;
constexpr int32_t STATUS_RETRACE = 0x08;
constexpr int32_t STATUS_NO_DISPLAY = 0x01;  // the display is off during the retrace too
constexpr int32_t DAC_READING = 3;           // 0x3C7 reads 3 after a read index, 0 after a write index
constexpr int32_t NO_PORT = 0xFF;

uint32_t widen(uint8_t six_bits) { return six_bits * 255u / 63u; }

// The colour component of a palette entry in the DAC's 6-bit units.
int32_t dac_component(const GraphicsContext* ctx, uint8_t index, int32_t component) {
    PresentationLock lock;
    const uint32_t packed = ctx->palette[index];
    return static_cast<int32_t>((packed >> (8 * component)) & 0xFF) >> 2;
}

// A completed triple sets its entry where the screen has it: below 2^depth on paletted screens.
void dac_store(uint8_t index) {
    const GraphicsContext* ctx = current_context;
    if (!ctx || ctx->depth > 8 || index >= (1u << ctx->depth)) return;
    const uint32_t packed = widen(dac.latched[0]) | widen(dac.latched[1]) << 8 | widen(dac.latched[2]) << 16;
    palette_store(index, 1, &packed);
}

// Each read outside the retrace waits for the next one and reports it; the read after that reports
// its end. So "wait while the bit is set, then until it is set" waits for one retrace per frame.
int32_t input_status() {
    if (dac.in_retrace) {
        dac.in_retrace = false;
        return 0;
    }
    wait_for_retrace();
    dac.in_retrace = true;
    return STATUS_RETRACE | STATUS_NO_DISPLAY;
}

}  // namespace

int32_t graphics_port_in(int32_t port) {
    const GraphicsContext* ctx = current_context;
    if (!ctx) return NO_PORT;
    switch (port) {
        case PORT_DAC_READ_INDEX: return dac.reading ? DAC_READING : 0;
        case PORT_DAC_WRITE_INDEX: return dac.write_index;
        case PORT_DAC_DATA: {
            const int32_t value = dac_component(ctx, dac.read_index, dac.read_component);
            if (++dac.read_component == 3) {
                dac.read_component = 0;
                ++dac.read_index;
            }
            return value;
        }
        case PORT_INPUT_STATUS: return input_status();
        default: return NO_PORT;
    }
}

void graphics_port_out(int32_t port, int32_t value) {
    const auto byte = static_cast<uint8_t>(value & 0xFF);
    switch (port) {
        case PORT_DAC_READ_INDEX:
            dac.read_index = byte;
            dac.read_component = 0;
            dac.reading = true;
            break;
        case PORT_DAC_WRITE_INDEX:
            dac.write_index = byte;
            dac.write_component = 0;
            dac.reading = false;
            break;
        case PORT_DAC_DATA:
            dac.latched[dac.write_component] = byte & 0x3F;
            if (++dac.write_component == 3) {
                dac.write_component = 0;
                dac_store(dac.write_index);
                ++dac.write_index;
            }
            break;
        default: break;  // writes to other ports are ignored
    }
}

void ports_reset() { dac = DacState{}; }

}  // namespace pscreen
