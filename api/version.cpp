// The public version query: the string configured into the version header when the library was built.
#include "pscreen/version.h"

const char* pscreen_version(void) { return PSCREEN_VERSION_STRING; }
