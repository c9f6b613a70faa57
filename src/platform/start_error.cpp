/*
 * Turns a failed start into a message and a flag that tells whether memory ran out.
 */
#include "platform/internal/start_error.h"

#include <cerrno>
#include <cstring>

namespace platform::internal {

bool StartErrorIsMemory(const char* sdlError, int systemError) {
  // No error text at all counts as a memory failure, whatever systemError holds.
  bool memory = !sdlError || systemError == ENOMEM;
  // Searched as substrings, so a longer text around them matches too.
  for (const char* words : {"Out of memory", "EGL_BAD_ALLOC", "Cannot allocate memory"}) {
    if (sdlError && std::strstr(sdlError, words)) memory = true;
  }
  return memory;
}

StartError DescribeStartError(const char* what, const char* sdlError, int systemError) {
  StartError e;
  e.memory = StartErrorIsMemory(sdlError, systemError);
  e.text = std::string(what) + ": " + (sdlError ? sdlError : "(SDL gave no error text)");
  return e;
}

}  // namespace platform::internal
