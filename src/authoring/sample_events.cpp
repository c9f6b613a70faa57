/*
 * Builds the plain data the sample game is made of, so that its writers need not spell out raw
 * command numbers and structure fields. Draw turns a per-pixel function into a PNG. The command
 * builders return single commands, which Page gathers into one page and Event wraps in a map
 * event, ready to be added to a map from BlankMap. No state is kept between calls.
 */
#include "authoring/sample_events.h"

#include <utility>

#include "authoring/png_writer.h"

namespace test::sample_parts {

constexpr int32_t kVariable = 2000000;  // normal variable 0

std::vector<uint8_t> Draw(int width, int height, const PixelFn& pixel) {
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = pixel(x, y);
      uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      // The colour comes as 0xAARRGGBB but the PNG writer takes bytes in R, G, B, A order, so
      // alpha goes last.
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = uint8_t(c >> 24);
    }
  }
  return EncodePng(rgba, width, height, PngLayout::kRgba);
}

uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

EventCommand SetVariable(int32_t variable, int32_t a, int32_t b, int8_t indent) {
  return MakeCommand({121, kVariable + variable, a, b, 0}, {}, indent);
}

// The 1 in the second byte of the last number makes the command add to the variable, where
// SetVariable's 0 assigns.
EventCommand AddVariable(int32_t variable, int32_t value) {
  return MakeCommand({121, kVariable + variable, value, 0, 1 << 8});
}

EventCommand End() { return MakeCommand({0}); }

EventCommand CallCommonEvent(int32_t id, std::vector<int32_t> arguments) {
  // The argument count stands before the arguments: calling event 2 with 5 and 6 gives 210,
  // 500002, 2, 5, 6.
  std::vector<int32_t> args{210, kCommonEventByNumber + id, int32_t(arguments.size())};
  args.insert(args.end(), arguments.begin(), arguments.end());
  return MakeCommand(std::move(args));
}

EventCommand Wait(int32_t frames) { return MakeCommand({180, frames}); }

MoveRoute Route(std::vector<uint8_t> steps, uint8_t moveType, uint8_t routeFlags) {
  MoveRoute route;
  route.options[0] = moveType;
  route.options[5] = routeFlags;
  for (uint8_t code : steps) route.steps.push_back(MoveCommand{code, {}, {}});
  return route;
}

EventCommand MoveAndWait(int32_t character, std::vector<uint8_t> steps) {
  EventCommand move = MakeCommand({201, character});
  move.route = {Route(std::move(steps), 0, kRouteWaits)};
  return move;
}

EventPage Page(uint8_t startKind, std::vector<EventCommand> program, const std::string& graphic) {
  EventPage page;
  page.conditions.startKind = startKind;
  page.graphicFile = graphic;
  page.commands = std::move(program);
  // Counted from the page, since the program has been moved from by now.
  page.commandCount = int32_t(page.commands.size());
  return page;
}

MapEventData Event(int32_t id, const std::string& name, int32_t x, int32_t y, EventPage page) {
  MapEventData event;
  event.id = id, event.name = name, event.x = x, event.y = y;
  event.pages = {std::move(page)};
  return event;
}

MapData BlankMap(const std::string& name, int32_t width, int32_t height, int32_t ground, int32_t wall) {
  MapData map;
  map.info.name = name;
  map.info.width = width, map.info.height = height;
  map.ResetLayers();
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      map.Cell(0, x, y) = border ? wall : ground;
    }
  }
  return map;
}

}  // namespace test::sample_parts
