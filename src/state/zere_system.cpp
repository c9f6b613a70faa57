/*
 * Builds, copies and releases the system record. gSystem begins empty and gets its contents when a
 * newly constructed record is assigned to it. Assignment and destruction compare the object's
 * address with gSystem's to decide whether soft images may be deleted. The constructor's defaults
 * come from the screen, tile and data version globals, so those must be set first.
 */
#include "state/zere_system.h"

#include <algorithm>

#include "platform/graphics/screen.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"

Zere_System gSystem{platform::kEmptyAtStart};

namespace {

const platform::MadeInMain kMadeSystem([] { gSystem = Zere_System(); });

}  // namespace

Zere_System::Zere_System() {
  // Filled outside ResetDefaults, so a later ResetDefaults on the same record leaves this list
  // alone.
  valueList.assign(5, -1);
  ResetDefaults();
}

// Snapshot copies share the live record's soft images: only the live record deletes them.
Zere_System::~Zere_System() {
  if (this != &gSystem) return;
  if (mapSnapshotSoft != -1) platform::DeleteSoftImage(mapSnapshotSoft);
  if (fullSnapshotSoft != -1) platform::DeleteSoftImage(fullSnapshotSoft);
}

Zere_System& Zere_System::operator=(const Zere_System& other) {
  if (this == &gSystem) {
    // Must run before the field copy overwrites the old handles. A handle held by both records
    // survives: 7 replaced by -1 is deleted, 7 replaced by 7 is kept.
    for (auto [own, incoming] : {std::pair{mapSnapshotSoft, other.mapSnapshotSoft},
                                 std::pair{fullSnapshotSoft, other.fullSnapshotSoft}}) {
      if (own != -1 && own != incoming) platform::DeleteSoftImage(own);
    }
  }
  Zere_SystemFields::operator=(other);
  return *this;
}

void Zere_System::ResetDefaults() {
  // The floor of 1 prevents a division by zero. A width of 640 at scale 2 counts as 320, giving
  // font size 12 and spacing 5.
  const int32_t scale = std::max(1, gScreenScale);
  const int32_t logicalWidth = gScreenWidth / scale;
  messageFontSize = logicalWidth >= 800 ? 28 : logicalWidth >= 640 ? 22 : 12;
  frameCounter = 0;
  bgmMasterVolume = bgsMasterVolume = seMasterVolume = 100;
  textSpacing = logicalWidth >= 640 ? 10 : 5;
  characterDrawOffset = 0;

  drawRatio = 1.0f;
  // Multiplying before dividing keeps the tenths of a tile: size 48 gives a height of 206 and an
  // input box at 225, 600.
  messageWindowWidth = int16_t(gTileSize * 10);
  messageWindowHeight = int16_t(gTileSize * 43 / 10);
  textInputBoxX = int16_t(gTileSize * 47 / 10);
  textInputBoxY = int16_t(gTileSize * 125 / 10);

  frameSkipMode = gFrameSkipSetting;
  SetFrameSkipMode(gFrameSkipSetting);

  newPictureValue = 0;
  fontThickness = 5;
  mapSmoothing = 0;
  characterScaleX = characterScaleY = 100;

  filtersEnabled = 0;
  filterHueType = {};
  filterHsb1 = filterHsb1From = filterHsb2 = filterHsb2From = {};
  filterGauss1 = filterGauss1From = filterGauss2 = filterGauss2From = 0;
  filterHsb1Remaining = filterHsb1Total = filterGauss1Remaining = filterGauss1Total = 0;
  filterHsb2Remaining = filterHsb2Total = filterGauss2Remaining = filterGauss2Total = 0;

  choiceCursorValueA = choiceCursorValueB = gDataVersion >= 230 ? 14 / scale : -999;

  languageOverride = -1;
  savedString4.clear();
  fontNames.assign(FONT_SLOT_COUNT, std::string());
  fontSlotStates.assign(FONT_SLOT_COUNT, 0);

  savedInputAcceptance.fill(1);
  padTriggerMapping = 1;
}
