/*
 * Fills a Zere_System with values that can be told apart, so a field lost or swapped on the way
 * through a save shows up in a comparison, and puts a small hand-made database in the place of
 * gSystemDatabase. The 32-bit fields draw from one rising counter and the 16-bit ones from
 * another; fields where the value matters are set by hand, some of them over a counter value. The
 * database guard copies the global before its body overwrites it and writes the copy back on
 * destruction, so nested guards must end in reverse order.
 */
#include "system_fixtures.h"

#include "authoring/database_writers.h"

namespace test {

Zere_System DistinctSystemRecord(const std::string& text) {
  Zere_System s;
  // A field's value follows from its place in the list: playSeconds gets 1000, savedInt1 1001, and
  // a field inserted in the middle shifts all that come after it.
  int32_t next = 1000;
  for (int32_t* v :
       {&s.playSeconds, &s.savedInt1, &s.bgmId, &s.bgsId, &s.systemValue0, &s.messageWindowX, &s.messageWindowY,
        &s.choiceWindowX, &s.choiceWindowY, &s.choiceDecideSe, &s.choiceCursorSe, &s.choiceCancelSe,
        &s.choiceInitialCursor, &s.messageFontSize, &s.panoramaImage, &s.panoramaScrollX, &s.panoramaScrollY,
        &s.fogImage, &s.fogScrollX, &s.fogScrollY, &s.fogBlendMode, &s.fogOpacity, &s.keyRepeatDelay,
        &s.keyRepeatInterval, &s.messageSpeed, &s.textSpeedDefault, &s.messageOpenDelay, &s.characterShiftSetting,
        &s.textLayoutSetting, &s.mouseMode, &s.transitionImage, &s.transitionDuration, &s.choiceWindowValue,
        &s.panoramaSetting, &s.fogSetting, &s.keyInputSettingA, &s.keyInputSettingB, &s.keySlots[0],
        &s.keySlots[1], &s.keySlots[2], &s.padSlots[0], &s.padSlots[1], &s.padSlots[2], &s.frameCounter,
        &s.bgmMasterVolume, &s.bgsMasterVolume, &s.seMasterVolume, &s.bgmPlayVolume, &s.bgmPlayPitch,
        &s.bgmPlayStart, &s.bgsPlayVolume, &s.bgsPlayPitch, &s.bgsPlayStart, &s.characterDrawOffset,
        &s.textInputFontType, &s.moveRouteValue, &s.textSpacing, &s.tileSetting, &s.newPictureValue,
        &s.fontThickness, &s.mapSmoothing, &s.mapSaveValue, &s.characterScaleX, &s.characterScaleY,
        &s.mapEntryOffsetX, &s.mapEntryOffsetY, &s.mapDrawShift, &s.filterHueType[0], &s.filterHueType[1],
        &s.filterGauss1, &s.filterGauss1From, &s.filterHsb1Remaining, &s.filterHsb1Total, &s.filterGauss1Remaining,
        &s.filterGauss1Total, &s.filterGauss2, &s.filterGauss2From, &s.filterHsb2Remaining, &s.filterHsb2Total,
        &s.filterGauss2Remaining, &s.filterGauss2Total, &s.tileRenderValue, &s.choiceCursorValueA,
        &s.choiceCursorValueB, &s.padTriggerMapping}) {
    *v = next++;
  }
  // Replaces the 1002 and 1003 that the loop handed to these two ids.
  s.bgmId = 7;  // below the spare entries of the test databases
  s.bgsId = 8;
  for (auto* hsb : {&s.filterHsb1, &s.filterHsb1From, &s.filterHsb2, &s.filterHsb2From}) {
    for (int32_t& v : *hsb) v = next++;
  }
  // Negative and too wide for one byte, so a lost sign or a narrowed field changes the value.
  int16_t small = -300;
  for (auto* channels : {&s.toneCurrent, &s.toneTarget, &s.toneStart, &s.flashColor}) {
    for (int16_t& v : *channels) v = small++;
  }
  for (int16_t* v : {&s.toneRemaining, &s.toneDuration, &s.flashRemaining, &s.flashDuration, &s.partySharedValue,
                     &s.messageWindowWidth, &s.messageWindowHeight, &s.textInputBoxX, &s.textInputBoxY,
                     &s.followerSetting}) {
    *v = small++;
  }
  s.savedByte1 = 0xA1;
  s.savedByte2 = 0xA2;
  s.moveDuringEvents = 1;
  s.choiceWindowFlag = 0;
  s.transitionHoldsPlay = 1;
  s.cursorVisible = 0;
  s.moveRouteFlag = 0;
  s.povDirections = 0;
  s.analogDirections = 0;
  s.filtersEnabled = 0;  // turning them on makes the reader create the effect screen
  s.languageOverride = -1;
  s.drawRatio = 0.5f;
  s.frameSkipMode = 1;
  // The empty middle entry shows whether a reader keeps the position of the strings after it.
  s.stringList = {text + "-list0", "", text + "-list2"};
  s.valueList = {1, -2, 3, -4, 5, -6, 7};
  s.fontNames = {text + "-font0", "", text + "-font2", "", "", text + "-font5"};
  std::string* strings[] = {&s.systemString1, &s.systemString2, &s.bgmFileName, &s.bgsFileName, &s.panoramaFile,
                            &s.fogFile, &s.savedString1, &s.savedString2, &s.savedString3, &s.savedString4};
  // The tag is the place in the array: systemString1 ends in -s0, savedString4 in -s9.
  for (size_t i = 0; i < std::size(strings); ++i) *strings[i] = text + "-s" + std::to_string(i);
  for (size_t i = 0; i < s.savedInputAcceptance.size(); ++i) s.savedInputAcceptance[i] = uint8_t(i % 3);
  return s;
}

ScopedSystemDatabase::ScopedSystemDatabase(const std::vector<int>& entryCounts,
                                           const std::vector<std::string>& transitionFiles)
    : saved_(gSystemDatabase) {
  Database db;
  db.kind = DATABASE_KIND_SYSTEM;
  // Type 0 stays blank so that the first count lands on type 1.
  db.types.resize(1);
  for (int count : entryCounts) {
    // Counts of 10, -1, 5 therefore leave types 0 and 1.
    if (count < 0) break;
    db.types.push_back(MakeDatabaseType({1000}, count));
  }
  if (!transitionFiles.empty()) {
    // Brings the list to types 0 to 11 whatever the counts gave: three counts are padded with
    // empty types, and types left out by -1 exist again without entries.
    db.types.resize(12, MakeDatabaseType({1000}, 0));
    db.types[11] = MakeDatabaseType({2000}, int32_t(transitionFiles.size()));
    for (size_t i = 0; i < transitionFiles.size(); ++i) db.WriteString(11, int32_t(i), 0, transitionFiles[i]);
  }
  gSystemDatabase = db;
}

ScopedSystemDatabase::~ScopedSystemDatabase() { gSystemDatabase = saved_; }

}  // namespace test
