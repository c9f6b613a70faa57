#pragma once
// The game-wide settings of "Zere.dat": three lists addressed by index (the named settings are fixed
// indices into them) and the UTF-8 flag.

#include <cstdint>
#include <string>
#include <vector>

#include "state/data_version.h"

class FileDataStream;

// Byte settings.
enum BasicByte {
  BYTE_TILE_SIZE = 0,
  BYTE_SHEET_DIRECTIONS = 1,
  BYTE_MOVE_DIRECTIONS = 2,
  BYTE_MIDI_ON = 3,
  BYTE_FRAMES_PER_SECOND = 4,
  BYTE_SHADOWS = 5,
  BYTE_MIDI_DEVICE = 6,
  BYTE_ANIMATION_PATTERNS = 7,
  BYTE_STEP_SIZE = 8,
  BYTE_COLLISION_UP = 9,
  BYTE_CHARACTER_SPACING = 10,
  BYTE_LINE_SPACING = 11,
  BYTE_CHOICE_LINE_SPACING = 12,
  BYTE_FONT_SMOOTHING = 14,
  BYTE_CHARSET = 17,
  BYTE_SMOOTH_SCALING = 18,
  BYTE_RUN_INACTIVE = 19,
  BYTE_LANGUAGE = 20,
  BYTE_SIZE_MODE = 21,
  BYTE_ENABLE_F4 = 22,
  BYTE_ENABLE_F5 = 23,
  BYTE_ENABLE_F8 = 24,
  BYTE_ENABLE_F11 = 25,
  BYTE_ENABLE_F12 = 26,
  BYTE_ENABLE_PRINT_SCREEN = 27,
  BYTE_ANIMATION_ORDER = 34,
  BASIC_BYTE_COUNT = 35,
};

// Int16 settings. Speed level k of the player is 1 + 2k, of map events 2 + 2k.
enum BasicShort {
  SHORT_PLAYER_SPEED_0 = 1,
  SHORT_EVENT_SPEED_0 = 2,
  SHORT_DATA_VERSION = 15,
  SHORT_SCREEN_WIDTH = 16,
  SHORT_SCREEN_HEIGHT = 17,
  SHORT_EDITOR_VERSION = 18,
  BASIC_SHORT_COUNT = 22,
};

// String settings.
enum BasicString {
  STRING_TITLE = 0,
  STRING_SCATTERED = 2,
  STRING_FONT_0 = 3,
  STRING_PLAYER_GRAPHIC = 7,
  STRING_TITLE_ADDITION = 8,
  BASIC_STRING_COUNT = 13,
};

struct BasicData {
  std::vector<int8_t> bytes;
  std::vector<int16_t> shorts;
  std::vector<std::string> strings;
  int32_t utf8 = -1;  // 1 when the file's texts are UTF-8, 0 when not, -1 before any load

  int8_t Byte(int index) const { return bytes[size_t(index)]; }
  int16_t Short(int index) const { return shorts[size_t(index)]; }
  const std::string& String(int index) const { return strings[size_t(index)]; }
};

extern BasicData gBasicData;

// Sizes the lists of gBasicData to their named entries and stores the defaults.
void InitBasicData();

// Reads the "Zere.dat" at `path` into gBasicData. 1 on success; 0 when the file is missing (a message box
// when `warn` is set) or damaged (a runtime error report, or a message box when `warn` is set and the report
// shows nothing). Sets gCharsetIndex and gLanguage from the file.
int LoadBasicData(const std::string& path, bool warn);
// The same for a file already in `stream` (read from `path`); the stream is released.
int LoadBasicDataFromStream(FileDataStream& stream, const std::string& path, bool warn);
