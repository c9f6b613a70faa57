#pragma once
// Fakes for the platform's injection points. Each installs itself on construction and restores the previous
// hook when it goes out of scope.

#include <string>
#include <vector>

#include "platform/hooks.h"

namespace test {

// Records message boxes instead of showing them, and answers with `answer`.
class MessageBoxRecorder {
 public:
  struct Box {
    std::string title, text;
    int kind;
  };
  explicit MessageBoxRecorder(int answer = platform::MB_ANSWER_OK);
  ~MessageBoxRecorder();
  const std::vector<Box>& Boxes() const { return boxes_; }

 private:
  static int Record(const std::string& title, const std::string& text, int kind);
  int (*previous_)(const std::string&, const std::string&, int);
  int answer_;
  std::vector<Box> boxes_;
};

// Thrown by the exit trap in place of ending the process.
struct ProcessExit {
  int code;
};

// Turns platform::ExitProcess into a thrown ProcessExit.
class ExitTrap {
 public:
  ExitTrap();
  ~ExitTrap();

 private:
  void (*previous_)(int);
};

// Answers the error report's modal wait from a script: each pass takes the next value (1 ends the wait,
// 0 goes on, -1 reports the window closing); past the end of the script it answers 1.
class ScriptedModalWait {
 public:
  explicit ScriptedModalWait(std::vector<int> script = {});
  ~ScriptedModalWait();
  int Passes() const { return passes_; }

 private:
  static int Pass();
  int (*previous_)();
  std::vector<int> script_;
  int passes_ = 0;
};

}  // namespace test
