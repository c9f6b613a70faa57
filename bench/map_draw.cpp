// The map screen of one frame: a 100 x 100 map with animated autotiles, row-priority and above-character
// tiles, 200 events with shadows (some toned, flashing or on bush tiles), the player and five followers,
// scrolling one pixel a frame. "Submit" times the frame's update, the map-screen draws and their hand-over to
// OpenGL (the flip outside the timing) and reports the quads and draw calls of a frame; "PlainQuads" submits
// the same number of plain quads from one texture the same way, the floor the map screen is measured against;
// "OwnCpu" is the update and the draws on a backend that draws nothing (our code without the driver);
// "Frame" is clear, map screen and flip in real time.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "data/basic_data.h"
#include "data/database.h"
#include "files/image_cache.h"
#include "map/tile_flags.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "platform/display/display.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/draw_stats.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/graphics/screen.h"
#include "platform/platform.h"
#include "platform/png_file.h"
#include "platform/window.h"
#include "runtime/play_scene.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/cell_images.h"
#include "support/fresh_game.h"

namespace {

constexpr int MAP_SIDE = 100;
constexpr int EVENTS = 200;
constexpr int SHEETS = 10;
// The number of autotile images written and also the spread of autotile numbers on the map:
// BuildMap puts `2 + 0..3` in the hundred-thousands place of a cell.
constexpr int AUTOTILES = 4;
// BuildMap's plain ground tiles are numbered 0 to 7, so these three numbers occur only where they
// are placed on purpose.
constexpr int BUSH_TILE = 9, PRIORITY_TILE = 10, ABOVE_TILE = 11;

// A fixed mixing of the bits with no random source, so each run builds the same map and the same
// event positions, and times stay comparable. Hash(0) is 0.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  return x ^ (x >> 16);
}

void WriteImage(const test::TempGameFolder& folder, const std::string& name, int w, int h, int cw, int ch) {
  const std::vector<uint8_t> rgba = test::CellImagePixels(w, h, cw, ch);
  platform::WritePngFile(folder.PathOf("Data/" + name), rgba.data(), w, h);
}

// Each sheet's size follows from the tile size t, which must be even because autotiles and shadows
// use half tiles. With t = 16 a character sheet is 48 x 96: 3 columns and 4 rows of 16 x 24 cells.
// The tile sheet has 8 x 16 = 128 cells, the count that BuildMap's flags and the plain quads rely
// on.
void WriteImages(const test::TempGameFolder& folder, int t) {
  folder.MakeFolder("Data");
  WriteImage(folder, "tiles.png", 8 * t, 16 * t, t, t);
  for (int a = 0; a < AUTOTILES; ++a) WriteImage(folder, "auto" + std::to_string(a) + ".png", 3 * t, 5 * t, t / 2, t / 2);
  for (int s = 0; s < SHEETS; ++s) WriteImage(folder, "chara" + std::to_string(s) + ".png", 3 * t, 4 * 3 * t / 2, t, 3 * t / 2);
  WriteImage(folder, "shadow.png", 3 * t, 4 * t / 2, t, t / 2);
}

// `x` and `y` count half tiles, the drawn position quarter pixels: tile 50 at tile size 16 gives x
// = 100 and drawnX = 3200. Reads gTileSize, which must be set before.
void Place(Zere_Character& c, int tx, int ty, const std::string& sheet) {
  c.SetGraphic(sheet);
  c.x = 2 * tx, c.y = 2 * ty;
  c.drawnX = tx * gTileSize * 4, c.drawnY = ty * gTileSize * 4;
}

void BuildMap() {
  gMap = Zere_Map();
  gMap.mapId = 1;
  gMap.mapData.info.width = MAP_SIDE;
  gMap.mapData.info.height = MAP_SIDE;
  gMap.mapData.ResetLayers();
  gMap.tileSetImageName = "tiles.png";
  for (int a = 0; a < AUTOTILES; ++a) gMap.autotileImageNames[size_t(a)] = "auto" + std::to_string(a) + ".png";
  // Plain tile n has its flags at 32 + n; the 128 after the offset match the cells of tiles.png.
  gMap.tileFlags.assign(32 + 128, 0);
  gMap.tileFlags[32 + BUSH_TILE] = 0x40;
  gMap.tileFlags[32 + PRIORITY_TILE] = TILE_ROW_PRIORITY;
  gMap.tileFlags[32 + ABOVE_TILE] = TILE_ABOVE_CHARACTERS;
  for (int x = 0; x < MAP_SIDE; ++x) {
    for (int y = 0; y < MAP_SIDE; ++y) {
      // x * 1000 + y differs for each cell because y stays below 1000.
      const uint32_t h = Hash(uint32_t(x * 1000 + y));
      // Four base-5 digits of the hash, written as decimal digits 0 to 4. For h = 387 they are 2,
      // 2, 0 and 3, so the pattern is 2203; 387 is divisible by 3 and 387 / 7 % 4 is 3, so the
      // cell becomes 5 * 100000 + 2203 = 502203.
      const int pattern = int(h % 5) * 1000 + int(h / 5 % 5) * 100 + int(h / 25 % 5) * 10 + int(h / 125 % 5);
      gMap.mapData.Cell(0, x, y) = h % 3 == 0 ? (2 + int(h / 7 % AUTOTILES)) * 100000 + pattern
                                              : int(h / 11 % 8);
      if (h % 13 == 0) gMap.mapData.Cell(1, x, y) = PRIORITY_TILE;
      if (h % 19 == 0) gMap.mapData.Cell(2, x, y) = ABOVE_TILE;
    }
  }
}

