/*
 * Builds the byte strings and the game state that the text tests work with. The digit helpers make
 * argument bytes for Seq, which wraps them into a control sequence. FillTextCompileGame writes to
 * global databases and variables, creating each database type before its cells, and the fixture
 * runs it after saving the two globals it changes itself.
 */
#include "text/text_fixture.h"

#include "state/startup_globals.h"

namespace test {

// The second byte counts itself, the code and the arguments but not the leading 0x01, so a code
// without arguments gives 2.
std::string Seq(uint8_t code, std::initializer_list<int> arguments) {
  std::string out{'\x01', char(2 + arguments.size()), char(code)};
  for (const int a : arguments) out += char(a);
  return out;
}

std::string Seq(uint8_t code, const std::string& arguments) {
  return std::string{'\x01', char(2 + arguments.size()), char(code)} + arguments;
}

// 5005 gives 15, 28, 27, from the digits 1, 14 and 13. For values from 0 up no byte is below 14,
// so none can be a line end or 0x01.
std::string Digits3(int32_t v) { return {char(v / 4096 + 14), char(v / 64 % 64 + 14), char(v % 64 + 14)}; }
std::string Digits2(int32_t v) { return {char(v / 64 + 14), char(v % 64 + 14)}; }

std::string Show(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xE3 would be negative and b >> 4 would index outside
    // kHex.
    const uint8_t b = uint8_t(c);
    if (b >= 0x20 && b <= 0x7E) {
      out += c;
    } else {
      out += '<';
      out += kHex[b >> 4];
      out += kHex[b & 15];
      out += '>';
    }
  }
  return out;
}

namespace {

// A type of one integer item (item 0) and one string item (item 1) with the given entry names.
void AddType(Database& db, size_t type, const std::string& name, const std::vector<std::string>& entries) {
  // Only ever grows, so types already filled in stay.
  if (db.types.size() <= type) db.types.resize(type + 1);
  if (db.definitions.size() <= type) db.definitions.resize(type + 1);
  db.types[type] = MakeDatabaseType({1000, 2000}, int32_t(entries.size()));
  db.definitions[type] = MakeDatabaseTypeDef(name, {"hp", "note"}, entries);
}

}  // namespace

void FillTextCompileGame() {
  AddType(gUserDatabase, 0, "Hero", {"Alice", "Bob"});
  gUserDatabase.WriteInt(0, 1, 0, 77);
  gUserDatabase.WriteString(0, 0, 1, "red \\c[2]hat");
  AddType(gChangeableDatabase, 1, "Bag", {"Potion"});
  gChangeableDatabase.WriteString(1, 0, 1, "fizz");
  AddType(gSystemDatabase, 2, "Sys", {"Cfg"});
  gSystemDatabase.WriteInt(2, 0, 0, -9);

  gVariables.SetValue(2000001, 5);
  gVariables.SetValue(2000005, 42);
  gVariables.SetValue(2300002, 7);  // spare set 3, entry 2
  gVariables.SetString(3000001, "raw \\c[2]");
  gVariables.SetString(3000002, "a]b");
  // The explicit length 8 keeps the zero byte and what follows; without it the string would end at
  // "cut".
  gVariables.SetString(3000003, std::string("cut\0here", 8));
  gVariables.SetValue(9000001, 64);  // system variable 1
  // Set before the write to 1000034 below, whose number holds the event and the self variable but
  // no map.
  gVariables.mapOverride = 2;
  gVariables.SetValue(1000000 + 3 * 10 + 4, 11);   // map 2, event 3, self 4
  gVariables.SetValue(15000000 + 4 * 100 + 3, 8);  // common event 4, self 3
  gVariables.SetString(15000000 + 4 * 100 + 6, "six");
}

TextCompileTest::TextCompileTest() : testPlay_(gTestPlay), screenWidth_(gScreenWidth) {
  gTestPlay = 0;
  gScreenWidth = 640;
  FillTextCompileGame();
}

// Puts back only the two saved globals, not the databases or variables.
TextCompileTest::~TextCompileTest() {
  gTestPlay = testPlay_;
  gScreenWidth = screenWidth_;
}

}  // namespace test
