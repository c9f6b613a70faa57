// The plain-run walks: where a run of plain ASCII bytes ends, found alone and while copying.

#include "text/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A byte that ends a plain run stops it wherever it stands, in or after any 64-byte block; the bytes that
// only look alike to a quick test (other control bytes, 0x1C, '|', 0x7F) do not. The copy holds every byte
// whatever the run.
TEST(ByteScanTest, APlainRunEndsAtTheFirstCodeOrNonAsciiByte) {
  struct Case {
    char byte;
    bool ends;
  };
  const Case cases[] = {{'\x01', true},  {'\r', true},    {'<', true},     {'\\', true},    {'\x80', true},
                        {'\xFF', true},  {'\xC3', true},  {'\x00', false}, {'\x02', false}, {'\n', false},
                        {'\x0E', false}, {'\x1C', false}, {'|', false},    {'\x7F', false}, {'>', false}};
  for (const size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{64}, size_t{200}}) {
    EXPECT_EQ(PlainAsciiRun(std::string(size, 'a')), size);
  }
  for (const Case& c : cases) {
    for (size_t at = 0; at < 199; ++at) {
      SCOPED_TRACE(testing::Message() << "byte " << int(uint8_t(c.byte)) << " at " << at);
      std::string text(200, 'a');
      text[at] = c.byte;
      text[199] = c.ends ? 'z' : '\\';  // a later end that must not be the one found first
      const size_t expect = c.ends ? at : 199;
      EXPECT_EQ(PlainAsciiRun(text), expect);
      std::string copy(text.size(), '.');
      EXPECT_EQ(CopyPlainAsciiRun(text, copy.data()), expect);
      EXPECT_EQ(copy, text);
    }
  }
}

}  // namespace
