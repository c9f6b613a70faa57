#pragma once
// The frame's run of the event interpreters: the main interpreter, then every parallel common event of the
// live map in list order (an idle one starts again from its first line).

void UpdateEventInterpreters();
