#pragma once
// The screen of an Xvfb server started with a framebuffer folder (support/x_server.h), read from the file
// the server keeps it in (XWD format), for tests that check what a real window shows.

#include <cstdint>
#include <string>
#include <vector>

namespace test {

class XvfbScreen {
 public:
  // `folder` is the framebuffer folder the server was started with.
  explicit XvfbScreen(const std::string& folder) : screenFile_(folder + "/Xvfb_screen0") {}

  // Reads the screen as it stands now; false when the file holds no screen yet.
  bool ReadScreen();
  // The pixel at (x, y) of the last read as 0xRRGGBB.
  uint32_t Pixel(int x, int y) const;

 private:
  // A field of the file's header: 32-bit, most significant byte first.
  uint32_t Field(int index) const;

  std::string screenFile_;
  std::vector<char> screen_;
};

}  // namespace test
