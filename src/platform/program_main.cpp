/*
 * Ends a program that runs out of memory with one line on standard error and status 1, using raw
 * write calls that need no heap. StartProgram stores the name before it installs the terminate
 * handler, which prints it.
 */
#include "platform/program_main.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "platform/system/foreign_exit.h"

namespace platform {
namespace {

const char* gProgram = "zere";
std::terminate_handler gPreviousTerminate = nullptr;

void WriteAll(const char* text) {
  for (size_t left = std::strlen(text); left > 0;) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    // Gives up on an error, so that a closed standard error cannot hold up the end.
    if (written <= 0) return;
    text += written;
    left -= size_t(written);
  }
}

// An exception nobody caught: a refused allocation ends the program as main's own catch would.
[[noreturn]] void EndOnTerminate() {
  if (std::current_exception()) {
    try {
      // Rethrowing reveals the exception's type; other types go on to the previous handler.
      throw;
    } catch (const std::bad_alloc&) {
      SayOutOfMemory(gProgram);
      _exit(1);
    } catch (...) {
    }
  }
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

}  // namespace

void SayOutOfMemory(const char* program) {
  WriteAll(program);
  WriteAll(": out of memory\n");
}

void StartProgram(const char* program) {
  gProgram = program;
  gPreviousTerminate = std::set_terminate(&EndOnTerminate);
  EndOtherThreadsExitsAtOnce();
}

}  // namespace platform
