/*
 * Defines the single observer pointer shared by all step sequences, initially null.
 */
#include "runtime/step_list.h"

void (*gRuntimeStepObserver)(const char* name) = nullptr;
