/*
 * Defines and fills the OpenGL function pointers by including one function list twice, each time
 * with another meaning of ZERE_GL: first a null pointer definition, then a lookup by name.
 */
#include "platform/gl/gl_api.h"

#include <SDL.h>

namespace platform::gl {

#define ZERE_GL(ret, name, params) ret(APIENTRY* name) params = nullptr;
#include "platform/gl/gl_functions.inc"
#undef ZERE_GL

// Stops at the first function not found, leaving the pointers after it untouched; missing may be
// null.
bool LoadFunctions(const char** missing) {
#define ZERE_GL(ret, fn, params)                                              \
  fn = reinterpret_cast<ret(APIENTRY*) params>(SDL_GL_GetProcAddress(#fn));  \
  if (!fn) {                                                                  \
    if (missing) *missing = #fn;                                              \
    return false;                                                             \
  }
#include "platform/gl/gl_functions.inc"
#undef ZERE_GL
  return true;
}

}  // namespace platform::gl
