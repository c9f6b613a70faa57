#include "runtime/key_names.h"

#include "messages/translate.h"

namespace {

struct KeyName {
  int scanCode;
  const char* text;
};

// Searched from the start by scan code, so the order of the rows does not matter for the result.
// Names are not unique: 43 and 125 both show a backslash, so a name cannot be turned back into a
// code. Codes such as 13, found neither here nor in TranslatedKeyName, have no name.
constexpr KeyName kPlainNames[] = {
    {1, "ESC"},        {2, "1"},        {3, "2"},        {4, "3"},         {5, "4"},         {6, "5"},
    {7, "6"},          {8, "7"},        {9, "8"},        {10, "9"},        {11, "0"},        {12, "-"},
    {14, "BS"},        {15, "TAB"},     {16, "Q"},       {17, "W"},        {18, "E"},        {19, "R"},
    {20, "T"},         {21, "Y"},       {22, "U"},       {23, "I"},        {24, "O"},        {25, "P"},
    {26, "["},         {27, "]"},       {28, "Enter"},   {30, "A"},        {31, "S"},        {32, "D"},
    {33, "F"},         {34, "G"},       {35, "H"},       {36, "J"},        {37, "K"},        {38, "L"},
    {43, "\\"},        {44, "Z"},       {45, "X"},       {46, "C"},        {47, "V"},        {48, "B"},
    {49, "N"},         {50, "M"},       {52, "."},       {53, "/"},        {55, "Num *"},    {57, "SPACE"},
    {58, "Caps"},      {59, "F1"},      {60, "F2"},      {61, "F3"},       {62, "F4"},       {63, "F5"},
    {64, "F6"},        {65, "F7"},      {66, "F8"},      {67, "F9"},       {68, "F10"},      {69, "NumLock"},
    {70, "Scroll"},    {71, "Num 7"},   {72, "Num 8"},   {73, "Num 9"},    {74, "Num -"},    {75, "Num 4"},
    {76, "Num 5"},     {77, "Num 6"},   {78, "Num +"},   {79, "Num 1"},    {80, "Num 2"},    {81, "Num 3"},
    {82, "Num 0"},     {83, "Num ."},   {87, "F11"},     {88, "F12"},      {125, "\\"},      {144, "^"},
    {145, "@"},        {156, "Num Enter"}, {181, "Num /"}, {197, "Pause"}, {199, "HOME"},    {201, "PageUp"},
    {207, "END"},      {209, "PageDown"}, {211, "DEL"},
};

// Names that go through the message catalogue.
const char* TranslatedKeyName(int scanCode) {
  // The text is looked up on each call rather than stored in a table. Null tells GetKeyName to go
  // on to kPlainNames.
  switch (scanCode) {
    case 39: return TranslateText(u";");
    case 51: return TranslateText(u",");
    case 146: return TranslateText(u":");
    case 29: return TranslateText(u"左Ctrl");
    case 157: return TranslateText(u"右Ctrl");
    case 42: return TranslateText(u"左Shift");
    case 54: return TranslateText(u"右Shift");
    case 56: return TranslateText(u"左Alt");
    case 184: return TranslateText(u"右Alt");
    case 200: return TranslateText(u"↑");
    case 203: return TranslateText(u"←");
    case 205: return TranslateText(u"→");
    case 208: return TranslateText(u"↓");
    default: return nullptr;
  }
}

}  // namespace

// The translated text is copied into the returned string, so callers hold no pointer into the
// catalogue.
std::string GetKeyName(int scanCode) {
  if (const char* text = TranslatedKeyName(scanCode)) return text;
  for (const KeyName& name : kPlainNames)
    if (name.scanCode == scanCode) return name.text;
  return "???";
}
