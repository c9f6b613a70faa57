#pragma once
// Helpers over the recording graphics backend for the runtime's drawing tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/recording.h"

namespace test {

// The recorded calls with the given name, in order.
inline std::vector<platform::RecordedCall> CallsNamed(const std::string& name) {
  std::vector<platform::RecordedCall> calls;
  for (const platform::RecordedCall& c : platform::RecordedGraphicsCalls()) {
    if (c.name == name) calls.push_back(c);
  }
  return calls;
}

// Switches to the recording backend for a test and back to OpenGL afterwards.
class ScopedRecordingGraphics {
 public:
  ScopedRecordingGraphics(int width = 640, int height = 480) { platform::UseRecordingGraphics(width, height); }
  ~ScopedRecordingGraphics() { platform::UseGlGraphics(); }
  ScopedRecordingGraphics(const ScopedRecordingGraphics&) = delete;
  ScopedRecordingGraphics& operator=(const ScopedRecordingGraphics&) = delete;
};

}  // namespace test
