/*
 * Defines the live input record, value-initialised so that no key reads as held before the first
 * update.
 */
#include "state/input_state.h"

InputState gInput{};
