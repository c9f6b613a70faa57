#include "platform/font/string_recording.h"

#include <utility>

#include "platform/graphics/blend.h"
#include "platform/graphics/recording.h"

namespace platform {
namespace {

std::vector<RecordedString>& Records() {
  static std::vector<RecordedString> records;
  return records;
}

}  // namespace

const std::vector<RecordedString>& RecordedStringDraws() { return Records(); }
void ClearRecordedStringDraws() { Records().clear(); }

void RecordStringDraw(RecordedString record) {
  if (!RecordingGraphics()) return;
  GetBlendMode(&record.blendMode, &record.blendParam);
  GetDrawBrightness(&record.red, &record.green, &record.blue);
  Records().push_back(std::move(record));
}

}  // namespace platform