// Runs after BuildMap, which replaces gMap and would drop the events and the bush tiles set here.
void AddCharacters() {
  gPlayer = Zere_Player();
  Place(gPlayer, 50, 50, "chara0.png");
  gPlayer.followers.resize(5);
  for (int k = 0; k < 5; ++k) Place(gPlayer.followers[size_t(k)], 50, 51 + k, "chara" + std::to_string(k + 1) + ".png");
  // Events are spread over the tiles one screen shows around tile 50, so that they load the
  // drawing instead of lying out of view. At 1280 x 720 with tile size 16 that is columns 10 to 89
  // and rows 28 to 72, inside the map. At 640 x 480 with tile size 48 only 13 x 10 = 130 tiles are
  // left for 200 events, so some share a tile.
  const int visibleW = gScreenWidth / gTileSize, visibleH = gScreenHeight / gTileSize;
  for (int i = 0; i < EVENTS; ++i) {
    Zere_Event& e = gMap.events.emplace_back();
    e.id = i;
    const int tx = 50 - visibleW / 2 + int(Hash(uint32_t(i) * 3) % uint32_t(visibleW));
    const int ty = 50 - visibleH / 2 + int(Hash(uint32_t(i) * 5) % uint32_t(visibleH));
    Place(e, tx, ty, "chara" + std::to_string(i % SHEETS) + ".png");
    e.optionBytes = {0};
    // Tone, flash and bush each go to 20 of the 200 events. As SHEETS is 10 too, all events of one
    // kind use the same sheet.
    if (i % 10 == 0) e.colourTone = {(150 << 16) | (90 << 8) | 100, 600, 300};
    if (i % 10 == 1) e.flash = {(200 << 16) | (200 << 8) | 200, 30, i % 30, 0};
    if (i % 10 == 2) gMap.mapData.Cell(0, tx, ty) = BUSH_TILE;
  }
}

// The game of the benchmark: tile size t on a w x h screen, the map, the characters and the scene.
struct MapGame {
  MapGame(int t, int w, int h) {
    // Set before anything is built: Place reads the tile size, and AddCharacters the screen size
    // as well.
    gTileSize = t, gScreenWidth = w, gScreenHeight = h, gScreenScale = 1;
    gDataPath = folder.PathOf("Data/");
    WriteImages(folder, t);
    InitBasicData();
    gBasicData.bytes[BYTE_ANIMATION_PATTERNS] = 3;
    gBasicData.bytes[BYTE_SHADOWS] = 1;
    gSystemDatabase.types.assign(14, DatabaseType());
    gSystemDatabase.WriteString(9, 0, 0, "shadow.png");
    // The image names are the same at each tile size, so nothing cached from an earlier game may
    // remain.
    gImageCache.Clear();
    BuildMap();
    AddCharacters();
    scene.emplace();
    scene->RebuildSprites();
  }
  ~MapGame() {
    // The scene goes before the images it draws. Callers keep the game in an inner block so that
    // this runs while its graphics backend is still in use.
    scene.reset();
    gImageCache.Clear();
  }
  // One frame's update: the animation counter, the scroll and the display origin.
  void Update() {
    ++gMap.frameCounter;
    ++frame;
    // In quarter pixels, like the drawn positions. The scroll moves 4 units a frame and jumps back
    // after 64 frames, which keeps the view inside the map however many iterations run.
    gMap.displayX = (50 * gTileSize - gScreenWidth / 2 + frame % 64) * 4;
    gMap.displayY = (50 * gTileSize - gScreenHeight / 2) * 4;
    scene->mapView.FollowDisplayOrigin(gMap.displayX, gMap.displayY);
    scene->mapView.UpdateBackdropScroll();
  }
  test::FreshGame fresh;
  test::TempGameFolder folder;
  std::optional<PlayScene> scene;
  int frame = 0;
};

bool OpenWindow(benchmark::State& state, int w, int h) {
  if (!platform::PlatformInit(platform::PlatformConfig{.width = w, .height = h, .hidden = true})) {
    state.SkipWithError(platform::LastPlatformError().c_str());
    return false;
  }
  platform::SetScreenSize(w, h);
  return true;
}

// Draws of one map-screen frame, counted on the recording backend (every draw is one quad).
int64_t QuadsPerFrame(int t, int w, int h) {
  platform::UseRecordingGraphics(w, h);
  int64_t quads = 0;
  {
    MapGame game(t, w, h);
    game.Update();
    // Drops the calls made while loading and updating, so only the map screen's draws are counted.
    // The count is that of the first frame, scrolled by one pixel.
    platform::ClearRecordedGraphicsCalls();
    game.scene->DrawMapScreen();
    for (const platform::RecordedCall& call : platform::RecordedGraphicsCalls())
      if (call.name.rfind("Draw", 0) == 0) ++quads;
  }
  platform::UseGlGraphics();
  return quads;
}

