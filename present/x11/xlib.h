// Every X header the back end uses. X's KeyCode type is renamed X11KeyCode here, because the key
// queue's KeyCode has the same name.
#pragma once

#define KeyCode X11KeyCode
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xpresent.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/keysym.h>

#undef KeyCode
