/*
 * Each default stands twice, in the initializer and in ResetZereIniSettings, so a change to one
 * has to be made to the other, or a reset would give different settings from a fresh start.
 */
#include "state/zere_ini_settings.h"

int32_t gSoftModeFlag = 0;
int32_t gWindowMode = 1;
int32_t gSEandBGM = 3;
int32_t gFrameSkipSetting = 0;
std::string gProxy;
std::string gProxyPort;
int32_t gScreenShotFlag = 1;
int32_t gF12Reset = 1;
int32_t gDisplayNumber = 0;
int32_t gOldDirectXUse = 0;
int32_t gClipBoardUse = 1;
int32_t gMainTextToClipBoard = 0;
int32_t gSelectedTextToClipBoardF2 = 0;
bool gZereIniRead = false;

void ResetZereIniSettings() {
  gSoftModeFlag = 0;
  gWindowMode = 1;
  gSEandBGM = 3;
  gFrameSkipSetting = 0;
  gProxy.clear();
  gProxyPort.clear();
  gScreenShotFlag = 1;
  gF12Reset = 1;
  gDisplayNumber = 0;
  gOldDirectXUse = 0;
  gClipBoardUse = 1;
  gMainTextToClipBoard = 0;
  gSelectedTextToClipBoardF2 = 0;
  gZereIniRead = false;
}
