/*
 * Holds the data version, starting at 10000 so that old-version tests such as `<= 202` fail before
 * loading.
 */
#include "state/data_version.h"

int32_t gDataVersion = DATA_VERSION_BEFORE_LOAD;