void BM_MapScreen_Submit(benchmark::State& state) {
  const int t = int(state.range(0)), w = int(state.range(1)), h = int(state.range(2));
  // Counted before the window opens, since counting switches the graphics backend and back.
  const int64_t quads = QuadsPerFrame(t, w, h);
  if (!OpenWindow(state, w, h)) return;
  {
    MapGame game(t, w, h);
    // Read after the game is built, so that loading adds nothing to the figure; the untimed flip
    // and clear do fall inside the counted span.
    const uint64_t callsBefore = platform::DrawCallCount();
    for (auto _ : state) {
      game.Update();
      game.scene->DrawMapScreen();
      platform::FlushDraws();
      state.PauseTiming();
      platform::FlipScreen();
      platform::ClearBackBuffer(0, 0, 0);
      state.ResumeTiming();
    }
    state.counters["quads"] = double(quads);
    state.counters["drawCalls"] =
        double(platform::DrawCallCount() - callsBefore) / double(std::max<int64_t>(1, state.iterations()));
  }
  platform::PlatformQuit();
}
BENCHMARK(BM_MapScreen_Submit)->ArgNames({"tile", "w", "h"})
    ->Args({16, 640, 480})->Args({32, 640, 480})->Args({48, 640, 480})
    ->Args({16, 1280, 720})->Args({32, 1280, 720})->Args({48, 1280, 720})->Unit(benchmark::kMillisecond);

// The same number of quads as the map screen, drawn plainly from the cells of one image.
void BM_PlainQuads_Submit(benchmark::State& state) {
  const int t = int(state.range(0)), w = int(state.range(1)), h = int(state.range(2));
  const int64_t quads = QuadsPerFrame(t, w, h);
  if (!OpenWindow(state, w, h)) return;
  {
    const std::vector<uint8_t> rgba = test::CellImagePixels(8 * t, 16 * t, t, t);
    const int sheet = platform::CreateImageFromPixels(rgba.data(), 8 * t, 16 * t);
    std::vector<int> cells;
    platform::SplitImageByCount(sheet, 8, 16, &cells);
    platform::SetBlendMode(platform::BLEND_NONE, 255);
    int frame = 0;
    for (auto _ : state) {
      // Fills the screen row by row, then starts again at the top. With t = 16 and w = 640, quad
      // 41 lands at (16, 16), and at h = 480 quad 1200 is back at (0, 0). Adding `frame` gives
      // each position another of the 128 cells in the next frame.
      for (int64_t i = 0; i < quads; ++i)
        platform::DrawImage(int(i * t % w), int(i * t / w * t % h), cells[size_t((i + frame) % 128)], true);
      platform::FlushDraws();
      ++frame;
      state.PauseTiming();
      platform::FlipScreen();
      platform::ClearBackBuffer(0, 0, 0);
      state.ResumeTiming();
    }
    state.counters["quads"] = double(quads);
  }
  platform::PlatformQuit();
}
BENCHMARK(BM_PlainQuads_Submit)->ArgNames({"tile", "w", "h"})
    ->Args({16, 640, 480})->Args({32, 640, 480})->Args({48, 640, 480})
    ->Args({16, 1280, 720})->Args({32, 1280, 720})->Args({48, 1280, 720})->Unit(benchmark::kMillisecond);

void BM_MapScreen_OwnCpu(benchmark::State& state) {
  const int t = int(state.range(0)), w = int(state.range(1)), h = int(state.range(2));
  platform::UseRecordingGraphics(w, h);
  // Without this the list of recorded calls would grow with each iteration and its cost would
  // enter the timing.
  platform::KeepRecordedGraphicsCalls(false);
  {
    MapGame game(t, w, h);
    for (auto _ : state) {
      game.Update();
      game.scene->DrawMapScreen();
    }
  }
  platform::UseGlGraphics();
}
BENCHMARK(BM_MapScreen_OwnCpu)->ArgNames({"tile", "w", "h"})
    ->Args({16, 640, 480})->Args({32, 640, 480})->Args({48, 640, 480})
    ->Args({16, 1280, 720})->Args({32, 1280, 720})->Args({48, 1280, 720})->Unit(benchmark::kMillisecond);

void BM_MapScreen_Frame(benchmark::State& state) {
  const int t = int(state.range(0)), w = int(state.range(1)), h = int(state.range(2));
  if (!OpenWindow(state, w, h)) return;
  {
    MapGame game(t, w, h);
    for (auto _ : state) {
      platform::ClearBackBuffer(0, 0, 0);
      game.Update();
      game.scene->DrawMapScreen();
      platform::FlipScreen();
    }
  }
  platform::PlatformQuit();
}
// Real time also counts any waiting inside the flip, which CPU time would leave out.
BENCHMARK(BM_MapScreen_Frame)->ArgNames({"tile", "w", "h"})->Args({16, 1280, 720})->Args({32, 640, 480})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
