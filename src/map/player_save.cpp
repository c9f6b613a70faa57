// The player's save record: the player's character record, the party followers and the step histories.

#include <algorithm>

#include "files/save_buffer.h"
#include "files/save_fields.h"
#include "map/zere_player.h"

namespace {

constexpr size_t kFollowers = 5;
// Save version from which the pixel histories are stored.
constexpr int16_t kPixelHistories = 138;

// The record may hold more or fewer followers than five, and the buffer must stand just past the
// last of them afterwards, because the two flag bytes and the step history are read next.
bool LoadFollowers(SaveBuffer& b, std::vector<Zere_Character>& followers) {
  int32_t count = 0;
  if (!ReadSaveCount(b, count, CHARACTER_RECORD_MIN_BYTES)) return false;
  const size_t held = followers.size();
  followers.resize(kFollowers);
  for (size_t k = 0; k < kFollowers; ++k) {
    // A follower that is already held and has a record is loaded in place; the others start fresh.
    // With 5 held and a count of 3, slots 3 and 4 are rebuilt.
    if (k >= held || k >= size_t(count)) followers[k] = MakeFollower(int32_t(k) + 1);
  }
  // Records past the fifth are still read, into a throwaway character, to move the buffer on.
  for (size_t k = 0; k < size_t(count); ++k) {
    Zere_Character dropped;
    if (!(k < kFollowers ? followers[k] : dropped).Load(b)) return false;
  }
  return true;
}

bool LoadPixelHistories(SaveBuffer& b, Zere_Player& p) {
  int32_t m = 0;
  // Each entry is a pair of 4-byte values, hence the 8 bytes.
  if (!ReadSaveCount(b, m, 8)) return false;
  p.pixelHistoryX.resize(size_t(m));
  p.pixelHistoryY.resize(size_t(m));
  for (size_t i = 0; i < size_t(m); ++i) {
    if (!b.ReadInt(p.pixelHistoryX[i]) || !b.ReadInt(p.pixelHistoryY[i])) return false;
  }
  return true;
}

}  // namespace

bool Zere_Player::Save(SaveBuffer& b) const {
  Zere_Character::Save(b);
  b.WriteInt(int32_t(kFollowers));
  // Five records are written whatever the party size, so that the count above stays true.
  for (size_t k = 0; k < kFollowers; ++k) {
    if (k < followers.size()) {
      followers[k].Save(b);
    } else {
      MakeFollower(int32_t(k) + 1).Save(b);
    }
  }
  // Load reads these fields back in this same order.
  b.WriteByte(tightFollow), b.WriteByte(stepRecorded);
  WriteSaveIntList(b, stepHistory);
  // The shorter length counts, so that each written x has its y.
  const size_t m = std::min(pixelHistoryX.size(), pixelHistoryY.size());
  b.WriteInt(int32_t(m));
  for (size_t i = 0; i < m; ++i) b.WriteInt(pixelHistoryX[i]), b.WriteInt(pixelHistoryY[i]);
  return true;
}

bool Zere_Player::Load(SaveBuffer& b) {
  if (!Zere_Character::Load(b) || !LoadFollowers(b, followers)) return false;
  if (!b.ReadByte(tightFollow) || !b.ReadByte(stepRecorded) || !ReadSaveIntList(b, stepHistory)) return false;
  return b.saveVersion < kPixelHistories || LoadPixelHistories(b, *this);
}
