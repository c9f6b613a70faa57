#pragma once
// The live game's interpreters as a whole.

// Destroys the live game's interpreters: the main one with the events it called, the map events' and the
// parallel common events'. Whatever replaces the game (a return to the title, a load) runs this before it
// makes anything fresh, so that what their destructors do (an open text input stores its base text into its
// target, the input state is reset) happens in the old game and never reaches the new one. The main
// interpreter is made again on first use.
void ReleaseGameInterpreters();
