/*
 * Writes the system block of a save from a Zere_System, as a file of the given version holds it.
 * WriteSystemBlock runs four helpers over one ByteWriter: the base fields that all versions share,
 * then the additions in rising order of version. Each addition has its own test, so an old version
 * simply ends early. The format has no field tags, so the order of the writes and the width of
 * each value are the layout.
 */
#include "authoring/system_block_writer.h"

#include "authoring/byte_writer.h"
#include "state/zere_system.h"

namespace test {

namespace {

// The values go out in list order, each as 32 bits, so the lists below read as the file does.
void Ints(ByteWriter& w, std::initializer_list<int32_t> values) {
  for (int32_t v : values) w.I32(v);
}

// Always three shorts with no count; each tone or flash colour takes six bytes.
void Shorts(ByteWriter& w, const std::array<int16_t, 3>& values) {
  for (int16_t v : values) w.I16(v);
}

// Widths are mixed throughout: a byte or short turned into an int would shift everything behind
// it.
void WriteBase(ByteWriter& w, const Zere_System& s, int version) {
  w.U8(s.savedByte1).U8(s.savedByte2);
  Ints(w, {s.playSeconds, s.savedInt1, s.bgmId, s.bgsId});
  w.F32(s.drawRatio).I32(s.frameSkipMode);
  Ints(w, {s.systemValue0, s.messageWindowX, s.messageWindowY, s.choiceWindowX, s.choiceWindowY, s.choiceDecideSe,
           s.choiceCursorSe, s.choiceCancelSe, s.choiceInitialCursor});
  Shorts(w, s.toneCurrent);
  Shorts(w, s.toneTarget);
  Shorts(w, s.toneStart);
  w.I16(s.toneRemaining).I16(s.toneDuration);
  Shorts(w, s.flashColor);
  w.I16(s.flashRemaining).I16(s.flashDuration);
  Ints(w, {s.messageFontSize, s.panoramaImage, s.panoramaScrollX, s.panoramaScrollY, s.fogImage, s.fogScrollX,
           s.fogScrollY, s.fogBlendMode, s.fogOpacity});
  w.U8(s.moveDuringEvents).I16(s.partySharedValue);
  Ints(w, {s.keyRepeatDelay, s.keyRepeatInterval});
  w.I16(s.messageWindowWidth).I16(s.messageWindowHeight).I16(s.textInputBoxX).I16(s.textInputBoxY);
  Ints(w, {s.messageSpeed, s.textSpeedDefault, s.messageOpenDelay});
  w.U8(s.choiceWindowFlag);
  // Versions up to 96 have one more int before the last base field. The fixed pattern is not taken
  // from `s`, so it stands out if a reader mistakes it for a setting.
  if (version <= 96) w.I32(0x5A5A5A5A);
  w.I32(s.characterShiftSetting);
}

// Writes nothing for versions below 98, whose block then consists of the base fields alone.
void WriteUpTo110(ByteWriter& w, const Zere_System& s, int version) {
  if (version >= 98) Ints(w, {s.textLayoutSetting, s.mouseMode});
  if (version >= 100) {
    Ints(w, {s.transitionImage, s.transitionDuration});
    // Both lists carry a 32-bit count, so an empty list still takes four bytes.
    w.U8(s.transitionHoldsPlay).I32(int32_t(s.stringList.size()));
    for (const std::string& text : s.stringList) w.String32(text);
    w.I32(int32_t(s.valueList.size()));
    for (int32_t v : s.valueList) w.I32(v);
    Ints(w, {s.choiceWindowValue, s.panoramaSetting, s.fogSetting, s.keyInputSettingA, s.keyInputSettingB});
  }
  if (version >= 101) {
    // Key and pad slots alternate, one pair per index, instead of three keys followed by three
    // pads.
    Ints(w, {s.keySlots[0], s.padSlots[0], s.keySlots[1], s.padSlots[1], s.keySlots[2], s.padSlots[2]});
  }
  if (version >= 102) w.I16(s.followerSetting);
  if (version >= 103) w.String16(s.systemString1).String16(s.systemString2);
  if (version >= 104) w.I32(s.frameCounter);
  if (version >= 106) Ints(w, {s.bgmMasterVolume, s.bgsMasterVolume, s.seMasterVolume});
  if (version >= 108) {
    w.String16(s.bgmFileName);
    Ints(w, {s.bgmPlayVolume, s.bgmPlayPitch, s.bgmPlayStart});
    w.String16(s.bgsFileName);
    Ints(w, {s.bgsPlayVolume, s.bgsPlayPitch, s.bgsPlayStart});
  }
  if (version >= 109) w.String16(s.panoramaFile).String16(s.fogFile).U8(s.cursorVisible);
  if (version >= 110) w.U8(s.moveRouteFlag);
}

// Versions 111 to 118 get nothing from here, as the first test is for 119.
void WriteUpTo136(ByteWriter& w, const Zere_System& s, int version) {
  // The third string comes before the second in the file.
  if (version >= 119) w.String16(s.savedString1).String16(s.savedString3).String16(s.savedString2);
  if (version >= 121) w.I32(s.characterDrawOffset);
  if (version >= 122) w.I32(s.textInputFontType);
  if (version >= 124) w.I32(s.moveRouteValue);
  if (version >= 126) w.I32(s.textSpacing);
  if (version >= 128) w.I32(s.tileSetting);
  if (version >= 129) Ints(w, {s.newPictureValue, s.fontThickness});
  if (version >= 130) w.I32(s.mapSmoothing);
  if (version >= 131) w.I32(s.mapSaveValue);
  if (version >= 132) Ints(w, {s.characterScaleX, s.characterScaleY, s.mapEntryOffsetX, s.mapEntryOffsetY});
  if (version >= 134) w.U8(s.povDirections);
  if (version >= 136) w.U8(s.analogDirections);
}

void WriteLatest(ByteWriter& w, const Zere_System& s, int version) {
  // Current values of both filters come first, then the starting values and totals of both. Within
  // each half, the first filter is complete (three HSB parts, gauss, two counters) before the
  // second begins.
  if (version >= 137) {
    Ints(w, {s.mapDrawShift, s.filtersEnabled, s.filterHueType[0], s.filterHueType[1]});
    const auto& a = s.filterHsb1;
    const auto& b = s.filterHsb2;
    Ints(w, {a[0], a[1], a[2], s.filterGauss1, s.filterHsb1Remaining, s.filterGauss1Remaining, b[0], b[1], b[2],
             s.filterGauss2, s.filterHsb2Remaining, s.filterGauss2Remaining});
    const auto& c = s.filterHsb1From;
    const auto& d = s.filterHsb2From;
    Ints(w, {c[0], c[1], c[2], s.filterGauss1From, s.filterHsb1Total, s.filterGauss1Total, d[0], d[1], d[2],
             s.filterGauss2From, s.filterHsb2Total, s.filterGauss2Total});
  }
  if (version >= 138) {
    Ints(w, {s.tileRenderValue, s.choiceCursorValueA, s.choiceCursorValueB, s.languageOverride});
    w.String32(s.savedString4).I32(int32_t(s.fontNames.size()));
    for (const std::string& name : s.fontNames) w.String32(name);
  }
  // Raw bytes without a count, so the container's size fixes the length of this field.
  if (version >= 141) w.Bytes(s.savedInputAcceptance.data(), s.savedInputAcceptance.size());
  if (version >= 142) w.I32(s.padTriggerMapping);
}

}  // namespace

// The helpers must run in this order, because each one continues where the previous one stopped.
std::vector<uint8_t> WriteSystemBlock(const Zere_System& s, int version) {
  ByteWriter w;
  WriteBase(w, s, version);
  WriteUpTo110(w, s, version);
  WriteUpTo136(w, s, version);
  WriteLatest(w, s, version);
  return w.Take();
}

}  // namespace test
