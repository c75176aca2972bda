// Private state of the "OpenGL" back end on Windows (WGL). Everything here belongs to the
// program's thread, which owns the window and on which the context is current.
#pragma once

#include "present/windows/win_api.h"

namespace pscreen {

struct WglData {
    HMODULE library;  // "opengl32.dll", loaded at the start
    HGLRC(WINAPI* create_context)(HDC);
    BOOL(WINAPI* make_current)(HDC, HGLRC);
    BOOL(WINAPI* delete_context)(HGLRC);
    HDC dc;             // the window's own device context (the class has CS_OWNDC)
    HGLRC context;      // lives from the first window to the stop, across switches
    bool mode_changed;  // full screen changed the display mode, which the window stop restores
};

}  // namespace pscreen
