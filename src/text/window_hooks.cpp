/*
 * Passes window requests on through replaceable function pointers; a release without a waiter is
 * dropped before it reaches the hook.
 */
#include "text/window_hooks.h"

void (*gReleaseWindowWaiter)(Zere_Interpreter* waiter, int32_t slot, int32_t value) = nullptr;
void (*gPlayWindowSe)(int32_t id) = nullptr;

void ReleaseWindowWaiter(Zere_Interpreter* waiter, int32_t slot, int32_t value) {
  if (waiter && gReleaseWindowWaiter) gReleaseWindowWaiter(waiter, slot, value);
}

void PlayWindowSe(int32_t id) {
  if (gPlayWindowSe) gPlayWindowSe(id);
}
