#pragma once
// The Print Screen key's screenshot: the back buffer as a PNG file named after the local time in the game
// folder, a confirmation over the screen, and a wait for a key or a click.

#include <ctime>
#include <string>

// "ScreenShot_2026_1213_04_05_06.png": the local time of `time`, to the second.
std::string ScreenshotFileName(std::time_t time);

// Saves the screen as gZereFolder + ScreenshotFileName(now) at PNG level 6. False when it could not be
// written.
bool SaveScreenshot(const std::string& fileName);

// The whole action: title, file, confirmation (or the failure text) and the wait. F11 or F12 held in the wait
// run the function keys once more (without a second screenshot) and end it.
void TakeScreenshot();

// The wall clock the file name is taken from (std::time unless replaced); null restores it.
using WallClock = std::time_t (*)();
void SetScreenshotClock(WallClock clock);

// True while the confirmation waits; the nested function-key call then takes no screenshot.
bool ScreenshotWaiting();
