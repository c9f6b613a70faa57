#pragma once
// The delayed-command queue of a picture: entries [delay, kind, arguments...] with their strings [argument,
// watch text]. Kinds: 0 show, 1 show a string, 2 move, 3 erase, 4 show a window or shape, 5 show by corners,
// 6 move the corners.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/zere_picture.h"

// Entries that all pictures' queues hold together at most (QueuedPictureCommands), the one bound of the
// queues. The heaviest a game's pictures reach: a show over 10,000 pictures (the widest range a
// show takes without its warning) with 10 delayed commands each, 100,000 entries. At the bound a game's
// endless loop of delayed range shows holds about 187 MB, 196 bytes an entry (bench/picture_queue.cpp).
constexpr int64_t MAX_QUEUED_PICTURE_COMMANDS_IN_ALL = 1000000;

// Appends an entry; the watch text, when not empty, becomes its second string. While all queues hold their
// bound together the command is dropped and the queues stay as they are; the first drop of the run names
// the picture in the error log.
void QueuePictureCommand(Zere_Picture& p, std::vector<int32_t> ints, SharedText argument, std::string watchText);
// Entries that all pictures' queues hold together.
inline int64_t QueuedPictureCommands() { return PictureQueueTally::Total(); }
// Empties the queue.
void ClearPictureQueue(Zere_Picture& p);
// A queue's entries taken out of its picture: held apart, they count in no total.
struct DetachedPictureQueue {
  std::vector<std::vector<int32_t>> ints;
  std::vector<std::vector<SharedText>> strings;
};
// Takes the entries out of `p`'s queue, which is left empty.
DetachedPictureQueue TakePictureQueue(Zere_Picture& p);
// Gives `to`, whose queue is empty, the entries of `from` in order as a delayed command each: those that
// find all queues at their bound are dropped (the first drop of the run logged as above). Answers how many
// `to` took.
size_t CopyPictureQueue(const DetachedPictureQueue& from, Zere_Picture& to);
// One frame of the queue: entries due (delay 0 or less) run in order and leave it, the others count down.
void RunPictureQueue(Zere_Picture& p);
// Runs a queued show (kinds 0, 1, 4, 5) with delay 0; the shows install it. Without it a queued show does
// nothing.
extern void (*gQueuedShowRunner)(Zere_Picture& p, const std::vector<int32_t>& ints, const SharedText& argument);
