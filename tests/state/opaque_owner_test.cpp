/*
 * Checks how OpaqueOwner copies, assigns, moves and destroys an object that it handles only
 * through a table of operations. Held counts its living instances, so a leak or a double delete
 * shows in the final count, and the text tells which operation ran.
 */
#include "state/opaque_owner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A type the owner sees only through its operations, counting what they did.
struct Held {
  std::string text;
  static inline int alive = 0;
  Held() { ++alive; }
  Held(const Held& other) : text(other.text) { ++alive; }
  // Assignment makes no object, so it leaves the count alone.
  Held& operator=(const Held&) = default;
  ~Held() { --alive; }
};

// In order: make a copy, assign in place, renew in place, destroy. The renewal writes "renewed" so
// that the test can tell it from a plain assignment.
const OpaqueOwner<Held>::Ops kOps = {
    [](const Held& from) { return new Held(from); },
    [](Held& to, const Held& from) { to = from; },
    [](Held& object) { object = Held(); object.text = "renewed"; },
    [](Held* object) { delete object; },
};

// The owner takes over the raw pointer, and the last entry of kOps deletes it later.
OpaqueOwner<Held> Holding(const std::string& text) {
  OpaqueOwner<Held> owner;
  auto* held = new Held();
  held->text = text;
  owner.Reset(held, &kOps);
  return owner;
}

TEST(OpaqueOwnerTest, CopiesAreDeepAndAssignmentKeepsTheHeldObject) {
  {
    OpaqueOwner<Held> a = Holding("a");
    OpaqueOwner<Held> copy = a;
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_NE(copy.Get(), a.Get()) << "a copy holds its own object";
    EXPECT_EQ(copy.Get()->text, "a");

    Held* const kept = a.Get();
    copy.Get()->text = "changed";
    a = copy;
    EXPECT_EQ(a.Get(), kept) << "assignment writes into the held object";
    EXPECT_EQ(kept->text, "changed");

    a = OpaqueOwner<Held>();
    EXPECT_EQ(a.Get(), kept) << "assigning an empty owner renews the held object in place";
    EXPECT_EQ(kept->text, "renewed");

    OpaqueOwner<Held> empty;
    empty = copy;
    ASSERT_NE(empty.Get(), nullptr) << "an empty owner takes a copy";
    EXPECT_NE(empty.Get(), copy.Get());
    EXPECT_EQ(OpaqueOwner<Held>(OpaqueOwner<Held>()).Get(), nullptr) << "a copy of an empty owner is empty";

    OpaqueOwner<Held> moved = std::move(copy);
    EXPECT_EQ(copy.Get(), nullptr) << "a move takes the object";
    EXPECT_EQ(moved.Get()->text, "changed");
    // The three are held by `a`, `empty` and `moved`; `copy` gave its object away.
    EXPECT_EQ(Held::alive, 3);
  }
  EXPECT_EQ(Held::alive, 0) << "every object made is destroyed once";
}

}  // namespace
