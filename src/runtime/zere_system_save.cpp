/*
 * Saves and loads the fields of Zere_System as one run of untagged values, so the order of the io
 * calls in the Transfer functions is the file layout. Save and Load call those five functions in
 * the same order, and the groups after the base are gated by the save version that introduced
 * them. An item inserted or moved shifts everything behind it for existing saves. Loading also
 * acts on the program as it goes: it sets the cursor's visibility and the language, and may create
 * the effect screen.
 */
#include <algorithm>

#include "data/system_database_lists.h"
#include "messages/translate.h"
#include "platform/input/mouse.h"
#include "files/saved_text_upgrade.h"
#include "files/save_buffer.h"
#include "state/zere_system.h"

// One description of the saved block serves both directions: BlockWriter writes every item in the current
// layout, BlockReader reads the items that the save's version holds and stops at the first overrun.

namespace {

// SoundId measures this back from the end of a sound list to find where the spare entries begin.
constexpr int32_t kSpareSoundEntries = 10;
constexpr int32_t kTextEntryMinBytes = 5;  // an int32 count and the terminating 0

// Takes its values by const reference, so the same Transfer code runs on the const object of Save.
// From answers true to each version, which is why a save holds all groups, and Then drops its
// action, so saving has no side effects.
class BlockWriter {
 public:
  explicit BlockWriter(SaveBuffer& b) : b_(b) {}
  bool From(int) const { return true; }
  bool Ok() const { return true; }
  void OldPadding() {}
  template <class F>
  void Then(F&&) {}
  void Byte(const uint8_t& v) { b_.WriteByte(v); }
  void Short(const int16_t& v) { b_.WriteShort(v); }
  void Int(const int32_t& v) { b_.WriteInt(v); }
  template <size_t N>
  void Shorts(const std::array<int16_t, N>& v) {
    // No count is written for a fixed array, so changing its size changes the layout.
    for (int16_t x : v) b_.WriteShort(x);
  }
  template <size_t N>
  void Ints(const std::array<int32_t, N>& v) {
    for (int32_t x : v) b_.WriteInt(x);
  }
  // Ids at or beyond the spare entries name sounds played by file name: saved as -3.
  void SoundId(const int32_t& id, int32_t listType) {
    // In a list of 60 entries, id 49 is saved as it is, and 50 or more becomes -3.
    b_.WriteInt(id >= GetSystemDatabaseEntryCount(listType) - kSpareSoundEntries ? -3 : id);
  }
  // Unread values keep their four bytes in the layout, but the reader skips them and the running
  // value stays.
  void Unread(const float& v) { b_.WriteBlock(&v, 4); }
  void Unread(const int32_t& v) { b_.WriteInt(v); }
  // The unnamed flag only matches the reader's signature, where it asks for an upgrade of old
  // text.
  void Text16(const std::string& s, bool = false) { b_.WriteText16(s); }
  void Text32(const std::string& s) { b_.WriteText32(s); }
  void IntList(const std::vector<int32_t>& list) {
    b_.WriteInt(int32_t(list.size()));
    for (int32_t v : list) b_.WriteInt(v);
  }
  void TextList(const std::vector<std::string>& list) {
    b_.WriteInt(int32_t(list.size()));
    for (const std::string& s : list) b_.WriteText32(s);
  }
  void Bytes(const std::array<uint8_t, INPUT_ACCEPTANCE_BYTES>& v) { b_.WriteBlock(v.data(), int32_t(v.size())); }

