#pragma once
// OpenGL entry points loaded at context creation (SDL_GL_GetProcAddress), so the layer works with any GL
// provider (GLX, EGL, the offscreen driver).

#include <GL/glcorearb.h>

namespace platform::gl {

#define ZERE_GL(ret, name, params) extern ret(APIENTRY* name) params;
#include "platform/gl/gl_functions.inc"
#undef ZERE_GL

// Loads every entry point; returns false and names the first missing one in *missing.
bool LoadFunctions(const char** missing);

}  // namespace platform::gl
