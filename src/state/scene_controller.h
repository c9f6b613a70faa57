#pragma once
// The running game's unsaved state: the scene state of the main loop, the requests that event commands leave
// for the windows and the map transfer, the screen transition, and the per-frame flags through which the
// subsystems hand work to each other. One live record, gSceneController, replaced by a fresh one (move
// assignment) at every title restart; never saved.

#include <array>
#include <cstdint>
#include <string>

class Zere_Interpreter;
class BackdropLayer;
class TilemapRenderer;

constexpr int32_t SCENE_PLAY = 1;
constexpr int32_t SCENE_TITLE = 0;
constexpr int32_t SCENE_QUIT = -1;

constexpr int32_t MAX_CHOICES = 10;
constexpr int32_t TILE_DRAW_UNSET = -99999;

// What this runtime keeps of the operating-system version: the platform id the font sizing tests.
struct OsVersionInfo {
  int32_t platformId = 2;
};

class SceneController {
 public:
  SceneController();
  ~SceneController() = default;
  SceneController(const SceneController&) = delete;
  SceneController& operator=(const SceneController&) = delete;
  // Takes every field of the source; the source's strings are left empty.
  SceneController& operator=(SceneController&& other) noexcept = default;

  // Recreates the two screen-size work images (transition capture, frozen map).
  void CreateWorkScreens();
  // Configures the next transition: image >= 0 a rule image from the system database (type 11), -2 reloads
  // the last rule image after a device reset, other negatives a plain fade.
  void SetTransitionImage(int image, int duration, bool holdsPlay);
  // Starts the configured transition (execute-transition command, after a load). False: retry next frame.
  bool StartTransition();
  // Copies the screen into the transition's first work image (the prepare-transition command).
  void CaptureScreen();
  // The transfer request of the place-character command: false (retry next frame) while a transfer is
  // pending or a transition runs; otherwise records the target (half-tiles) and, for transition kind 1 or 2,
  // starts the transition (kind 2 hides the map until its fade-out has ended).
  bool RequestTransfer(int32_t mapId, int32_t x, int32_t y, int kind);
  // The transition of the place-character command, kind 1 or 2 (2 hides the map first): unless a window
  // is open or a transition runs, the screen is captured and the configured transition starts.
  void StartTransferTransition(int kind);
  // Counts the running transition down by one frame (after the sound update).
  void CountDownTransition();
  // Draws the old screen over the frame while a transition runs, and ends it.
  void DrawTransition();
  // mode -1 keeps the mode; otherwise 0 release, 1 confine the cursor to the window.
  void ConfineMouse(int mode);
  // Spare-entry starts and cycling counters of the system database's BGM, BGS and SE lists (defined with
  // the sound-list limits in src/data).
  void SetSoundListSizes();

  // Scene and message/choice requests.
  int32_t sceneState = SCENE_TITLE;
  std::string pendingMessageText;
  std::string transitionImageFile;  // data-folder path of the rule image last loaded
  std::string pendingChoicesText;
  int32_t messageRequest = -1;
  int32_t choiceCount = 0;
  int32_t choiceCancelCase = 0;
  int32_t choiceFlags = 0;
  int32_t choiceResultSlot = -1;
  int32_t reservedCommonEvent = -1;
  uint8_t windowOpen = 0;
  uint8_t transferRequested = 0;
  uint8_t transitionRunning = 0;
  int32_t transferMapId = 0;
  int32_t transferX = 0;  // half-tiles
  int32_t transferY = 0;
  int32_t transferDirection = 0;  // 0 keeps the player's direction
  Zere_Interpreter* messageInterpreter = nullptr;
  Zere_Interpreter* choiceInterpreter = nullptr;
  uint8_t choicesFollowMessage = 0;
  uint8_t closeMessageAfterChoices = 0;

