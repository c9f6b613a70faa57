/*
 * Starts threads so that a refusal comes back as false instead of an exception, with an atomic
 * allowance through which tests can force the same refusal.
 */
#include "platform/system/thread_start.h"

#include <atomic>
#include <new>
#include <system_error>

namespace platform {
namespace {

std::atomic<int> gAllowance = -1;  // starts left before refusals; -1 without a limit
std::atomic<int> gRefused = 0;

// Whether the test seam refuses this start.
bool RefusedByTest() {
  // A failed exchange reloads left, so two threads never take the same start. With 2 allowed, two
  // starts pass and the third reads 0.
  int left = gAllowance.load();
  while (left > 0 && !gAllowance.compare_exchange_weak(left, left - 1)) {
  }
  return left == 0;
}

}  // namespace

bool StartThreadFunction(std::thread& thread, std::function<void()> work) {
  try {
    if (RefusedByTest())
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    thread = std::thread(std::move(work));
    return true;
  } catch (const std::system_error&) {
    ++gRefused;
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void SetThreadStartAllowance(int allowed) {
  gAllowance = allowed < 0 ? -1 : allowed;
  gRefused = 0;
}

int RefusedThreadStarts() { return gRefused; }

}  // namespace platform
