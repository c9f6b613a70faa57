/*
 * Serializes common events, either into the container made by WriteDataFile or as a bare list
 * behind a magic number. Both ways loop over the same record writer, which emits a fixed head and
 * then optional blocks, with tag bytes that tell a reader whether more follows. The
 * CommonEventForm decides how many blocks a record gets.
 */
#include "authoring/data_writers.h"

namespace test {

namespace {

// Each list, inner ones included, has its own count in front, so lengths may differ and an empty
// list still takes four bytes.
void WriteParameters(ByteWriter& w, const CommonEvent& e, bool utf8) {
  w.I32(int32_t(e.parameterTexts.size()));
  for (const std::string& s : e.parameterTexts) WriteDataString(w, s, utf8);
  w.I32(int32_t(e.parameterSettings.size())).Bytes(e.parameterSettings);
  w.I32(int32_t(e.choiceTexts.size()));
  for (const auto& texts : e.choiceTexts) {
    w.I32(int32_t(texts.size()));
    for (const std::string& s : texts) WriteDataString(w, s, utf8);
  }
  w.I32(int32_t(e.choiceValues.size()));
  for (const auto& values : e.choiceValues) {
    w.I32(int32_t(values.size()));
    for (int32_t v : values) w.I32(v);
  }
  w.I32(int32_t(e.parameterDefaults.size()));
  for (int32_t v : e.parameterDefaults) w.I32(v);
}

}  // namespace

void WriteCommonEventRecord(ByteWriter& w, const CommonEvent& e, bool utf8, const CommonEventForm& form) {
  w.U8(0xA0).I32(e.id).U8(e.start).I32(e.conditionVariable).I32(e.conditionValue);
  w.U8(e.extraBytes[0]).U8(e.extraBytes[1]);
  WriteDataString(w, e.name, utf8);
  WriteCommandList(w, e.commands, utf8);
  w.I32(int32_t(e.options.size())).Bytes(e.options);
  // The note exists only behind a non-empty option list, so a reader needs the count just written
  // to know whether it follows.
  if (!e.options.empty()) WriteDataString(w, e.note, utf8);
  // Tag k ends the record after block k with 0x8E + k, or continues with 0x8F + k.
  const auto tag = [&](int block) { return uint8_t(0x8E + block + (form.lastBlock > block ? 1 : 0)); };
  // With lastBlock 4 the tags are 0x8F, 0x90, 0x91, 0x92 and the closing 0x92; with lastBlock 1
  // they are 0x8F and 0x8F. A tag1 override changes this byte only, not which blocks follow.
  w.U8(form.tag1 >= 0 ? uint8_t(form.tag1) : tag(0));
  if (form.lastBlock < 1) return;
  WriteParameters(w, e, utf8);
  w.U8(tag(1));
  if (form.lastBlock < 2) return;
  w.I32(e.extraValue);
  // No count precedes these names, so the reader must know their number beforehand.
  for (const std::string& s : e.selfVariableNames) WriteDataString(w, s, utf8);
  w.U8(tag(2));
  if (form.lastBlock < 3) return;
  WriteDataString(w, e.textA, utf8);
  w.U8(tag(3));
  if (form.lastBlock < 4) return;
  WriteDataString(w, e.textB, utf8);
  w.I32(e.returnVariable).U8(0x92);
}

std::vector<uint8_t> WriteCommonEventFile(const std::vector<CommonEvent>& events,
                                          const DataFileOptions& options, uint8_t version, uint8_t closing,
                                          const CommonEventForm& form) {
  ByteWriter w;
  w.U8(version).I32(int32_t(events.size()));
  for (const CommonEvent& e : events) WriteCommonEventRecord(w, e, options.utf8, form);
  w.U8(closing);
  return WriteDataFile(DATA_FILE_COMMON_EVENTS, w.Data(), options);
}

std::vector<uint8_t> WriteCommonFile(const std::vector<CommonEvent>& events, bool utf8,
                                     const CommonEventForm& form) {
  ByteWriter w;
  w.U32(utf8 ? 0x030C386D : 0x030C386C).I32(int32_t(events.size()));
  for (const CommonEvent& e : events) WriteCommonEventRecord(w, e, utf8, form);
  return w.Take();
}

}  // namespace test
