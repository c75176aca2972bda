/* Emulated ports, for programs written against them: the VGA colour DAC and input status, and the
 * PC speaker's timer and gate (pscreen/sound.h names them). */
#ifndef PSCREEN_PORTS_H
#define PSCREEN_PORTS_H

#include <stdint.h>

#include "pscreen/export.h"

/* Ports for port_in's port and port_out's port. */
enum {
    PSCREEN_PORT_DAC_READ_INDEX = 0x3C7,  /* write: entry to read next; read: 3 reading, 0 writing */
    PSCREEN_PORT_DAC_WRITE_INDEX = 0x3C8, /* entry to write next */
    PSCREEN_PORT_DAC_DATA = 0x3C9,        /* red, green, blue in 6-bit units (0-63), then the next entry */
    PSCREEN_PORT_INPUT_STATUS = 0x3DA     /* bit 3 (PSCREEN_STATUS_RETRACE) during the vertical retrace */
};
/* Bit of what port_in returns for PSCREEN_PORT_INPUT_STATUS: set during the vertical retrace. */
enum { PSCREEN_STATUS_RETRACE = 0x08 };

PSCREEN_BEGIN_DECLS

/* Reads a port. Reading the input status outside the retrace waits for the next retrace (through
 * the back end, without spinning) and reports it; the following read reports its end. The speaker
 * port 0x61 reads what was last written to it, with or without a screen. Other ports, and every
 * other port without a screen, read 0xFF. Screen thread. */
PSCREEN_API int32_t port_in(int32_t port);
/* Writes a port; a completed red, green, blue triple sets that palette entry. The speaker's ports
 * (0x42, 0x43, 0x61) sound 1,193,182 / divisor Hz while bits 0 and 1 of 0x61 are set, with or
 * without a screen. Writes to other ports are ignored. Screen thread. */
PSCREEN_API void port_out(int32_t port, int32_t value);

PSCREEN_END_DECLS

#endif
