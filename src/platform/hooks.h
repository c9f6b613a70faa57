#pragma once
// Injection points so that tests can run error paths without a window and without ending the process.

#include <string>

namespace platform {

// Message box button sets and answers.
enum MessageBoxKind { MB_KIND_OK = 0, MB_KIND_OK_CANCEL = 1, MB_KIND_YES_NO = 4 };
enum MessageBoxAnswer { MB_ANSWER_OK = 1, MB_ANSWER_CANCEL = 2, MB_ANSWER_YES = 6, MB_ANSWER_NO = 7 };

struct Hooks {
  // Replaces the system message box. Receives UTF-8 title and text; returns a MessageBoxAnswer.
  int (*messageBox)(const std::string& title, const std::string& text, int kind) = nullptr;
  // Replaces one pass of the runtime error report's modal wait. Returns 1 to end the wait, 0 to go on,
  // -1 when the window is closing.
  int (*modalWaitPass)() = nullptr;
  // Replaces the end of the process. Must not return normally (tests throw).
  void (*exitProcess)(int code) = nullptr;
};

Hooks& GetHooks();

// Shows a message box (or the hook); without a display it prints to stderr and answers OK.
int ShowMessageBox(const std::string& title, const std::string& text, int kind = MB_KIND_OK);

// Ends the process with the code (or calls the hook).
[[noreturn]] void ExitProcess(int code);

// Ends the process with the code (or calls the hook) at once: the output streams are flushed, but no exit
// handler, static destructor or library teardown runs (the system reclaims what the libraries hold).
[[noreturn]] void ExitProcessAtOnce(int code);

}  // namespace platform
