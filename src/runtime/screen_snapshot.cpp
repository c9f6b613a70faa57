#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"
#include "platform/system/foreign_exit.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// Runs before the platform's image tables are destroyed at exit (registered after they exist), so the
// live record's destructor finds nothing left to delete.
void ReleaseLiveSnapshotSoftImages() {
  for (int32_t* soft : {&gSystem.mapSnapshotSoft, &gSystem.fullSnapshotSoft}) {
    if (*soft != -1) platform::DeleteSoftImage(*soft);
    *soft = -1;
  }
}

int MakeSnapshotSoftImage(const Zere_System* owner) {
  const int soft = platform::MakeSoftImage(gScreenWidth, gScreenHeight);
  static bool registered = false;
  if (owner == &gSystem && !registered) registered = platform::AddExitHandler(&ReleaseLiveSnapshotSoftImages);
  return soft;
}

struct Snapshot {
  int32_t& soft;
  int32_t& image;
  int32_t& requested;
  int32_t& taken;
};

int TakeSnapshot(const Zere_System* owner, Snapshot s) {
  if (s.image != -1 && !(s.requested == 1 && s.taken == 0)) return 0;
  // A record loaded from a snapshot may name a soft image that the live record has since released.
  if (s.soft == -1 || !platform::SoftImagePixels(s.soft)) s.soft = MakeSnapshotSoftImage(owner);
  platform::CaptureDrawTargetToSoftImage(0, 0, gScreenWidth, gScreenHeight, s.soft);
  if (s.image != -1) platform::DeleteImage(s.image);
  s.image = platform::CreateImageFromSoftImage(s.soft);
  s.requested = 0;
  s.taken = 1;
  return 1;
}

void RemakeFromSoftImage(int32_t soft, int32_t& image) {
  if (soft == -1) return;
  if (image != -1) platform::DeleteImage(image);
  image = platform::CreateImageFromSoftImage(soft);
}

}  // namespace

int Zere_System::TakeScreenSnapshot(int kind) {
  if (kind == 1) {
    return TakeSnapshot(this, {mapSnapshotSoft, mapSnapshotImage, mapSnapshotRequested, mapSnapshotTaken});
  }
  if (kind == 2) {
    return TakeSnapshot(this, {fullSnapshotSoft, fullSnapshotImage, fullSnapshotRequested, fullSnapshotTaken});
  }
  if (kind == 99) {
    RemakeFromSoftImage(mapSnapshotSoft, mapSnapshotImage);
    RemakeFromSoftImage(fullSnapshotSoft, fullSnapshotImage);
  }
  return 0;
}
