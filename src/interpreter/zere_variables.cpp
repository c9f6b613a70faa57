/*
 * Defines the single store object through which other code reaches the variables.
 */
#include "interpreter/zere_variables.h"

Zere_Variables gVariables;

void Zere_Variables::SetValue(int32_t, int32_t) {}
