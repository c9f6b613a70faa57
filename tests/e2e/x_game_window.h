#pragma once
// The game played by `zere` in an X server of the test's own (support/x_server.h): its main window found,
// read back from the server (xwininfo, xprop) and driven through it (xdotool), as a player's desktop would.

#include <string>
#include <vector>

#include "support/x_server.h"

namespace e2e {

struct WindowState {
  int x = 0, y = 0, width = 0, height = 0;  // the client area on the screen
  std::string frame;                        // _NET_FRAME_EXTENTS: left, right, top, bottom
  std::string state;                        // _NET_WM_STATE
  std::string hints;                        // WM_NORMAL_HINTS
  std::string actions;                      // _NET_WM_ALLOWED_ACTIONS
};

// The number after `label` in `text`, or kNoNumber.
constexpr int kNoNumber = -99999;
int NumberAfter(const std::string& text, const std::string& label);
// The four frame extents, or none when the window manager gives none.
std::vector<int> FrameExtents(const WindowState& w);

class GameWindow {
 public:
  // Starts `zere` on the game folder in the server; its output goes to `log`.
  GameWindow(const test::XServer& server, const std::string& game, const std::string& log);

  // Finds the game's main window once it stands at width x height, waits until the game plays, and gives
  // the window the focus.
  bool Find(int width, int height);
  WindowState Read() const;
  // Holds the key down until the window reaches the size (or five seconds pass), then lets it go.
  WindowState Press(const std::string& key, int width, int height);
  // Clicks the left button at a point of the window, as one quick press and release.
  void Click(int x, int y);
  // Waits up to `ms` for the game to end; its exit status, or -1 when it still runs.
  int AwaitExit(int ms);
  bool Running() { return game_.Running(); }

 private:
  const test::XServer& server_;
  test::ChildProcess game_;
  std::string id_;
};

}  // namespace e2e
