/*
 * Free functions stand in for the platform font calls and act on the one live FakeFonts, which
 * swaps them in and puts the earlier ones back.
 */
#include "fake_fonts.h"

namespace test {
namespace {

FakeFonts* gFake = nullptr;
int gNextHandle = 1000;

int IsInstalled(const std::string& face) { return gFake->installed.count(face) ? 1 : 0; }

int Create(const std::string& face, int size, int thickness, int type, int edge) {
  gFake->creations.push_back(FontCreation{face, size, thickness, type, edge});
  // The attempt is already logged; a broken face fails without using up failNext.
  if (gFake->broken.count(face)) return -1;
  if (gFake->failNext > 0) {
    --gFake->failNext;
    return -1;
  }
  return gNextHandle++;
}

int DeleteAll() {
  ++gFake->deleteAllCalls;
  return 1;
}

}  // namespace

FakeFonts::FakeFonts() : previous_(SetFontOps(FontOps{IsInstalled, Create, DeleteAll})) { gFake = this; }

FakeFonts::~FakeFonts() {
  SetFontOps(previous_);
  gFake = nullptr;
}

}  // namespace test