  // Screen transition.
  uint8_t transitionPrepared = 0;  // the old screen is captured; frame drawing is suspended
  uint8_t transitionHoldsPlay = 0;
  uint8_t transitionIsFade = 1;
  int32_t transitionCountdown = 20;
  int32_t transitionDuration = 20;
  int32_t transitionRuleImage = 0;  // 0 none
  int32_t transitionScreen = 0;
  uint8_t mapHiddenForTransition = 0;
  uint8_t stateReplaced = 0;
  int32_t frozenMapScreen = 0;
  // The test-play reload (F11) and the reset to the title (F12) asked for inside a modal wait: carried out
  // at the play loop's next pass over the keys; until then no frame runs.
  uint8_t reloadAsked = 0;
  uint8_t resetAsked = 0;

  // Message window state, timing and test-play data.
  int32_t messageShowing = 0;
  uint8_t messageComplete = 0;
  uint8_t messageCloseRequest = 0;
  uint8_t closeChoicesRequest = 0;
  int32_t overlayMode = 0;
  int32_t choiceCursor = -1;
  uint8_t choicesPending = 0;
  uint8_t tileAttributesDirty = 0;
  int64_t frameTime = 0;  // microseconds
  std::array<int64_t, 4> frameTimeHistory{};
  int64_t drawTime = 0;
  OsVersionInfo osVersion;
  std::string lastMessageText;
  uint8_t characterGraphicsDirty = 0;
  std::array<std::string, MAX_CHOICES> choiceTexts;
  int32_t textInputOpen = 0;
  uint8_t midiPaused = 0;
  std::array<int32_t, 3> soundListSpareStart{};  // BGM, BGS, SE: entry count - 10
  std::array<int32_t, 3> nextSpareSound{};
  uint8_t panoramaChanged = 0;
  uint8_t fogChanged = 0;
  int32_t bgmVolumePercent = 0;
  int32_t bgsVolumePercent = 0;
  int32_t legacyTextLayout = 0;
  int32_t namedSoundVolume = 0;
  int32_t mouseConfineMode = 1;
  int32_t mouseConfineAvailable = 0;
  int32_t downloadResult = 0;
  uint8_t mapLoading = 0;
  std::string errorLogText;
  uint8_t tileRowsDirty = 1;
  Zere_Interpreter* currentInterpreter = nullptr;
  TilemapRenderer* tilemapRenderer = nullptr;
  std::array<int32_t, 6> tileDrawCache{TILE_DRAW_UNSET, TILE_DRAW_UNSET, TILE_DRAW_UNSET,
                                       TILE_DRAW_UNSET, TILE_DRAW_UNSET, TILE_DRAW_UNSET};
  int32_t playSecondStartMs = 0;
  uint8_t tilesetReloadRequest = 0;  // the map renderer reloads its tileset images
  int32_t clockUsesUtc = 0;          // 75; nothing sets it
  int32_t clockOffsetSeconds = 0;    // 83; nothing sets it

  // Running transition.
  int32_t runningTransitionIsFade = -1;
  int32_t runningTransitionImage = -1;
  int32_t transitionRemaining = -1;
  int32_t runningTransitionDuration = -1;

  // Other per-frame links.
  int32_t clearScreenRequest = 0;
  BackdropLayer* panoramaLayer = nullptr;
  BackdropLayer* fogLayer = nullptr;
  int32_t messageOpenDelay = 0;

 private:
  void BeginRunningTransition();
};

extern SceneController gSceneController;

// Commands and interpreter passes counted in this frame (the map's update sets it to 0 each frame); at
// 5,000,000 the interpreters stop for the frame.
extern int32_t gCommandSteps;
constexpr int32_t COMMAND_STEP_LIMIT = 5000000;
// Ends the game: the scene state becomes SCENE_QUIT and the step count the limit, so that every interpreter
// stops at its next command without an endless-loop report, and the frame and the loops end.
void EndTheGame();

// How play last returned to the title: 0 after start, 1 the reset key, 2 the return-to-title command.
extern int32_t gTitleReturnCode;
