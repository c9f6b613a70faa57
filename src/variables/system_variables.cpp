// System variables 9,000,000 + n. Most name a field of the store's own Zere_System (a snapshot's store
// writes its snapshot's record); the fields marked live always act on gSystem; state of the subsystems
// above the store comes through gSystemValueHooks.

#include <algorithm>
#include <climits>
#include <ctime>

#include "state/data_version.h"
#include "state/input_state.h"
#include "state/zere_ini_settings.h"
#include "state/random.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "variables/system_value_hooks.h"
#include "variables/zere_variables.h"

// Starts with null pointers, which is why each call below tests its pointer first.
SystemValueHooks gSystemValueHooks;

namespace {

using F = Zere_SystemFields;
// What a write does: Store keeps the value, None ignores it, Clamp first limits it to low..high,
// and Flag reduces it to 0 or 1.
enum class Write { Store, None, Clamp, Flag };

// One field of Zere_System: exactly one of the three members is set. A 16- or 8-bit field sign-extends on
// reads and keeps the low bits of a write.
struct SystemField {
  int32_t F::*i32 = nullptr;
  int16_t F::*i16 = nullptr;
  uint8_t F::*u8 = nullptr;
  Write write = Write::Store;
  // Used by Clamp writes only; a Store field ignores them.
  int32_t low = INT32_MIN, high = INT32_MAX;
  bool live = false;  // always gSystem's field, whatever the store
};

constexpr SystemField I(int32_t F::*m, Write w = Write::Store, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX,
                        bool live = false) {
  SystemField f;
  f.i32 = m, f.write = w, f.low = lo, f.high = hi, f.live = live;
  return f;
}
constexpr SystemField S(int16_t F::*m) {
  SystemField f;
  f.i16 = m;
  return f;
}
constexpr SystemField B(uint8_t F::*m, Write w = Write::Store) {
  SystemField f;
  f.u8 = m, f.write = w;
  return f;
}
constexpr SystemField Clamped(int32_t F::*m, int32_t lo, int32_t hi, bool live = false) {
  return I(m, Write::Clamp, lo, hi, live);
}
constexpr SystemField ReadOnly(int32_t F::*m) { return I(m, Write::None); }

// Looks n up row by row and returns null when it has no row. Reads and writes share the table, so
// one row sets the field, its limits and its write rule for both. The first match wins, so a
// number must not be given twice.
const SystemField* FieldOf(int32_t n) {
  static const struct Entry {
    int32_t n;
    SystemField field;
  } kTable[] = {
      {0, I(&F::systemValue0)},           {1, I(&F::messageWindowX)},
      {2, I(&F::messageWindowY)},         {3, I(&F::choiceWindowX)},
      {4, I(&F::choiceWindowY)},          {5, S(&F::messageWindowWidth)},
      {6, S(&F::messageWindowHeight)},    {7, I(&F::choiceInitialCursor)},
      {8, I(&F::messageFontSize)},        {9, I(&F::messageSpeed)},
      {10, I(&F::messageOpenDelay)},      {11, I(&F::textSpeedDefault)},
      {14, B(&F::choiceWindowFlag)},      {15, Clamped(&F::keyRepeatDelay, 1, INT32_MAX)},
      {16, Clamped(&F::keyRepeatInterval, 1, INT32_MAX)},
      {17, I(&F::choiceDecideSe)},        {18, I(&F::choiceCursorSe)},
      {19, I(&F::choiceCancelSe)},        {21, I(&F::textLayoutSetting, Write::Store, INT32_MIN, INT32_MAX, true)},
      {22, Clamped(&F::choiceWindowValue, 0, 3, true)},
      {23, Clamped(&F::textSpacing, 0, INT32_MAX, true)},
      {24, ReadOnly(&F::systemValue24)},  {25, I(&F::lastSaveSlot)},
      {26, I(&F::choiceCursorValueA)},    {27, I(&F::choiceCursorValueB)},
      {28, I(&F::frameCounter)},          {29, I(&F::playSeconds)},
      {31, ReadOnly(&F::framesPerSecond)}, {32, ReadOnly(&F::drawnFramesPerSecond)},
      {33, I(&F::frameSkipMode)},         {36, S(&F::partySharedValue)},
      {37, S(&F::followerSetting)},       {39, ReadOnly(&F::textInputState)},
      {40, S(&F::textInputBoxX)},         {41, S(&F::textInputBoxY)},
      {42, Clamped(&F::textInputFontType, 0, 3)},
      {49, ReadOnly(&F::characterDrawOffset)}, {50, ReadOnly(&F::moveRouteValue)},
      {59, I(&F::keyInputSettingA)},      {60, I(&F::keyInputSettingB)},
      {61, I(&F::fogImage)},              {62, I(&F::fogScrollX)},
      {63, I(&F::fogScrollY)},            {64, I(&F::fogBlendMode)},
      {65, I(&F::fogOpacity)},            {66, I(&F::panoramaImage)},
      {67, I(&F::panoramaScrollX)},       {68, I(&F::panoramaScrollY)},
      {73, I(&F::mouseMode)},             {74, B(&F::cursorVisible, Write::Flag)},
      {100, Clamped(&F::bgmMasterVolume, 0, INT32_MAX)},
      {101, Clamped(&F::bgsMasterVolume, 0, INT32_MAX)},
      {102, Clamped(&F::seMasterVolume, 0, INT32_MAX)},
      {121, ReadOnly(&F::tileSetting)},   {122, Clamped(&F::mapSmoothing, 0, 1)},
      {123, Clamped(&F::newPictureValue, 0, 1)}, {125, Clamped(&F::fontThickness, 1, 10)},
      {127, Clamped(&F::mapSaveValue, 0, 1)},
      {129, Clamped(&F::characterScaleX, 0, 10000)}, {130, Clamped(&F::characterScaleY, 0, 10000)},
      {131, Clamped(&F::mapEntryOffsetX, -99999, 99999)},
      {132, Clamped(&F::mapEntryOffsetY, -99999, 99999)},
      {134, B(&F::povDirections, Write::Flag)}, {135, B(&F::analogDirections, Write::Flag)},
      {146, Clamped(&F::padTriggerMapping, 0, 1, true)},
  };
  for (const Entry& e : kTable) {
    if (e.n == n) return &e.field;
  }
  return nullptr;
}

int32_t ReadField(const SystemField& f, const Zere_System& s) {
  if (f.i32) return s.*f.i32;
  if (f.i16) return s.*f.i16;
  // The byte is read as signed: a stored 200 comes back as -56.
  return int8_t(s.*f.u8);
}

void WriteField(const SystemField& f, Zere_System& s, int32_t value) {
  if (f.write == Write::None) return;
  if (f.write == Write::Clamp) value = std::clamp(value, f.low, f.high);
  if (f.i32) {
    s.*f.i32 = value;
  } else if (f.i16) {
    // Only the low 16 bits stay: writing 70000 stores 4464.
    s.*f.i16 = int16_t(value);
  } else {
    // The two kinds of flag differ below zero: -1 turns cursorVisible on, while the other flags
    // need 1 or more and are turned off by it.
    s.*f.u8 = f.write == Write::Flag ? uint8_t(f.u8 == &F::cursorVisible ? value != 0 : value >= 1)
                                     : uint8_t(value);
  }
}

// -1 written to the window positions 1-4 stores their default place.
int32_t WindowDefault(int32_t n) {
  // With a tile size of 16 the first three defaults are 8, 152 and 160; the fourth is 170 divided
  // by the screen scale, 85 at scale 2. The max keeps a scale of 0 from dividing by zero.
  switch (n) {
    case 1: return gTileSize / 2;
    case 2: return int32_t(gTileSize * 9.5);
    case 3: return gTileSize * 10;
    default: return 170 / std::max(1, gScreenScale);
  }
}

// Clock parts 76-82 of the current time.
int32_t ClockPart(int32_t n) {
  // The offset is added before the time is split into parts, so a shift past midnight also carries
  // into the day, month and year.
  const time_t now = time(nullptr) + gSceneController.clockOffsetSeconds;
  std::tm parts{};
  // The daylight saving flag (76) is taken from local time even when the clock uses UTC, since UTC
  // has no daylight saving and would give 0 every time.
  if (n != 76 && gSceneController.clockUsesUtc == 1) {
    gmtime_r(&now, &parts);
  } else {
    localtime_r(&now, &parts);
  }
  switch (n) {
    // tm_isdst is negative when the state is unknown; that reads as 0 too.
    case 76: return parts.tm_isdst > 0 ? 1 : 0;
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    case 77: return parts.tm_year + 1900;
    case 78: return parts.tm_mon + 1;
    case 79: return parts.tm_mday;
    case 80: return parts.tm_hour;
    case 81: return parts.tm_min;
    default: return parts.tm_sec;
  }
}

// Values of the running program that the store's layer can read itself; false when n is none of them.
bool ReadProgramValue(int32_t n, int32_t& out) {
  switch (n) {
    case 12: out = gSceneController.messageShowing; return true;
    case 20: out = gSceneController.choiceCursor; return true;
    case 69: out = gSceneController.mouseConfineMode; return true;
    case 70: out = gSceneController.mouseConfineAvailable; return true;
    case 71: out = gInput.mouseX; return true;
    case 72: out = gInput.mouseY; return true;
    case 75: out = gSceneController.clockUsesUtc; return true;
    case 83: out = gSceneController.clockOffsetSeconds; return true;
    case 108: out = gCommandSteps; return true;
    // A read goes through the random generator rather than a stored field; writes to 110 reach the
    // same generator in SetSystemVariable.
    case 110: out = NextRandom(RANDOM_READ, 0); return true;
    case 112: out = gTestPlay ? 1 : 0; return true;
    case 113: case 114: case 143: out = 0; return true;
    case 115: out = gOwnVersion; return true;
    case 116: out = gScreenWidth / std::max(1, gScreenScale); return true;
    case 117: out = gScreenHeight / std::max(1, gScreenScale); return true;
    case 119: out = gScreenScale; return true;
    case 120: out = gTitleReturnCode; return true;
    default: break;
  }
  if (n >= 76 && n <= 82) {
    out = ClockPart(n);
    return true;
  }
  return false;
}

// Key configuration 52-54 (keyboard codes) and 55-57 (the pad code of the slot's one button, 0 when the
// mask is not one button) of `system`.
int32_t KeySlotCode(int32_t n, const Zere_System& system) {
  if (n <= 54) return system.keySlots[size_t(n - 52)];
  const uint32_t mask = uint32_t(system.padSlots[size_t(n - 55)]);
  // Code 301 stands for mask 16, 302 for 32, and so on up to 320 for 16 << 19. The comparison is
  // for equality, so a mask with two buttons such as 48 matches no code and gives 0.
  for (int32_t code = 301; code <= 320; ++code) {
    if (mask == (16u << (code - 301))) return code;
  }
  return 0;
}

// Screen mode 138: 2 full screen, 1 maximised window, 0 window.
int32_t ScreenMode() {
  // Mode 0 decides alone; the maximised state counts only when the program runs in a window.
  if (gWindowMode == 0) return 2;
  return gWindowMaximized ? 1 : 0;
}

// The indices that only the hooks answer (their stand-in reads 0).
bool IsLiveIndex(int32_t n) {
  // SetSystemVariable stops at these indices once the hook has run. On reads, 52-57 and 138 are in
  // the list too but have answers of their own, which GetSystemVariable must try before it asks
  // this function.
  static constexpr int32_t kLive[] = {13, 30, 35, 43, 44, 45, 46, 47, 48, 51, 52, 53, 54, 55, 56, 57,
                                      84, 85, 95, 96, 97, 98, 104, 105, 111, 118, 137, 138};
  return std::find(std::begin(kLive), std::end(kLive), n) != std::end(kLive);
}

}  // namespace