 private:
  SaveBuffer& b_;
};

// Reads into the fields in place, with the overrun flag of the buffer as its only error state.
// Once that is set, From and Then refuse whatever follows, and fields not reached keep the values
// they had before the load.
class BlockReader {
 public:
  explicit BlockReader(SaveBuffer& b) : b_(b) {}
  bool From(int version) const { return Ok() && b_.saveVersion >= version; }
  bool Ok() const { return !b_.overrun; }
  // Saves of version 96 or lower hold four further bytes after the choice-window flag.
  void OldPadding() {
    if (b_.saveVersion <= 96) Skip(4);
  }
  // Runs an action that follows the items read so far, unless the reader already stopped.
  template <class F>
  void Then(F&& action) {
    if (Ok()) action();
  }
  void Byte(uint8_t& v) { b_.ReadByte(v); }
  void Short(int16_t& v) { b_.ReadShort(v); }
  void Int(int32_t& v) { b_.ReadInt(v); }
  template <size_t N>
  void Shorts(std::array<int16_t, N>& v) {
    for (int16_t& x : v) b_.ReadShort(x);
  }
  template <size_t N>
  void Ints(std::array<int32_t, N>& v) {
    for (int32_t& x : v) b_.ReadInt(x);
  }
  // The id is taken as stored, so a sound saved as -3 comes back as -3.
  void SoundId(int32_t& id, int32_t) { b_.ReadInt(id); }
  template <class T>
  void Unread(const T&) {
    Skip(4);
  }
  // The read runs while the arguments are evaluated, so text_ is already filled when Text copies
  // it.
  void Text16(std::string& s, bool upgrade = false) { Text(s, b_.ReadText16(text_), upgrade); }
  void Text32(std::string& s) { Text(s, b_.ReadText32(text_), false); }
  void IntList(std::vector<int32_t>& list) {
    const int32_t count = ListCount(list, 4);
    // No check is needed per entry, as ListCount has made sure that four bytes for each are left.
    // Saved values replace the front of the list: three loaded into a list of five leave the last
    // two alone.
    for (int32_t i = 0; i < count; ++i) b_.ReadInt(list[size_t(i)]);
  }
  void TextList(std::vector<std::string>& list) {
    const int32_t count = ListCount(list, kTextEntryMinBytes);
    // Texts vary in length, so the minimum size checked by ListCount does not prove that all of
    // them fit; the loop therefore tests for an overrun before each one.
    for (int32_t i = 0; i < count && Ok(); ++i) Text32(list[size_t(i)]);
  }
  void Bytes(std::array<uint8_t, INPUT_ACCEPTANCE_BYTES>& v) { b_.ReadBlock(v.data(), int32_t(v.size())); }

 private:
  void Skip(int32_t n) {
    // The room limits n to 4, which is what both callers pass.
    uint8_t ignored[4];
    b_.ReadBlock(ignored, n);
  }
  void Text(std::string& s, bool read, bool upgrade) {
    // A failed read leaves the field as it was.
    if (!read) return;
    s = upgrade && b_.saveVersion < SAVE_VERSION_COMPILED_TEXT ? UpgradeSavedText(text_) : text_;
  }
  // Reads a list's count and grows the list to it (lists never shrink). A negative count, or one that the
  // bytes left cannot hold, is an overrun: the list is left as it was.
  template <class T>
  int32_t ListCount(std::vector<T>& list, int32_t minEntryBytes) {
    int32_t count = 0;
    if (!b_.ReadInt(count)) return 0;
    // Dividing the bytes left avoids the overflow that multiplying the count could cause. With 22
    // bytes left and 5 per entry, 4 entries pass and 5 are refused. The test must stand before the
    // resize, or a damaged count could ask for a huge list.
    if (count < 0 || count > b_.Remaining() / minEntryBytes) {
      b_.overrun = true;
      return 0;
    }
    if (size_t(count) > list.size()) list.resize(size_t(count));
    return count;
  }

