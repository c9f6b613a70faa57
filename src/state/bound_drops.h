#pragma once
// A bound that drops what a game asks beyond it says so in the error log the first time in a run only.

// Set once the bound of the delayed picture commands dropped a command and the error log named it.
extern bool gPictureQueueDropLogged;
