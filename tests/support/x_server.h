#pragma once
// An X server of a test's own (Xvfb), with a window manager (openbox) when asked, for tests of real windows.
// Programs are looked up on PATH; a test skips where one is missing.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

// The full path of a program on PATH, or "" when there is none.
std::string FindProgram(const std::string& name);

// A program run beside the test, with SIGINT, SIGTERM and SIGHUP at their default action, ended (SIGTERM,
// then SIGKILL) and waited for when the object goes.
class ChildProcess {
 public:
  // `env` entries ("NAME=value") are added to the test's environment, and a "NAME" alone removes that
  // variable; output (standard output and error) goes to `logFile` when given.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               const std::string& logFile = "");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  pid_t Pid() const { return pid_; }
  bool Running();
  pid_t Id() const { return pid_; }
  // Sends the signal to the program while it runs.
  void Signal(int signal);
  // Waits up to `ms` for the program to end: its exit status, or -1 while it runs (or ended by a signal).
  int AwaitExit(int ms);
  // The signal that ended the program; 0 while it runs or when it exited.
  int EndSignal();

 private:
  pid_t pid_ = 0;
  bool ended_ = false;
  int status_ = 0;
};

class XServer {
 public:
  // Starts Xvfb with one 24-bit screen of width x height; with `fbFolder` it keeps the screen in the file
  // "Xvfb_screen0" there (XWD format). Display() is empty when it did not start.
  XServer(int width, int height, const std::string& fbFolder = "");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& Display() const { return display_; }

  // Starts openbox on the server; true once it manages the screen.
  bool StartWindowManager();
  // Stops (SIGSTOP) or continues (SIGCONT) the window manager started, as one that never answers.
  void PauseWindowManager(bool paused);
  // Runs a command line of X client programs against the server and returns what it printed.
  std::string Run(const std::string& command) const;

 private:
  pid_t pid_ = 0;
  std::string display_;
  std::unique_ptr<ChildProcess> windowManager_;
};

}  // namespace test
