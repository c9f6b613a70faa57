#include "platform/font/font_registry.h"

namespace platform {

void UploadGlyphAtlas() {}

void ReleaseGlyphAtlas() { SharedGlyphAtlas().Clear(); }

}  // namespace platform
