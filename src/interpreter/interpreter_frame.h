#pragma once
// The frame's run of the event interpreters: the main interpreter, then every parallel common event of the
// live map in list order (an idle one starts again from its first line).

void UpdateEventInterpreters();

// Points every interpreter that runs a common event's own list at that list again, after the list of
// common events grew (and may have moved).
void RepointCommonEventPrograms();
