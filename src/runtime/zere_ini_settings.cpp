/*
 * Holds the settings in memory; their starting values equal the fallbacks that ReadZereIniText
 * uses for absent keys.
 */
#include "runtime/zere_ini_settings.h"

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
// WriteZereIniWithoutMemory refuses to write until ReadZereIni sets this.
bool gZereIniRead = false;
