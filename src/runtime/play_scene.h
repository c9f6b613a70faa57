#pragma once
// The play screen: the map view, the message and choice windows, and the timing of the play loop; it orders
// the map's layers among the pictures and windows. Built once at the end of start-up and kept until the main
// loop ends.

#include <array>
#include <cstdint>
#include <vector>

#include "map/map_view.h"
#include "text/choice_window.h"
#include "text/message_window.h"

constexpr int32_t FAST_PACING_MIN_RATE = 54;      // measured passes per second for the fast pacing
constexpr int64_t FAST_PACING_SPIN_US = 16650;    // length of a pass under the fast pacing
constexpr int32_t DATA_VERSION_NEW_UPDATE = 231;  // from this data version on, the newer update order

class PlayScene {
 public:
  PlayScene();
  ~PlayScene();
  PlayScene(const PlayScene&) = delete;
  PlayScene& operator=(const PlayScene&) = delete;

  void IdleHandler() {}
  void PlayHandler() { RunPlayLoop(); }
  // Runs passes until the window closes or the scene state leaves SCENE_PLAY.
  void RunPlayLoop();
  // Steps 2 to 4 of a pass: the draw ratio, the fast or slow pacing (waits included) and the frame start.
  void PacePass();
  // The loop's start: timing fields from gFrameStep, lateness forgotten.
  void StartPacing();

  // One frame of play (frame_update.cpp).
  void UpdateFrame();
  void EnterMapIfNeeded();
  void Reset();
  // The character sprites, the tile renderer and the layers made anew (MapView::Rebuild).
  void RebuildSprites();
  // The map screen of one frame: the map view's layers with the pictures below the characters between them.
  void DrawMapScreen();

  MapView mapView;  // the sprites, the tile renderer, the panorama and the fog
  Zere_MessageWindow messageWindow;
  Zere_ChoiceWindow choiceWindow;
  bool drawThisFrame = false;
  float drawAccumulator = 0;
  int32_t frameStartMs = 0;
  int32_t frameTimeMs = 16;
  int32_t normalFrameTimeMs = 16;
  int32_t threeFrameTimeMs = 49;
  std::array<int32_t, 3> passDurationsMs{16, 16, 16};  // newest first
  int64_t frameStartUs = 0;
  bool flipPending = false;
  int32_t lateness = 0;   // ms the slow pacing is behind
  int32_t lateCount = 0;  // late passes in a row
  using Handler = void (PlayScene::*)();
  std::array<Handler, 2> sceneHandlers{&PlayScene::IdleHandler, &PlayScene::PlayHandler};

 private:
  void PaceFast();
  void PaceSlow();
  void PushPassDuration();
  bool DrawAllowed() const { return drawAccumulator >= 1.0f; }
  // The frame's update in the order of the game-data version, the flush, the draw (frame_update.cpp).
  bool RunUpdate();
  void LeavePlayLoop();
  void SetupAfterLoad();
  void DrawFrame();
};

// Passes of the play loop per second over the last two half-seconds; also keeps the play time. `countPass`
// counts this call as a pass.
int32_t CountFrameRate(bool countPass);
// The frame time of gFrameStep frames at 16.6 ms each, rounded (times `frames`).
int32_t PacedFrameMs(int32_t frames);
