/* Why the last operation failed. Failing operations return 1 and leave code 1 here. */
#ifndef PSCREEN_ERRORS_H
#define PSCREEN_ERRORS_H

#include <stdint.h>

#include "pscreen/export.h"

/* Environment variable: set to 1 to have screen_open print each back-end attempt to standard error. */
#define PSCREEN_DIAGNOSTICS_ENV "SCREEN_DIAGNOSTICS"
/* Environment variable naming the back end screen_open tries first ("X11", "GDI", "DirectX", "OpenGL", "null"). */
#define PSCREEN_DRIVER_ENV "SCREEN_DRIVER"

PSCREEN_BEGIN_DECLS

/* The code of the last failure: 1 after a failure, 0 after a successful open.
 * Any thread: each thread has its own. */
PSCREEN_API int32_t pscreen_last_error(void);
/* What the last failure was, as one line of text; "" when the last error code is 0. Never NULL.
 * Any thread: each thread has its own. */
PSCREEN_API const char* pscreen_error_text(void);

PSCREEN_END_DECLS

#endif
