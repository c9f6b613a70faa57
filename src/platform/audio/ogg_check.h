#pragma once
// Checks that an Ogg file image is whole before a decoder is opened on it: a file cut short or a broken page
// structure would otherwise only show while the sound plays.

#include <cstdint>
#include <vector>

namespace platform::audio {

// What the walk over an image's pages found.
struct OggImageShape {
  int streams = 0;         // logical streams that began
  bool walkedAll = false;  // the pages went on to the end of the data (no bytes after the last stream)
};

// True when the image is a chain of Ogg pages in which every logical stream that begins also ends (its last
// page carries the end-of-stream flag). Bytes after the last stream's end are ignored.
// With `checkVorbisSetups`, also what VorbisImageSetupsOk checks, in the same walk over the pages.
// With `verifyChecksums`, every page's checksum must hold too, which takes a pass over all the data; without
// it the pages are followed by their headers alone, and a page whose body is damaged is left to the decoder,
// which skips that page (a gap in the sound) when it reaches it.
// `shape`, when given, receives what the walk found.
bool IsWholeOggImage(const std::vector<uint8_t>& data, bool checkVorbisSetups = false,
                     bool verifyChecksums = true, OggImageShape* shape = nullptr);

}  // namespace platform::audio
