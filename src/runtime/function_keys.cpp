#include "runtime/function_keys.h"

// The key actions come with the test-play tools; until then the keys do nothing.
void HandleFunctionKeys() {}
