/*
 * Drives the game's window from outside by running X command line tools on the test's server and
 * picking numbers out of the text they print. The constructor starts the game, and Find has to
 * succeed before Read, Press or Click, because it sets the window id that their commands carry.
 * Waiting is done by polling with short sleeps and a limit on the tries.
 */
#include "e2e/x_game_window.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace e2e {
namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// Takes the first place where the label occurs; atoi skips the blanks after it, so "Width: 640"
// gives 640.
int NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? kNoNumber : std::atoi(text.c_str() + at + label.size());
}

// Reads one number after the '=' and one after each comma: "= 1, 1, 20, 5" gives {1, 1, 20, 5}.
// Text without '=' gives an empty list, which Press takes as no frame known yet.
std::vector<int> FrameExtents(const WindowState& w) {
  std::vector<int> extents;
  for (size_t at = w.frame.find('='); at != std::string::npos && extents.size() < 4;
       at = w.frame.find(',', at + 1))
    extents.push_back(std::atoi(w.frame.c_str() + at + 1));
  return extents;
}

GameWindow::GameWindow(const test::XServer& server, const std::string& game, const std::string& log)
    : server_(server),
      game_({std::string(ZERE_BUILD_DIR) + "/src/app/zere", game},
            {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11"}, log) {}

bool GameWindow::Find(int width, int height) {
  for (int tries = 0; tries < 200 && id_.empty(); ++tries, Sleep(50)) {
    const std::string found = server_.Run("xdotool search --classname '^zere$'");
    for (size_t start = 0, end = 0; start < found.size() && id_.empty(); start = end + 1) {
      end = found.find('\n', start);
      if (end == std::string::npos) end = found.size();
      // Set on trial, since Read asks about id_; a window of another size clears it again and the
      // next line of the search is tried.
      id_ = found.substr(start, end - start);
      const WindowState w = Read();
      if (w.width != width || w.height != height) id_.clear();
    }
  }
  if (id_.empty()) return false;
  // The title names the function keys once start-up is over and the game plays.
  for (int tries = 0; tries < 200; ++tries, Sleep(50))
    if (server_.Run("xdotool getwindowname " + id_).find("F4") != std::string::npos) break;
  // Press names no window in its key commands, so the keys go to whichever window has the focus.
  server_.Run("xdotool windowactivate " + id_);
  Sleep(300);
  return true;
}

WindowState GameWindow::Read() const {
  WindowState w;
  const std::string info = server_.Run("xwininfo -id " + id_);
  w.x = NumberAfter(info, "Absolute upper-left X:");
  w.y = NumberAfter(info, "Absolute upper-left Y:");
  w.width = NumberAfter(info, "Width:");
  w.height = NumberAfter(info, "Height:");
  w.frame = server_.Run("xprop -id " + id_ + " _NET_FRAME_EXTENTS");
  w.state = server_.Run("xprop -id " + id_ + " _NET_WM_STATE");
  w.hints = server_.Run("xprop -id " + id_ + " WM_NORMAL_HINTS");
  w.actions = server_.Run("xprop -id " + id_ + " _NET_WM_ALLOWED_ACTIONS");
  return w;
}

WindowState GameWindow::Press(const std::string& key, int width, int height) {
  // Held until the window changes: a busy machine may draw a frame only every few tenths of a second.
  server_.Run("xdotool keydown " + key);
  // An undecorated window still passes the frame check, as {0, 0, 0, 0} is not empty. When the
  // tries run out the key is released all the same, and the caller gets the size that was reached.
  for (int tries = 0; tries < 100; ++tries, Sleep(50)) {
    const WindowState w = Read();
    if (w.width == width && w.height == height && !FrameExtents(w).empty()) break;
  }
  server_.Run("xdotool keyup " + key);
  Sleep(300);  // the window manager's last changes
  return Read();
}

void GameWindow::Click(int x, int y) {
  server_.Run("xdotool mousemove --window " + id_ + " " + std::to_string(x) + " " + std::to_string(y) +
              " click 1");
}

int GameWindow::AwaitExit(int ms) { return game_.AwaitExit(ms); }

}  // namespace e2e