  SaveBuffer& b_;
  // Scratch text shared by the text reads; it holds the raw text until Text stores it, upgraded or
  // not.
  std::string text_;
};

// System is the const type when saving and the plain one when loading. This group has no version
// test, so each save must hold it in full.
template <class Io, class System>
void TransferBase(Io& io, System& s) {
  io.Byte(s.savedByte1);
  io.Byte(s.savedByte2);
  io.Int(s.playSeconds);
  io.Int(s.savedInt1);
  io.SoundId(s.bgmId, 1);
  io.SoundId(s.bgsId, 2);
  io.Unread(s.drawRatio);
  io.Unread(s.frameSkipMode);
  // The pointers in such a list must share one type, which is why fields of different widths are
  // handled in separate runs. The order in the braces is the order in the file.
  for (auto* v : {&s.systemValue0, &s.messageWindowX, &s.messageWindowY, &s.choiceWindowX, &s.choiceWindowY,
                  &s.choiceDecideSe, &s.choiceCursorSe, &s.choiceCancelSe, &s.choiceInitialCursor}) {
    io.Int(*v);
  }
  io.Shorts(s.toneCurrent);
  io.Shorts(s.toneTarget);
  io.Shorts(s.toneStart);
  io.Short(s.toneRemaining);
  io.Short(s.toneDuration);
  io.Shorts(s.flashColor);
  io.Short(s.flashRemaining);
  io.Short(s.flashDuration);
  for (auto* v : {&s.messageFontSize, &s.panoramaImage, &s.panoramaScrollX, &s.panoramaScrollY, &s.fogImage,
                  &s.fogScrollX, &s.fogScrollY, &s.fogBlendMode, &s.fogOpacity}) {
    io.Int(*v);
  }
  io.Byte(s.moveDuringEvents);
  io.Short(s.partySharedValue);
  io.Int(s.keyRepeatDelay);
  io.Int(s.keyRepeatInterval);
  for (auto* v : {&s.messageWindowWidth, &s.messageWindowHeight, &s.textInputBoxX, &s.textInputBoxY}) io.Short(*v);
  io.Int(s.messageSpeed);
  io.Int(s.textSpeedDefault);
  io.Int(s.messageOpenDelay);
  io.Byte(s.choiceWindowFlag);
  io.OldPadding();
  io.Int(s.characterShiftSetting);
}

template <class Io, class System>
void TransferUpTo110(Io& io, System& s) {
  if (io.From(98)) {
    io.Int(s.textLayoutSetting);
    io.Int(s.mouseMode);
  }
  if (io.From(100)) {
    io.Int(s.transitionImage);
    io.Int(s.transitionDuration);
    io.Byte(s.transitionHoldsPlay);
    io.TextList(s.stringList);
    io.IntList(s.valueList);
    for (auto* v : {&s.choiceWindowValue, &s.panoramaSetting, &s.fogSetting, &s.keyInputSettingA,
                    &s.keyInputSettingB}) {
      io.Int(*v);
    }
  }
  if (io.From(101)) {
    // Key and pad slots alternate in the file: key 0, pad 0, key 1, pad 1 and so on.
    for (size_t k = 0; k < 3; ++k) {
      io.Int(s.keySlots[k]);
      io.Int(s.padSlots[k]);
    }
  }
  if (io.From(102)) io.Short(s.followerSetting);
  if (io.From(103)) {
    io.Text16(s.systemString1);
    io.Text16(s.systemString2);
  }
  if (io.From(104)) io.Int(s.frameCounter);
  if (io.From(106)) {
    for (auto* v : {&s.bgmMasterVolume, &s.bgsMasterVolume, &s.seMasterVolume}) io.Int(*v);
  }
  if (io.From(108)) {
    io.Text16(s.bgmFileName);
    for (auto* v : {&s.bgmPlayVolume, &s.bgmPlayPitch, &s.bgmPlayStart}) io.Int(*v);
    io.Text16(s.bgsFileName);
    for (auto* v : {&s.bgsPlayVolume, &s.bgsPlayPitch, &s.bgsPlayStart}) io.Int(*v);
  }
  if (io.From(109)) {
    io.Text16(s.panoramaFile, true);
    io.Text16(s.fogFile, true);
    io.Byte(s.cursorVisible);
    // Applies the loaded flag at once; after an overrun in this group the cursor is left alone.
    io.Then([&] { platform::SetCursorVisible(s.cursorVisible != 0); });
  }
  if (io.From(110)) io.Byte(s.moveRouteFlag);
}

template <class Io, class System>
void TransferUpTo136(Io& io, System& s) {
  if (io.From(119)) {
    // The third string stands before the second in the file, so this order must stay.
    io.Text16(s.savedString1, true);
    io.Text16(s.savedString3, true);
    io.Text16(s.savedString2, true);
  }
  // Fields that came one or two to a version, each with the type of characterDrawOffset and listed
  // in file order. A save of version 126 fills the first four, up to textSpacing, and leaves the
  // other five unchanged.
  const struct {
    int version;
    decltype(&s.characterDrawOffset) field;
  } singles[] = {{121, &s.characterDrawOffset}, {122, &s.textInputFontType}, {124, &s.moveRouteValue},
                 {126, &s.textSpacing},         {128, &s.tileSetting},       {129, &s.newPictureValue},
                 {129, &s.fontThickness},       {130, &s.mapSmoothing},      {131, &s.mapSaveValue}};
  for (const auto& single : singles) {
    if (io.From(single.version)) io.Int(*single.field);
  }
  if (io.From(132)) {
    for (auto* v : {&s.characterScaleX, &s.characterScaleY, &s.mapEntryOffsetX, &s.mapEntryOffsetY}) io.Int(*v);
  }
  if (io.From(134)) io.Byte(s.povDirections);
  if (io.From(136)) io.Byte(s.analogDirections);
}

// Filter record A holds the targets and remaining counts, record B the start values and totals.
template <class Io, class Hsb, class Value>
void FilterStage(Io& io, Hsb& hsb, Value& gauss, Value& hsbCount, Value& gaussCount) {
  io.Ints(hsb);
  io.Int(gauss);
  io.Int(hsbCount);
  io.Int(gaussCount);
}

template <class Io, class System>
void TransferFilters(Io& io, System& s) {
  if (!io.From(137)) return;
  io.Int(s.mapDrawShift);
  io.Int(s.filtersEnabled);
  io.Ints(s.filterHueType);
  // Both filters of record A come first, then both of record B. Within a stage the counts follow
  // the values, HSB before Gauss.
  FilterStage(io, s.filterHsb1, s.filterGauss1, s.filterHsb1Remaining, s.filterGauss1Remaining);
  FilterStage(io, s.filterHsb2, s.filterGauss2, s.filterHsb2Remaining, s.filterGauss2Remaining);
  FilterStage(io, s.filterHsb1From, s.filterGauss1From, s.filterHsb1Total, s.filterGauss1Total);
  FilterStage(io, s.filterHsb2From, s.filterGauss2From, s.filterHsb2Total, s.filterGauss2Total);
}

template <class Io, class System>
void TransferLatest(Io& io, System& s) {
  if (io.From(138)) {
    for (auto* v : {&s.tileRenderValue, &s.choiceCursorValueA, &s.choiceCursorValueB, &s.languageOverride}) {
      io.Int(*v);
    }
    io.Then([&] {
      // An override of -1 keeps the current language, a positive one selects 1 and the rest select
      // 0. An overrun further on does not undo the change.
      if (s.languageOverride != -1) gLanguage = s.languageOverride > 0 ? 1 : 0;
    });
    io.Text32(s.savedString4);
    io.TextList(s.fontNames);
  }
  if (io.From(141)) io.Bytes(s.savedInputAcceptance);
  if (io.From(142)) io.Int(s.padTriggerMapping);
}

}  // namespace

void Zere_System::Save(SaveBuffer& buffer) const {
  BlockWriter io(buffer);
  TransferBase(io, *this);
  TransferUpTo110(io, *this);
  TransferUpTo136(io, *this);
  TransferFilters(io, *this);
  TransferLatest(io, *this);
}

// False means that the data ran out or a list count was impossible. The fields and side effects
// reached before that point stay, so the object may then be partly loaded.
bool Zere_System::Load(SaveBuffer& buffer) {
  BlockReader io(buffer);
  TransferBase(io, *this);
  TransferUpTo110(io, *this);
  TransferUpTo136(io, *this);
  TransferFilters(io, *this);
  if (io.From(137)) {
    io.Then([&] {
      // Needs filtersEnabled from the save, hence its place after TransferFilters. The test for -1
      // keeps an existing effect screen from being created a second time.
      if (filtersEnabled != 0 && effectScreen == -1) CreateEffectScreen();
    });
  }
  TransferLatest(io, *this);
  return io.Ok();
}

void Zere_System::Save() const { Save(gSaveBuffer); }
bool Zere_System::Load() { return Load(gSaveBuffer); }
