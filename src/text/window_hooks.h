#pragma once
// What the message and choice windows reach above the text layer, installed by the runtime's layer hooks:
// releasing the interpreter that waits for a window, and the system sound effects of the choice window.
// Without a hook nothing happens.

#include <cstdint>

class Zere_Interpreter;

// Clears the waiter's window wait; a slot of 0 or more first receives `value` (the choice result).
extern void (*gReleaseWindowWaiter)(Zere_Interpreter* waiter, int32_t slot, int32_t value);
// Plays the system sound effect `id` (negative: none).
extern void (*gPlayWindowSe)(int32_t id);

void ReleaseWindowWaiter(Zere_Interpreter* waiter, int32_t slot, int32_t value);
void PlayWindowSe(int32_t id);
