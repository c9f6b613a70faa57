#pragma once
// Internal to the platform layer: what a failed start of SDL or the window reports.

#include <string>

namespace platform::internal {

struct StartError {
  std::string text;     // "<what>: <SDL's text>"
  bool memory = false;  // the cause was memory
};

// The error of `what` from SDL's text (null: SDL had none, as once its error buffer could not be made) and
// the system's error number. Memory is the cause where SDL had no text, SDL or the driver names it ("Out of
// memory", EGL_BAD_ALLOC) or the system's number is ENOMEM.
StartError DescribeStartError(const char* what, const char* sdlError, int systemError);

// Whether memory was the cause, as above, without allocating.
bool StartErrorIsMemory(const char* sdlError, int systemError);

}  // namespace platform::internal
