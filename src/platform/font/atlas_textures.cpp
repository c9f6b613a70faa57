#include "platform/font/font_registry.h"

namespace platform {

void ReleaseGlyphAtlas() { SharedGlyphAtlas().Clear(); }

}  // namespace platform
