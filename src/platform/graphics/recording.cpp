/*
 * Switches between the recording and OpenGL backends by resetting the graphics state, and exposes
 * the call list kept there.
 */
#include "platform/graphics/recording.h"

#include "platform/graphics/internal/graphics_state.h"

namespace platform {

void UseRecordingGraphics(int screenWidth, int screenHeight) {
  // Each side falls back on its own: 800 by 0 becomes 800 by 480.
  graphics::ResetGraphics(true, screenWidth > 0 ? screenWidth : 640, screenHeight > 0 ? screenHeight : 480);
}

void UseGlGraphics() { graphics::ResetGraphics(false, 0, 0); }

bool RecordingGraphics() { return graphics::RawGfx().recording; }

const std::vector<RecordedCall>& RecordedGraphicsCalls() { return graphics::RawGfx().calls; }

void ClearRecordedGraphicsCalls() { graphics::RawGfx().calls.clear(); }

void KeepRecordedGraphicsCalls(bool keep) { graphics::RawGfx().keepCalls = keep; }

}  // namespace platform
