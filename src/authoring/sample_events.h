#pragma once
// Small builders the sample game's writers share: images drawn pixel by pixel, event commands, move routes,
// pages, map events and blank maps.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "data/map_data.h"
#include "data/move_route.h"

namespace test::sample_parts {

constexpr int kTile = 32;
constexpr int32_t kOpenTile = 15;  // the tileset's last base tile: transparent and blocking
constexpr int32_t kThisEvent = -1, kPlayer = -2;
constexpr int32_t kCommonEventByNumber = 500000;
constexpr int32_t kSelfFirst = 1600000;  // the running common event's self variable 0

// ---- Images ----
using PixelFn = std::function<uint32_t(int x, int y)>;  // 0xAARRGGBB
std::vector<uint8_t> Draw(int width, int height, const PixelFn& pixel);
uint32_t Opaque(uint32_t rgb);

// ---- Commands ----
// Normal variable `variable` = a + b (operands: numbers below 1,000,000 or variable IDs).
EventCommand SetVariable(int32_t variable, int32_t a, int32_t b = 0, int8_t indent = 0);
EventCommand AddVariable(int32_t variable, int32_t value);
EventCommand End();
EventCommand CallCommonEvent(int32_t id, std::vector<int32_t> arguments = {});
EventCommand Wait(int32_t frames);

// ---- Routes, pages, events, maps ----
constexpr uint8_t kStepDown = 0, kStepLeft = 1, kStepRight = 2, kStepUp = 3;
constexpr uint8_t kRouteRepeats = 0x01, kRouteWaits = 0x04;
constexpr uint8_t kCustomRoute = 1;
MoveRoute Route(std::vector<uint8_t> steps, uint8_t moveType = 0, uint8_t routeFlags = 0);
// A move-route command for `character` that runs `steps` and waits until they are done.
EventCommand MoveAndWait(int32_t character, std::vector<uint8_t> steps);
EventPage Page(uint8_t startKind, std::vector<EventCommand> program, const std::string& graphic = "");
MapEventData Event(int32_t id, const std::string& name, int32_t x, int32_t y, EventPage page);
// A map of `width` x `height` cells of `ground` inside a border of `wall`.
MapData BlankMap(const std::string& name, int32_t width, int32_t height, int32_t ground, int32_t wall);

}  // namespace test::sample_parts
