#include "draw_fixture.h"

#include "files/image_cache.h"
#include "support/cell_images.h"
#include "platform/png_file.h"
#include "state/startup_globals.h"

namespace test {

MapDrawTest::MapDrawTest() {
  platform::UseRecordingGraphics(640, 480);
  gImageCache.Clear();
  savedDataPath_ = gDataPath;
  folder_.MakeFolder("Data");
  gDataPath = folder_.PathOf("Data/");
}

MapDrawTest::~MapDrawTest() {
  gImageCache.Clear();
  gDataPath = savedDataPath_;
  platform::UseGlGraphics();
}

void MapDrawTest::WriteCellImage(const std::string& name, int width, int height, int cellWidth,
                                 int cellHeight) const {
  const std::vector<uint8_t> rgba = CellImagePixels(width, height, cellWidth, cellHeight);
  ASSERT_TRUE(platform::WritePngFile(folder_.PathOf("Data/" + name), rgba.data(), width, height)) << name;
}

std::vector<DrawnCell> MapDrawTest::Draws() const {
  std::vector<DrawnCell> out;
  for (const platform::RecordedCall& call : platform::RecordedGraphicsCalls()) {
    if (call.name.rfind("Draw", 0) != 0 || call.image == -1) continue;
    DrawnCell d{call.name, "", -1, call.args, call.state};
    for (const auto& [name, slot] : gImageCache.names) {
      const std::vector<int>& handles = gImageCache.slots[size_t(slot)];
      for (size_t k = 0; k < handles.size(); ++k)
        if (handles[k] == call.image) d.file = name, d.cell = int(k);
    }
    out.push_back(d);
  }
  return out;
}

void MapDrawTest::ClearDraws() const { platform::ClearRecordedGraphicsCalls(); }

}  // namespace test
