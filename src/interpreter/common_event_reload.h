#pragma once
// Reading the common events again (title restart, after a load, the test-play reloads).

// Reads "BasicData/CommonEvent.dat" into gCommonEvents. The ".common" files loaded by name and
// gCommonEventNameMap are emptied first, since the indices they hold may name other events afterwards; an
// empty list gets one blank entry, and the name map is built again from what was read. 1 when the file
// was read, 0 after the loader's report.
int ReloadCommonEvents();
