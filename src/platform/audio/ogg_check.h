#pragma once
// Checks that an Ogg file image is whole before a decoder is opened on it: a damaged page (its checksum
// fails) or a file cut short would otherwise only show while the sound plays.

#include <cstdint>
#include <vector>

namespace platform::audio {

// True when the image is a chain of intact Ogg pages in which every logical stream that begins also
// ends (its last page carries the end-of-stream flag). Bytes after the last stream's end are ignored.
// With `checkVorbisSetups`, also what VorbisImageSetupsOk checks, in the same walk over the pages.
bool IsWholeOggImage(const std::vector<uint8_t>& data, bool checkVorbisSetups = false);

}  // namespace platform::audio
