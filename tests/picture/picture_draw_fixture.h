#pragma once
// Drawing pictures alone on the recording backend (640 x 480 at scale 1, data version 325) and reading back
// the draw calls with the state each ran under.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "picture/picture_list.h"
#include "picture/picture_test_support.h"
#include "platform/graphics/recording.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"

namespace test {

inline constexpr std::initializer_list<const char*> kPictureDrawNames = {
    "DrawStretched", "DrawRotated", "DrawRotatedEx", "DrawFourCorner", "DrawTiled",        "DrawBox",
    "DrawLine",      "DrawOval",    "DrawTriangle",  "DrawImageQuads", "DrawStripGradient"};

class PictureDrawFixture : public FreshGameTest {
 protected:
  using RecordedCall = platform::RecordedCall;

  PictureDrawFixture() {
    platform::UseRecordingGraphics(640, 480);
    gScreenScale = 1, gScreenWidth = 640, gScreenHeight = 480;
    gDataVersion = 325;
  }
  ~PictureDrawFixture() override { platform::UseGlGraphics(); }

  // A standing image picture whose cell k draws as image handle 100 x number + k.
  static Zere_Picture Picture(int32_t number, int32_t cells = 4) {
    Zere_Picture p = StandingPicture(number, cells);
    for (int32_t k = 0; k < cells; ++k) p.cellHandles[size_t(k)] = 100 * number + k + 1;
    return p;
  }
  // The draws recorded by drawing `p` alone (flag 1).
  static std::vector<RecordedCall> DrawAlone(Zere_Picture& p) {
    platform::ClearRecordedGraphicsCalls();
    p.Draw(1);
    return Draws();
  }
  static std::vector<RecordedCall> Draws() {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : platform::RecordedGraphicsCalls()) {
      for (const char* name : kPictureDrawNames) {
        if (c.name == name) out.push_back(c);
      }
    }
    return out;
  }
  static std::vector<double> Args(const RecordedCall& c, size_t count) {
    return std::vector<double>(c.args.begin(), c.args.begin() + std::min(count, c.args.size()));
  }
};

}  // namespace test
