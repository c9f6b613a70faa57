#pragma once
// The system state saved with a game: frame pacing, the main interpreter, music, window settings, screen
// tone and flash, backdrops, key configuration, volumes, transition settings, fonts, screen filters and
// snapshots, input-acceptance flags. Most fields are system variables 9,000,000 + n (n in the comments).
// The live record is gSystem; game-state snapshots hold copies that share its kit handles, and only the live
// record releases the snapshot soft images.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/made_in_main.h"
#include "state/opaque_owner.h"

class SaveBuffer;
class Zere_Interpreter;

constexpr int32_t INPUT_ACCEPTANCE_BYTES = 272;
// The input state's flag held by each of the first 14 bytes of savedInputAcceptance; bytes 14-269 hold the
// 256 per-key flags, bytes 270 and 271 flags 14 and 15.
constexpr std::array<int32_t, 14> SAVED_ACCEPTANCE_FLAGS = {0, 7, 1, 8, 2, 9, 4, 11, 5, 12, 6, 13, 3, 10};
constexpr int32_t FONT_SLOT_COUNT = 5;

// The fields, kept apart from the operations so that copies can be whole-record copies.
struct Zere_SystemFields {
  // Frame pacing and the main interpreter (not saved).
  float drawRatio = 1.0f;  // 1.0, 0.5, 0.25 for frame-skip modes 0, 1, 2
  // Made and set up as the main interpreter on first use (interpreter/main_interpreter.h); copies of the
  // record copy it.
  OpaqueOwner<Zere_Interpreter> mainInterpreter;

  // The saved block runs from savedByte1 to padTriggerMapping; "memory" fields are not saved.
  uint8_t savedByte1 = 0;
  uint8_t savedByte2 = 0;
  int32_t playSeconds = 0;  // 29
  int32_t savedInt1 = 0;
  int32_t playMsIntoSecond = 0;  // memory
  int32_t bgmId = -1;
  int32_t bgsId = -1;
  int32_t framesPerSecond = 0;       // memory; 31
  int32_t drawnFramesPerSecond = 0;  // memory; 32
  int32_t systemValue0 = 0;          // 0
  int32_t messageWindowX = -1;       // 1
  int32_t messageWindowY = -1;       // 2
  int32_t choiceWindowX = -1;        // 3
  int32_t choiceWindowY = -1;        // 4
  int32_t choiceDecideSe = -1;       // 17
  int32_t choiceCursorSe = -1;       // 18
  int32_t choiceCancelSe = -1;       // 19
  int32_t choiceInitialCursor = 0;   // 7
  std::array<int16_t, 3> toneCurrent{};  // red, green, blue, -255..255
  std::array<int16_t, 3> toneTarget{};
  std::array<int16_t, 3> toneStart{};
  int16_t toneRemaining = -1;
  int16_t toneDuration = -1;
  std::array<int16_t, 3> flashColor{};
  int16_t flashRemaining = -1;
  int16_t flashDuration = -1;
  int32_t systemValue24 = 0;  // memory; 24
  int32_t frameSkipMode = 0;  // 33
  int32_t messageFontSize = 12;  // 8
  int32_t panoramaImage = -1;    // 66
  int32_t panoramaScrollX = 0;   // 67
  int32_t panoramaScrollY = 0;   // 68
  int32_t fogImage = -1;         // 61
  int32_t fogScrollX = 0;        // 62
  int32_t fogScrollY = 0;        // 63
  int32_t fogBlendMode = 0;      // 64
  int32_t fogOpacity = 255;      // 65
  int16_t partySharedValue = 0;  // 36
  int32_t keyRepeatDelay = 16;     // 15
  int32_t keyRepeatInterval = 5;   // 16
  int32_t lastSaveSlot = -1;       // memory; 25
  uint8_t moveDuringEvents = 0;
  int16_t messageWindowWidth = 0;   // 5
  int16_t messageWindowHeight = 0;  // 6
  uint8_t mapScreenLive = 1;        // memory
  int32_t chipOffsetMode = 0;       // memory; 1: chip flags one entry higher, tile changes reload the layers
  int16_t followerSetting = 2;      // 37
  int32_t textInputState = 0;       // memory; 39
  int16_t textInputBoxX = 0;        // 40
  int16_t textInputBoxY = 0;        // 41
  int32_t messageSpeed = 120;       // 9
  int32_t textSpeedDefault = 1000000;  // 11
  int32_t messageOpenDelay = 1;     // 10
  uint8_t choiceWindowFlag = 1;     // 14
  int32_t characterShiftSetting = 0;
  int32_t textLayoutSetting = 0;
  int32_t mouseMode = 0;  // 73
  int32_t transitionImage = -1;
  int32_t transitionDuration = 20;
  uint8_t transitionHoldsPlay = 0;
  std::vector<std::string> stringList;
  std::vector<int32_t> valueList;  // entries 0-4: 87-91
  int32_t choiceWindowValue = 0;
  int32_t panoramaSetting = 0;
  int32_t fogSetting = 0;
  int32_t keyInputSettingA = 0;  // 59
  int32_t keyInputSettingB = 0;  // 60
  std::array<int32_t, 3> keySlots{144, 145, 146};  // confirm, cancel, sub; 52-54
  std::array<int32_t, 3> padSlots{16, 32, 64};     // pad bit masks; codes are 55-57
  int32_t frameCounter = 0;  // 28
  std::string systemString1;
  std::string systemString2;
  int32_t bgmMasterVolume = 100;  // 100
  int32_t bgsMasterVolume = 100;  // 101
  int32_t seMasterVolume = 100;   // 102
  std::string bgmFileName;
  std::string bgsFileName;
  int32_t bgmPlayVolume = 0;
  int32_t bgmPlayPitch = 0;
  int32_t bgmPlayStart = 0;
  int32_t bgsPlayVolume = 0;
  int32_t bgsPlayPitch = 0;
  int32_t bgsPlayStart = 0;
  std::string panoramaFile;
  std::string fogFile;
  std::string savedString1;
  std::string savedString2;
  std::string savedString3;
  uint8_t cursorVisible = 1;  // 74
  uint8_t moveRouteFlag = 1;
  int32_t characterDrawOffset = 0;  // 49
  int32_t textInputFontType = 1;    // 42: 0 plain, 1 antialiased, 2 edge, 3 both
  int32_t moveRouteValue = 0;       // 50
  int32_t textSpacing = 5;
  int32_t tileSetting = 0;  // 121
  // The map-setting table (command 10001): names, two values and two counts, indexed alike.
  std::vector<std::string> mapSettingNames;             // memory
  std::array<std::vector<int32_t>, 4> mapSettingLists;  // memory
  int32_t newPictureValue = 0;  // 123
  int32_t mapSmoothing = 0;     // 122
  int32_t fontThickness = 5;    // 125
  int32_t mapSaveValue = 0;     // 127
  int32_t characterScaleX = 100;  // 129
  int32_t characterScaleY = 100;  // 130
  int32_t mapEntryOffsetX = 0;    // 131
  int32_t mapEntryOffsetY = 0;    // 132
  uint8_t povDirections = 1;      // 134
  uint8_t analogDirections = 1;   // 135
  std::array<std::vector<int32_t>, 2> moreMapSettingLists;  // memory
  int32_t mapDrawShift = 0;
  int32_t effectScreen = -1;  // memory: draw screen of the screen filters
  int32_t filtersEnabled = 0;
  std::array<int32_t, 2> filterHueType{};
  std::array<int32_t, 3> filterHsb1{};
  std::array<int32_t, 3> filterHsb1From{};
  int32_t filterGauss1 = 0;
  int32_t filterGauss1From = 0;
  int32_t filterHsb1Remaining = 0;
  int32_t filterHsb1Total = 0;
  int32_t filterGauss1Remaining = 0;
  int32_t filterGauss1Total = 0;
  std::array<int32_t, 3> filterHsb2{};
  std::array<int32_t, 3> filterHsb2From{};
  int32_t filterGauss2 = 0;
  int32_t filterGauss2From = 0;
  int32_t filterHsb2Remaining = 0;
  int32_t filterHsb2Total = 0;
  int32_t filterGauss2Remaining = 0;
  int32_t filterGauss2Total = 0;
  int32_t mapSnapshotSoft = -1;   // memory
  int32_t fullSnapshotSoft = -1;  // memory
  int32_t mapSnapshotImage = -1;  // memory
  int32_t fullSnapshotImage = -1;  // memory
  int32_t mapSnapshotRequested = 0;   // memory
  int32_t fullSnapshotRequested = 0;  // memory
  int32_t fullSnapshotTaken = 0;      // memory
  int32_t mapSnapshotTaken = 0;       // memory
  int32_t tileRenderValue = 0;
  int32_t choiceCursorValueA = -999;  // 26
  int32_t choiceCursorValueB = -999;  // 27
  std::string savedString4;
  std::vector<std::string> fontNames;
  std::string fontFaceName;            // memory
  std::vector<int32_t> fontSlotStates;  // memory: 1 active, -1 font missing
  int32_t languageOverride = -1;
  // In the order of SAVED_ACCEPTANCE_FLAGS.
  std::array<uint8_t, INPUT_ACCEPTANCE_BYTES> savedInputAcceptance{};
  int32_t padTriggerMapping = 1;  // 146
};

