#pragma once
// The delayed-command queue of a picture: entries [delay, kind, arguments...] with their strings [argument,
// watch text]. Kinds: 0 show, 1 show a string, 2 move, 3 erase, 4 show a window or shape, 5 show by corners,
// 6 move the corners.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/zere_picture.h"

// Entries one picture's queue holds at most: a game's endless loop that queues a command each step stays
// within a few MB.
constexpr size_t MAX_QUEUED_PICTURE_COMMANDS = 10000;
// Entries that all pictures' queues hold together at most (counted in gPictures.queuedCommands): an endless
// loop that queues a command for each picture of a range stays within a few tens of MB.
constexpr int64_t MAX_QUEUED_PICTURE_COMMANDS_IN_ALL = 100000;

// Appends an entry; the watch text, when not empty, becomes its second string. A queue at its bound, or any
// queue while all of them hold their bound together, keeps its older entries and the newest takes the last
// place (the one queued before it there is dropped); an empty queue then stays empty.
void QueuePictureCommand(Zere_Picture& p, std::vector<int32_t> ints, std::string argument, std::string watchText);
// Empties the queue.
void ClearPictureQueue(Zere_Picture& p);
// Gives `to`, whose queue is empty, the first entries of `from`'s, as many as the bound of all queues still
// allows; answers how many.
size_t CopyPictureQueue(const Zere_Picture& from, Zere_Picture& to);
// One frame of the queue: entries due (delay 0 or less) run in order and leave it, the others count down.
void RunPictureQueue(Zere_Picture& p);
// Runs a queued show (kinds 0, 1, 4, 5) with delay 0; the shows install it. Without it a queued show does
// nothing.
extern void (*gQueuedShowRunner)(Zere_Picture& p, const std::vector<int32_t>& ints, const std::string& argument);
