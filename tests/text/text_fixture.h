#pragma once
// A fresh game for compiler tests: variable sets sized, three small databases with names and cells, test
// play off, a 640-pixel screen, every report captured with "@event" as its location.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "interpreter/variable_fixture.h"
#include "text/compile_message_text.h"

namespace test {

// A control sequence: 0x01, L, code, then the argument bytes as given (digits and trailer included).
std::string Seq(uint8_t code, std::initializer_list<int> arguments = {});
std::string Seq(uint8_t code, const std::string& arguments);
// Digits as the byte form defines them: value / 64^k % 64 + 14, most significant first (the top digit is
// not limited to 63).
std::string Digits3(int32_t value);
std::string Digits2(int32_t value);
// Bytes below 0x20 and above 0x7E written as "<hex>", for assertion messages.
std::string Show(const std::string& bytes);

class TextCompileTest : public VariableTest {
 public:
  static constexpr int32_t kMap = 2, kEvent = 3, kCommon = 4;

 protected:
  TextCompileTest();
  ~TextCompileTest() override;

  std::string Compile(const std::string& text) { return CompileMessageText(text, kMap, kEvent, kCommon); }

 private:
  int32_t testPlay_, screenWidth_;
};

// Fills the databases and variables that TextCompileTest sets up (also used by the benchmark):
// user type 0 "Hero" with entries "Alice" and "Bob", an integer item and a string item; changeable type 1
// "Bag"; system type 2 "Sys"; see text_fixture.cpp for the values.
void FillTextCompileGame();

}  // namespace test
