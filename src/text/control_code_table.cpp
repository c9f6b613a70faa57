/*
 * Holds one row per control code, telling the compiler how many bytes its name covers, how its
 * argument is treated and which sequence it becomes. The rows are written in free order; an index
 * built at compile time maps a token kind to its row, so a lookup needs no search. Backslash and
 * carriage return tokens have no row, as the compiler handles them before it asks.
 */
#include "text/control_code_table.h"

#include <array>

#include "text/control_codes.h"

namespace {

// For codes that are replaced whole by a sequence without arguments.
constexpr ControlCodeSpec Free(int32_t kind, uint8_t nameLength, uint8_t code) {
  return {kind, nameLength, CodeForm::kArgumentFree, code, {}};
}
// The name length includes the opening bracket, and only that much is replaced when the code is
// compiled.
constexpr ControlCodeSpec Opening(int32_t kind, uint8_t nameLength, uint8_t code) {
  return {kind, nameLength, CodeForm::kOpening, code, {}};
}
// The number is parsed from the byte after the name, then clamped and written as the layout says.
constexpr ControlCodeSpec Number(int32_t kind, uint8_t nameLength, uint8_t code, NumberLayout layout) {
  return {kind, nameLength, CodeForm::kNumber, code, layout};
}
// The code byte is 0 because these tokens are replaced by text and never write a sequence of their
// own.
constexpr ControlCodeSpec Value(int32_t kind, uint8_t nameLength, CodeForm form = CodeForm::kSubstitution) {
  return {kind, nameLength, form, 0, {}};
}

// Shifts -5000..5000 to 0..10000, so no sign has to be stored. Two digits are enough because the
// top one may exceed 63: 10000 gives 156 and 16.
constexpr NumberLayout kOffsetPosition{2, true, 5000, 0, 10000};
// Stored without an offset, so a negative icon number becomes 0.
constexpr NumberLayout kIconNumber{3, false, 0, 0, 9999};
constexpr NumberLayout kOptionalColor{3, false, 1, 0, 10000};  // -1..9999 stored as n + 1

// The line-height bound (the screen width) is applied by the compiler; the speed's own rule too.
constexpr std::array kSpecs{
    Value(TOKEN_VARIABLE, 3),
    Value(TOKEN_VARIABLE + 1, 4),
    Value(TOKEN_VARIABLE + 2, 4),
    Value(TOKEN_VARIABLE + 3, 4),
    Value(TOKEN_VARIABLE + 4, 4),
    Value(TOKEN_VARIABLE + 5, 4),
    Value(TOKEN_VARIABLE + 6, 4),
    Value(TOKEN_VARIABLE + 7, 4),
    Value(TOKEN_VARIABLE + 8, 4),
    Value(TOKEN_VARIABLE + 9, 4),
    Value(TOKEN_STRING, 3),
    Value(TOKEN_SELF, 6),
    Value(TOKEN_COMMON_SELF, 7),
    Value(TOKEN_SYSTEM, 5),
    Value(TOKEN_SYSTEM_STRING, 6),
    Value(TOKEN_USER_DB, 5, CodeForm::kDatabase),
    Value(TOKEN_CHANGEABLE_DB, 5, CodeForm::kDatabase),
    Value(TOKEN_SYSTEM_DB, 5, CodeForm::kDatabase),
    Value(TOKEN_PICTURE_TEXT, 5),
    Number(TOKEN_COLOR, 3, CODE_COLOR, {3, true, 0, 0, 9999}),
    Number(TOKEN_FONT_SLOT, 6, CODE_FONT_SLOT, {1, true, 0, 0, 63}),
    Number(TOKEN_FONT_SIZE, 3, CODE_FONT_SIZE, {2, true, 0, 2, 999}),
    Number(TOKEN_LINE_HEIGHT, 3, CODE_LINE_HEIGHT, {2, true, 0, 1, 1}),
    Number(TOKEN_SPACING, 3, CODE_SPACING, {1, false, 0, -100, 100, 120}),
    Number(TOKEN_SPEED, 4, CODE_SPEED, {3, true, 0, 1, 60000}),
    Number(TOKEN_LINE_SPACING, 7, CODE_LINE_SPACING, {2, false, 1000, 0, 2000}),
    Number(TOKEN_ICON, 3, CODE_ICON, kIconNumber),
    Number(TOKEN_ICON_SHARP, 4, CODE_ICON_SHARP, kIconNumber),
    Number(TOKEN_MOVE_X, 4, CODE_MOVE_X, kOffsetPosition),
    Number(TOKEN_MOVE_Y, 4, CODE_MOVE_Y, kOffsetPosition),
    Number(TOKEN_PEN_X, 4, CODE_PEN_X, kOffsetPosition),
    Number(TOKEN_PEN_Y, 4, CODE_PEN_Y, kOffsetPosition),
    Number(TOKEN_LINE_START_X, 4, CODE_LINE_START_X, kOffsetPosition),
    Number(TOKEN_FONT_SIZE_CHANGE, 4, CODE_FONT_SIZE_CHANGE, kOffsetPosition),
    Number(TOKEN_EDGE_COLOR, 4, CODE_EDGE_COLOR, kOptionalColor),
    Number(TOKEN_SHADOW_COLOR, 4, CODE_SHADOW_COLOR, kOptionalColor),
    Number(TOKEN_EDGE_WIDTH, 4, CODE_EDGE_WIDTH, {2, true, 0, 1, 5}),
    Number(TOKEN_INLINE_SIZE, 7, CODE_INLINE_SIZE, {3, false, 0, 0, 999}),
    Opening(TOKEN_RUBY, 3, CODE_RUBY),
    Opening(TOKEN_IMAGE, 5, CODE_IMAGE),
    Opening(TOKEN_IMAGE_SHARP, 6, CODE_IMAGE_SHARP),
    Free(TOKEN_EDGE_ON, 2, CODE_EDGE_ON),
    Free(TOKEN_EDGE_OFF, 2, CODE_EDGE_OFF),
    Free(TOKEN_INSTANT_START, 2, CODE_INSTANT_START),
    Free(TOKEN_INSTANT_END, 2, CODE_INSTANT_END),
    Free(TOKEN_PAUSE, 2, CODE_PAUSE),
    Free(TOKEN_WAIT_KEY, 2, CODE_WAIT_KEY),
    Free(TOKEN_CLOSE_AT_END, 2, CODE_CLOSE_AT_END),
    Free(TOKEN_ALIGN_LEFT, 3, CODE_ALIGN_LEFT),
    Free(TOKEN_ALIGN_CENTER, 3, CODE_ALIGN_CENTER),
    Free(TOKEN_ALIGN_RIGHT, 3, CODE_ALIGN_RIGHT),
    Free(TOKEN_ANTIALIAS_ON, 3, CODE_ANTIALIAS_ON),
    Free(TOKEN_ANTIALIAS_OFF, 3, CODE_ANTIALIAS_OFF),
    Free(TOKEN_SHADOW_ON, 4, CODE_SHADOW_ON),
    Free(TOKEN_SHADOW_OFF, 4, CODE_SHADOW_OFF),
};

// Must be the highest kind in kSpecs. A row with a higher kind would index outside the array while
// the index is built, which stops the build.
constexpr int32_t kLastKind = TOKEN_PICTURE_TEXT;

// Entries are int8_t, so the table can hold at most 128 rows.
constexpr std::array<int8_t, kLastKind + 1> BuildIndex() {
  std::array<int8_t, kLastKind + 1> index{};
  // Marks every kind as having no row; the next loop then fills in those that do. If a kind had
  // two rows, the later one would win.
  for (auto& i : index) i = -1;
  for (size_t i = 0; i < kSpecs.size(); ++i) index[size_t(kSpecs[i].kind)] = int8_t(i);
  return index;
}
constexpr auto kIndex = BuildIndex();

}  // namespace

// The range is tested before the index is read, so any number may be passed in. The result points
// into the constant table and stays valid while the program runs; null means the kind has no row,
// and the compiler then leaves the token as written.
const ControlCodeSpec* FindControlCodeSpec(int32_t kind) {
  if (kind < 0 || kind > kLastKind || kIndex[size_t(kind)] < 0) return nullptr;
  return &kSpecs[size_t(kIndex[size_t(kind)])];
}
