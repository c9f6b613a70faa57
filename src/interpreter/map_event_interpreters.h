#pragma once
// The interpreters of the map events' parallel pages: the map owns them and asks for them through
// gMapEventInterpreters, which InstallMapEventInterpreters fills.

void InstallMapEventInterpreters();
