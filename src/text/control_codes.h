#pragma once
// The numbers of the control-code language: the sequence codes of compiled text (stored in save files and
// string variables, so fixed) and the token kinds that the lexer hands to the compiler.

#include <cstddef>
#include <cstdint>

// Compiled text: 0x01, L, code, then L - 2 argument bytes (digits, some ending in a 0x01 trailer).
constexpr char SEQUENCE_START = 0x01;

// Sequence codes.
enum TextCode : uint8_t {
  CODE_BACKSLASH = 1,
  CODE_COLOR = 2,
  CODE_FONT_SIZE = 3,
  CODE_LINE_HEIGHT = 4,
  CODE_EDGE_ON = 5,
  CODE_EDGE_OFF = 6,
  CODE_SPACING = 7,
  CODE_RUBY = 9,
  CODE_INSTANT_END = 11,
  CODE_SPEED = 12,
  CODE_PAUSE = 14,
  CODE_WAIT_KEY = 15,
  CODE_CLOSE_AT_END = 16,
  CODE_FONT_SLOT = 17,
  CODE_LINE_SPACING = 18,
  CODE_ALIGN_LEFT = 19,
  CODE_ALIGN_CENTER = 20,
  CODE_ALIGN_RIGHT = 21,
  CODE_ICON = 22,
  CODE_IMAGE = 23,
  CODE_MOVE_X = 24,
  CODE_MOVE_Y = 25,
  CODE_ANTIALIAS_ON = 26,
  CODE_ANTIALIAS_OFF = 27,
  CODE_PEN_X = 29,
  CODE_PEN_Y = 30,
  CODE_ICON_SHARP = 31,
  CODE_INSTANT_START = 32,
  CODE_EDGE_COLOR = 33,
  CODE_IMAGE_SHARP = 34,
  CODE_EDGE_WIDTH = 35,
  CODE_SHADOW_COLOR = 36,
  CODE_INLINE_SIZE = 37,
  CODE_LINE_START_X = 38,
  CODE_FONT_SIZE_CHANGE = 39,
  CODE_SHADOW_ON = 40,
  CODE_SHADOW_OFF = 41,
};

// Token kinds of LexControlCodes.
enum TokenKind : int32_t {
  TOKEN_BACKSLASH_PAIR = 1,  // "\\"
  TOKEN_LONE_BACKSLASH = 2,  // a backslash that starts no code
  TOKEN_VARIABLE = 10,       // "\v[", then 11..19 for "\v1[" .. "\v9["
  TOKEN_STRING = 20,
  TOKEN_SELF = 30,
  TOKEN_COMMON_SELF = 31,
  TOKEN_SYSTEM = 40,
  TOKEN_SYSTEM_STRING = 41,
  TOKEN_USER_DB = 50,
  TOKEN_CHANGEABLE_DB = 51,
  TOKEN_SYSTEM_DB = 52,
  TOKEN_CARRIAGE_RETURN = 100,
  TOKEN_COLOR = 101,
  TOKEN_FONT_SLOT = 102,
  TOKEN_FONT_SIZE = 103,
  TOKEN_LINE_HEIGHT = 104,
  TOKEN_EDGE_ON = 105,
  TOKEN_EDGE_OFF = 106,
  TOKEN_SPACING = 107,
  TOKEN_RUBY = 108,
  TOKEN_INSTANT_START = 112,
  TOKEN_INSTANT_END = 113,
  TOKEN_SPEED = 114,
  TOKEN_PAUSE = 116,
  TOKEN_WAIT_KEY = 117,
  TOKEN_CLOSE_AT_END = 120,
  TOKEN_LINE_SPACING = 122,
  TOKEN_ALIGN_LEFT = 123,
  TOKEN_ALIGN_CENTER = 124,
  TOKEN_ALIGN_RIGHT = 125,
  TOKEN_ICON = 126,
  TOKEN_IMAGE = 127,
  TOKEN_MOVE_X = 130,
  TOKEN_MOVE_Y = 131,
  TOKEN_ANTIALIAS_ON = 132,
  TOKEN_ANTIALIAS_OFF = 133,
  TOKEN_PEN_X = 135,
  TOKEN_PEN_Y = 136,
  TOKEN_ICON_SHARP = 137,
  TOKEN_EDGE_COLOR = 141,
  TOKEN_IMAGE_SHARP = 142,
  TOKEN_EDGE_WIDTH = 143,
  TOKEN_SHADOW_COLOR = 144,
  TOKEN_INLINE_SIZE = 145,
  TOKEN_LINE_START_X = 146,
  TOKEN_FONT_SIZE_CHANGE = 147,
  TOKEN_SHADOW_ON = 148,
  TOKEN_SHADOW_OFF = 149,
  TOKEN_PICTURE_TEXT = 150,
};

// Substitution kinds are the ones reported in substitutions-only mode.
constexpr bool IsSubstitutionToken(int32_t kind) { return kind >= 10 && kind <= 52; }

// One control code found by the lexer: the byte where it starts (its backslash, "<" or carriage return).
struct ControlToken {
  size_t position;
  int32_t kind;
};
