/*
 * Turns in-memory game data into the bytes of the basic settings and tileset files, and supplies
 * the string, move route and command encoders that other record writers build on. A file writer
 * first fills a ByteWriter with the body and then hands it to WriteDataFile with the options. The
 * utf8 flag in those options has to reach each WriteDataString call, as it alone decides whether
 * text is converted.
 */
#include "authoring/data_writers.h"

#include <cstring>

#include "files/text_conversion.h"
#include "messages/locale_names.h"

namespace test {

DataFileOptions PlainUtf8File() {
  DataFileOptions options;
  options.seeds[0] = options.seeds[1] = options.seeds[2] = 0;
  options.scramble = false;
  options.utf8 = true;
  return options;
}

DataFileOptions PlainCodePageFile() {
  DataFileOptions options = PlainUtf8File();
  options.utf8 = false;
  return options;
}

void WriteDataString(ByteWriter& w, std::string_view text, bool utf8) {
  if (utf8) {
    w.String32(text);
    return;
  }
  // The conversion takes a zero-terminated string, which a string_view need not be, hence the
  // copy. Converting before String32 makes the stored count that of the converted bytes, not of
  // the UTF-8 ones.
  const std::string utf8Text(text);
  w.String32(Utf8ToCodePage(utf8Text.c_str(), CurrentLocaleName()));
}

void WriteMoveRoute(ByteWriter& w, const MoveRoute& route) {
  const auto& o = route.options;
  // The stored order differs from the array order: option 0 goes fourth, after options 1 to 3.
  w.U8(o[1]).U8(o[2]).U8(o[3]).U8(o[0]).U8(o[4]).U8(o[5]).I32(int32_t(route.steps.size()));
  for (const MoveCommand& step : route.steps) {
    w.U8(step.code).U8(uint8_t(step.args.size()));
    for (int32_t arg : step.args) w.I32(arg);
    // Written as given, without conversion, whatever the encoding of the rest of the file. String8
    // limits it to 254 bytes plus the terminator.
    w.String8(step.text);
  }
}

void WriteEventCommand(ByteWriter& w, const EventCommand& command, bool utf8) {
  // Argument and text counts are stored as signed bytes, so up to 127 of each come out as positive
  // counts.
  w.I8(int8_t(command.args.size()));
  for (int32_t arg : command.args) w.I32(arg);
  w.I8(command.indent).I8(int8_t(command.texts.size()));
  for (const std::string& text : command.texts) WriteDataString(w, text, utf8);
  // The route list serves as an optional value: this byte says whether a route follows, and only
  // the first one is written.
  w.I8(command.route.empty() ? 0 : 1);
  if (!command.route.empty()) WriteMoveRoute(w, command.route[0]);
}

void WriteCommandList(ByteWriter& w, const std::vector<EventCommand>& commands, bool utf8) {
  w.I32(int32_t(commands.size()));
  for (const EventCommand& command : commands) WriteEventCommand(w, command, utf8);
}

EventCommand MakeCommand(std::vector<int32_t> args, std::vector<std::string> texts, int8_t indent) {
  EventCommand command;
  command.args = std::move(args);
  command.texts = std::move(texts);
  command.indent = indent;
  return command;
}

BasicDataFile BasicDataFile::Defaults() {
  BasicDataFile d;
  d.bytes.assign(35, 0);
  const std::pair<int, int8_t> byteDefaults[] = {{0, 32}, {1, 8},  {2, 8},  {3, 1},  {4, 60}, {5, 1}, {7, 3},
                                                 {11, 6}, {12, 6}, {15, 4}, {16, 4}, {17, 1}, {19, 1}};
  for (const auto& [index, value] : byteDefaults) d.bytes[size_t(index)] = value;
  for (int i = 22; i <= 33; ++i) d.bytes[size_t(i)] = 1;
  d.shorts.assign(22, 0);
  // Fills slots 1 to 14 in pairs of equal powers of two: level 0 sets slots 1 and 2 to 1, level 6
  // sets slots 13 and 14 to 64.
  for (int level = 0; level < 7; ++level)
    d.shorts[size_t(1 + 2 * level)] = d.shorts[size_t(2 + 2 * level)] = int16_t(1 << level);
  d.shorts[15] = 10000;
  d.shorts[16] = 640;
  d.shorts[17] = 480;
  d.strings.assign(13, std::string());
  d.strings[0] = "Game";
  return d;
}

std::vector<uint8_t> WriteBasicDataFile(const BasicDataFile& data, const DataFileOptions& options) {
  constexpr int32_t HEADER = 10;  // offsets in the body count from the start of the file
  ByteWriter w;
  w.I32(int32_t(data.bytes.size()));
  for (int8_t b : data.bytes) w.I8(b);
  w.I32(int32_t(data.strings.size()));
  for (const std::string& s : data.strings) WriteDataString(w, s, options.utf8);
  const size_t closingField = w.Size();
  const int32_t n = int32_t(data.scattered.size());
  // The 0 holds the place of the closing byte's offset, which is known only once the tables are
  // written. The character count n is also the length of both tables.
  w.I32(0).I32(n);
  w.I32(int32_t(data.shorts.size()));
  for (int16_t s : data.shorts) w.I16(s);
  const size_t tablesField = w.Size();
  w.I32(0).I32(0);
  // The characters, then table A and table B: A[k] + B[k] is the offset of character k.
  const int32_t textAt = HEADER + int32_t(w.Size());
  w.Bytes(data.scattered);
  const int32_t tableA = HEADER + int32_t(w.Size());
  for (int32_t k = 0; k < n; ++k) w.I16(int16_t(k * 7));
  const int32_t tableB = HEADER + int32_t(w.Size());
  // The k * 7 cancels out against table A: with textAt 200 and k 2, A holds 14 and B holds 188,
  // which add up to 202, the place of the third character. Entries are 16 bits wide, so offsets
  // must stay within that range.
  for (int32_t k = 0; k < n; ++k) w.I16(int16_t(textAt + k - k * 7));
  // Must run before the closing byte is appended, since the current size is then exactly that
  // byte's position in the body.
  w.PatchU32(closingField, uint32_t(HEADER + int32_t(w.Size())));
  w.PatchU32(tablesField, uint32_t(tableA));
  w.PatchU32(tablesField + 4, uint32_t(tableB));
  w.U8(data.closing);
  return WriteDataFile(DATA_FILE_BASIC, w.Data(), options);
}

std::vector<uint8_t> WriteTileSetFile(const std::vector<TileSet>& tileSets, int version,
                                      const DataFileOptions& options, uint8_t separator, uint8_t closing) {
  // Each tileset needs at least this many image names, as the loop below indexes them without a
  // check.
  const int names = version >= 4 ? 32 : version == 3 ? 16 : 8;
  ByteWriter w;
  // The first byte encodes the version: 1 gives 0xCF and 4 gives 0xD2.
  w.U8(uint8_t(0xCF + version - 1)).I32(int32_t(tileSets.size()));
  for (const TileSet& t : tileSets) {
    WriteDataString(w, t.name, options.utf8);
    for (int i = 0; i < names; ++i) WriteDataString(w, t.imageNames[size_t(i)], options.utf8);
    w.U8(separator).I32(int32_t(t.tags.size())).Bytes(t.tags).U8(0).I32(int32_t(t.flags.size()));
    for (int32_t flag : t.flags) version == 1 ? w.U8(uint8_t(flag)) : w.I32(flag);
  }
  w.U8(closing);
  return WriteDataFile(DATA_FILE_TILESET, w.Data(), options);
}

}  // namespace test
