#include "platform/font/font_registry.h"
#include "platform/font/glyph_run.h"
#include "platform/graphics/image.h"

namespace platform {

void UploadGlyphAtlas() {
  SharedGlyphAtlas().TakeChanged();
  for (AtlasPage& page : SharedGlyphAtlas().Pages()) {
    // A texture dropped by the drawing layer (a deletion of every image) is made again from the coverage.
    if (page.texture == -1 || !IsImage(page.texture)) {
      page.texture = CreateImageFromPixels(page.coverage.data(), page.size, page.size, PixelFormat::ALPHA8);
      page.dirtyTop = page.dirtyBottom = 0;
      continue;
    }
    if (page.dirtyTop >= page.dirtyBottom) continue;
    const uint8_t* rows = page.coverage.data() + size_t(page.dirtyTop) * page.size;
    UpdateImagePixels(page.texture, 0, page.dirtyTop, page.size, page.dirtyBottom - page.dirtyTop, rows,
                      PixelFormat::ALPHA8);
    page.dirtyTop = page.dirtyBottom = 0;
  }
}

void UploadGlyphAtlasIfChanged() {
  if (SharedGlyphAtlas().TakeChanged()) UploadGlyphAtlas();
}

void ReleaseGlyphAtlas() {
  FlushGlyphRun();  // gathered quads still read the pages
  for (AtlasPage& page : SharedGlyphAtlas().Pages()) {
    if (page.texture != -1 && IsImage(page.texture)) DeleteImage(page.texture);
  }
  SharedGlyphAtlas().Clear();
}

}  // namespace platform
