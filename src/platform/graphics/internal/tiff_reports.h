#pragma once
// What libtiff reports while a picture decodes is damage: a decoder may meet a bad code and still return the
// strip it filled (the fax codecs fill the rest of a strip with white). Every handle of a decode is opened
// with handlers of its own that count its warnings and errors (libtiff's global handlers are shared by every
// thread), and a read is whole only when it succeeds with the count unchanged.

#include <cstdint>

namespace platform::graphics {

struct TiffReports {
  uint64_t count = 0;
};

// What the readers of a decode check their reads by: the file's size (data past it is not read) and what
// libtiff reported.
struct TiffReading {
  uint64_t fileSize;
  const TiffReports& reports;
};

// Whether `read()` returned true with nothing reported while it ran.
template <typename Read>
bool ReadWithoutReports(const TiffReports& reports, Read read) {
  const uint64_t before = reports.count;
  return read() && reports.count == before;
}

}  // namespace platform::graphics