// Tries the sources in a fixed order and takes the first that knows n: the hook, key slots and
// screen mode, the live indices, program values, the value list, then the field table. An index
// that none of them knows reads -1, while a value that needs an owner reads 0 when the store has
// none.
int32_t Zere_Variables::GetSystemVariable(int32_t n) {
  int32_t value = 0;
  if (gSystemValueHooks.readVariable && gSystemValueHooks.readVariable(n, value)) return value;
  if (n >= 52 && n <= 57) return owner ? KeySlotCode(n, *owner) : 0;
  if (n == 138) return ScreenMode();
  if (IsLiveIndex(n)) return 0;
  if (ReadProgramValue(n, value)) return value;
  if (n >= 87 && n <= 91) {
    if (!owner) return 0;
    const size_t slot = size_t(n - 87);
    // Indices 87-91 are slots 0-4 of the list; a slot past its end reads -1.
    return slot < owner->valueList.size() ? owner->valueList[slot] : -1;
  }
  const SystemField* field = FieldOf(n);
  if (!field) return -1;
  // A live field comes from gSystem even when this store belongs to a snapshot or has no owner.
  const Zere_System* record = field->live ? &gSystem : owner;
  return record ? ReadField(*field, *record) : 0;
}

void Zere_Variables::SetSystemVariable(int32_t n, int32_t value) {
  // The hook runs before the store so that it still sees the value held before.
  if (gSystemValueHooks.writeVariable) gSystemValueHooks.writeVariable(n, value, owner);
  // A live index has no field here, so its write ends with the hook.
  if (IsLiveIndex(n)) return;
  // The hook above has already received the plain -1; only the store sees the default position.
  if (n >= 1 && n <= 4 && value == -1) value = WindowDefault(n);
  if (n == 110) {
    NextRandom(RANDOM_SET, value);  // 0 reseeds from the tick count
    return;
  }
  if (n == 120) {
    // Values outside 0..2 are pulled to the nearer end, so 5 stores 2.
    gTitleReturnCode = std::clamp(value, 0, 2);
    return;
  }
  // With data below version 230 these two indices keep their stored value. Only the write is
  // dropped: the hook has run by now, and reads do not check the version.
  if ((n == 26 || n == 27) && gDataVersion < 230) return;
  if (n >= 87 && n <= 91) {
    const size_t slot = size_t(n - 87);
    // A write never lengthens the list; a slot past its end is ignored.
    if (owner && slot < owner->valueList.size()) owner->valueList[slot] = value;
    return;
  }
  const SystemField* field = FieldOf(n);
  // Indices that ReadProgramValue answers, such as the mouse position or the clock parts, have no
  // row in the table, so writes to them end here.
  if (!field) return;
  Zere_System* record = field->live ? &gSystem : owner;
  if (record) WriteField(*field, *record, value);
  // The stored field alone is not enough for 33: the mode is also passed on, as written and even
  // when the store has no owner.
  if (n == 33) SetFrameSkipMode(value);
}
