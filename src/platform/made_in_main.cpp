#include "platform/made_in_main.h"

namespace platform {
namespace {

const MadeInMain* gFirst = nullptr;  // constant-initialised: set before any registration runs

}  // namespace

MadeInMain::MadeInMain(void (*make)()) : make_(make), next_(gFirst) { gFirst = this; }

void MakeGameWideObjects() {
  for (const MadeInMain* at = gFirst; at; at = at->next_) at->make_();
}

}  // namespace platform