class Zere_System : public Zere_SystemFields {
 public:
  Zere_System();
  explicit Zere_System(platform::EmptyAtStart) {}
  ~Zere_System();
  Zere_System(const Zere_System& other) = default;
  // Copies every field. The live record releases the snapshot soft images that the copied record does not
  // share, so a fresh record assigned at the title restart leaves nothing behind.
  Zere_System& operator=(const Zere_System& other);

  // Sets the values that follow the screen size, tile size and settings (also run by the constructor).
  void ResetDefaults();

  // The saved block (zere_system_save.cpp) at the buffer's position, gSaveBuffer by default. Save always
  // succeeds; Load returns false on an overrun (the buffer's overrun flag is then set).
  void Save(SaveBuffer& buffer) const;
  bool Load(SaveBuffer& buffer);
  void Save() const;
  bool Load();

  // Screen effects (screen_tone.cpp, screen_filters.cpp, screen_snapshot.cpp).
  void ApplyScreenTone(bool additive, bool reset, int* brightnessOut);
  void UpdateScreenEffects();
  void CreateEffectScreen();
  void ApplyScreenFilters(int stage);
  int TakeScreenSnapshot(int kind);
  // Alpha of the flash box this frame, 0 when no flash shows.
  int FlashAlpha() const;
  // Draws the flash box over the screen while a flash shows (after the pictures from 100000 on).
  void DrawFlash() const;
};

extern Zere_System gSystem;

// Stores the frame-skip mode clamped to 0..2 in gSystem and gFrameSkipSetting and sets gSystem's draw
// ratio (1.0, 0.5, 0.25).
void SetFrameSkipMode(int32_t mode);
