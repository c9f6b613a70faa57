/*
 * Keeps a process-wide list of string draws while the recording backend is on.
 * RecordStringTransform packs a draw's arguments into a record and hands it to RecordStringDraw,
 * which adds the current draw state and appends it.
 */
#include "platform/font/string_recording.h"

#include <utility>

#include "platform/font/glyph_quad.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/recording.h"
#include "platform/never_destroyed.h"

namespace platform {
namespace {

std::vector<RecordedString>& Records() {
  static NeverDestroyed<std::vector<RecordedString>> records;
  return records.Get();
}

}  // namespace

const std::vector<RecordedString>& RecordedStringDraws() { return Records(); }
void ClearRecordedStringDraws() { Records().clear(); }

void RecordStringDraw(RecordedString record) {
  // With recording off the record is dropped and the list stays as it is.
  if (!RecordingGraphics()) return;
  // Blend mode and brightness are read at the time of the draw, replacing whatever the caller left
  // in these fields.
  GetBlendMode(&record.blendMode, &record.blendParam);
  GetDrawBrightness(&record.red, &record.green, &record.blue);
  Records().push_back(std::move(record));
}

void RecordStringTransform(const char* function, std::string_view text, uint32_t color, int handle,
                           uint32_t edgeColor, const StringTransform& t, double angle) {
  RecordedString record;
  record.function = function;
  // Copied, because the record outlives the view passed in.
  record.text = std::string(text);
  record.handle = handle;
  record.x = t.x;
  record.y = t.y;
  record.zoomX = t.zoomX;
  record.zoomY = t.zoomY;
  record.centerX = t.centerX;
  record.centerY = t.centerY;
  record.angle = angle;
  record.color = color;
  record.edgeColor = edgeColor;
  RecordStringDraw(std::move(record));
}

}  // namespace platform
