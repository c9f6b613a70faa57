/*
 * Reads and writes a move route as six option bytes, a step count and then the steps. Both Read
 * overloads wrap their input in a small adapter and share ReadRoute and ReadStep, so data files
 * and saves are parsed by the same code, and Save writes the fields in that order. A read that
 * fails midway leaves the route partly filled.
 */
#include "data/move_route.h"

#include <algorithm>

#include "data/data_reader.h"
#include "platform/log.h"
#include "files/save_buffer.h"

namespace {

// The two sources a route is read from, behind one small interface.
struct DataSource {
  DataReader& r;
  bool Byte(uint8_t& out) {
    out = r.U8();
    return r.Ok();
  }
  bool Int(int32_t& out) {
    out = r.I32();
    return r.Ok();
  }
  bool Raw(void* out, size_t n) {
    r.Bytes(out, n);
    return r.Ok();
  }
  size_t Remaining() const { return r.Remaining(); }
  void Fail() { r.Fail(); }
};

struct SaveSource {
  SaveBuffer& b;
  bool Byte(uint8_t& out) { return b.ReadByte(out); }
  bool Int(int32_t& out) { return b.ReadInt(out); }
  bool Raw(void* out, size_t n) { return b.ReadBlock(out, int32_t(n)); }
  size_t Remaining() const { return size_t(b.Remaining()); }
  void Fail() { b.overrun = true; }
};

// Smallest stored step: code, argument count, text size.
constexpr size_t MOVE_COMMAND_MIN_BYTES = 3;
// Stored option order: options 1, 2, 3, 0, 4, 5.
constexpr int STORED_OPTION_ORDER[6] = {1, 2, 3, 0, 4, 5};

template <typename Source>
bool ReadStep(Source& in, MoveCommand& step) {
  uint8_t argCount = 0, textSize = 0;
  if (!in.Byte(step.code) || !in.Byte(argCount)) return false;
  step.args.resize(argCount);
  for (int32_t& arg : step.args) {
    if (!in.Int(arg)) return false;
  }
  if (!in.Byte(textSize)) return false;
  // The size is one byte, so at most 255 bytes arrive and the buffer cannot overflow.
  char text[256];
  if (!in.Raw(text, textSize)) return false;
  // The text ends at the first NUL, or after textSize bytes when there is none.
  step.text.assign(text, std::find(text, text + textSize, '\0'));
  return true;
}

template <typename Source>
bool ReadRoute(Source& in, MoveRoute& route) {
  uint8_t stored[6];
  int32_t count = 0;
  if (!in.Raw(stored, 6) || !in.Int(count)) return false;
  for (int i = 0; i < 6; ++i) route.options[STORED_OPTION_ORDER[i]] = stored[i];
  // Checked before the resize, so a damaged count allocates nothing: with 30 bytes left, more than
  // 10 steps are refused.
  if (count < 0 || count > MOVE_ROUTE_MAX_STEPS ||
      uint64_t(count) * MOVE_COMMAND_MIN_BYTES > in.Remaining()) {
    in.Fail();
    return false;
  }
  route.steps.resize(size_t(count));
  for (MoveCommand& step : route.steps) {
    if (!ReadStep(in, step)) return false;
  }
  return true;
}

}  // namespace

bool MoveRoute::Read(DataReader& reader) {
  DataSource in{reader};
  return ReadRoute(in, *this);
}

bool MoveRoute::Read(SaveBuffer& buffer) {
  SaveSource in{buffer};
  return ReadRoute(in, *this);
}

void MoveRoute::Save(SaveBuffer& buffer) const {
  for (int i = 0; i < 6; ++i) buffer.WriteByte(options[STORED_OPTION_ORDER[i]]);
  buffer.WriteInt(int32_t(steps.size()));
  int cut = 0;
  for (const MoveCommand& step : steps) {
    // The count is stored in one byte; of 300 arguments the first 255 are written, so count and
    // values agree.
    const size_t argCount = std::min<size_t>(step.args.size(), 255);
    buffer.WriteByte(step.code);
    buffer.WriteByte(int32_t(argCount));
    for (size_t i = 0; i < argCount; ++i) buffer.WriteInt(step.args[i]);
    // A raised counter shows that this step's text was cut; a step cut in both ways still counts
    // once.
    const int32_t clampedBefore = buffer.clampedTexts;
    buffer.WriteText8(step.text);
    if (argCount != step.args.size() || buffer.clampedTexts != clampedBefore) ++cut;
  }
  if (cut > 0 && !buffer.measureOnly) {
    platform::LogLine("MoveRoute::Save: " + std::to_string(cut) +
                      " step(s) cut to 255 arguments and 254 text bytes");
  }
}
