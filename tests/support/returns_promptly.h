#pragma once
// A watchdog for tests of reads that must never wait on a FIFO, so that such a test fails instead of hanging.

#include <functional>
#include <string>

namespace test {

// Runs `read` while a watchdog waits. After 30 seconds (a generous cap: a loaded machine may run the read
// late) the read counts as hung, and the watchdog opens `fifo` for reading and writing again and again (an
// open that never blocks), which lets an open or a read that waits on it return: the test then fails
// instead of hanging. True when `read` returned in time.
bool ReturnsPromptly(const std::string& fifo, const std::function<void()>& read);

}  // namespace test
