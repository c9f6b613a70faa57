/*
 * Builds the global state that text layout tests run on and turns recorded string draws into glyph
 * lists they can compare. SetUp switches to the recording backend before it fills the fonts,
 * icons, settings and colour table, then clears both recordings so that a test sees only what it
 * draws itself. TearDown empties the caches and deletes the font handles while that backend is
 * still current, and only then switches to the other one.
 */
#include "layout_fixture.h"

#include "authoring/database_writers.h"
#include "data/basic_data.h"
#include "data/database.h"
#include "platform/font/font.h"
#include "platform/font/string_recording.h"
#include "platform/graphics/recording.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "text/font_cache.h"
#include "text/icon_set.h"

namespace test {

void SetUpTextGame() {
  InitBasicData();
  gBasicData.bytes[BYTE_CHARSET] = 8;  // no chain: the default font stays the test font
  gFontCache = FontCache();
  gFontCache.defaultFontName = platform::FAKE_FIXED_FONT_FACE;
  SetupFonts();
  gIconSet = IconSet();
  gScreenScale = 1;
  gScreenWidth = 640;
  gScreenHeight = 480;
  gTileSize = 32;
  gFrameStep = 1;
  gDataVersion = 10000;
  gSystem.messageFontSize = 20;
  gSystem.textLayoutSetting = 0;
  gSystem.textSpacing = 10;
  gSystem.fontThickness = 5;
  // Index 12 needs 13 entries; the lists only ever grow here, so types that are already present
  // keep their places.
  if (gSystemDatabase.types.size() <= 12) gSystemDatabase.types.resize(13);
  if (gSystemDatabase.definitions.size() <= 12) gSystemDatabase.definitions.resize(13);
  gSystemDatabase.types[12] = MakeDatabaseType({1000, 1001, 1002}, 14);
  std::vector<std::string> names(14, "colour");
  gSystemDatabase.definitions[12] = MakeDatabaseTypeDef("Colours", {"r", "g", "b"}, names);
  // Entry 3 becomes 30, 31, 32, which is the colour that Color(3) packs for comparison.
  for (int e = 0; e < 14; ++e) {
    for (int item = 0; item < 3; ++item) gSystemDatabase.WriteInt(12, e, item, 10 * e + item);
  }
}

void TearDownTextGame() {
  gFontCache = FontCache();
  gIconSet = IconSet();
  platform::DeleteAllFontHandles();
}

void TextLayoutTest::SetUp() {
  platform::UseRecordingGraphics(640, 480);
  SetUpTextGame();
  platform::ClearRecordedStringDraws();
  platform::ClearRecordedGraphicsCalls();
}

void TextLayoutTest::TearDown() {
  TearDownTextGame();
  platform::UseGlGraphics();
}

std::vector<DrawnGlyph> TextLayoutTest::TakeGlyphs() {
  std::vector<DrawnGlyph> glyphs;
  for (const platform::RecordedString& r : platform::RecordedStringDraws()) {
    glyphs.push_back(DrawnGlyph{r.text, r.x, r.y, r.color, r.edgeColor, r.zoomX, r.zoomY, r.angle});
  }
  // Taking empties the record, so a second call without a draw in between returns nothing.
  platform::ClearRecordedStringDraws();
  return glyphs;
}

std::string TextLayoutTest::TakeText() {
  std::string text;
  for (const DrawnGlyph& g : TakeGlyphs()) text += g.text;
  return text;
}

TextObject TextLayoutTest::Text(const std::string& text, double counter) {
  TextObject object;
  object.sourceText = text;
  object.ApplyNewText();
  // Set after the new text is applied, so the first layout sees the given counter whatever that
  // call left in it.
  object.displayCounter = counter;
  return object;
}

}  // namespace test
