/*
 * Opens, reads and seeks a stream over one file of an archive. Opening looks up the record and
 * derives the key if there is one; the file's data is first touched by a read. A packed file is
 * then decoded whole through DecodeStream and served from s.decoded, while a plain one goes
 * through ReadArchiveStored for just the bytes asked for. The stream borrows the archive, which
 * must stay open as long as the stream is read.
 */
#include "files/archive_stream.h"

#include <cstring>

#include "files/archive_file_data.h"
#include "files/archive_io.h"
#include "files/archive_reader.h"

namespace {

// The stored bytes of the stream's file, deciphered, into `staging` (or pointed to in a plain image).
const uint8_t* StoredBytes(PackedArchiveStream& s, uint64_t length, ArchiveBytes& staging) {
  PackedArchive& a = *s.archive;
  // The image's bytes are already plain here, so the result points into the image and staging
  // stays unused.
  const bool plainImage = a.inMemory && (a.noKey || !a.keepEnciphered);
  if (plainImage) return a.image + s.dataStart;
  SizeArchiveBytes(staging, size_t(length));
  if (a.inMemory) {
    std::memcpy(staging.data(), a.image + s.dataStart, staging.size());
  } else if (!ReadFileAt(a.fd, s.dataStart, staging.data(), staging.size())) {
    return nullptr;
  }
  if (!s.noKey) XorArchiveData(staging.data(), staging.size(), s.record.dataSize, s.key);
  return staging.data();
}

// False for data that cannot be decoded. A refused allocation is no fault of the data: it goes on to the
// caller and leaves the stream undecoded (the data counts only once decoded whole), so a later read decodes
// again.
bool DecodeStream(PackedArchiveStream& s) {
  ArchiveStoredLayout layout;
  if (!GetArchiveStoredLayout(s.record, s.archive->header.huffmanKb, layout)) return false;
  ArchiveScratchBytes staging(ArchiveScratch::kStored);
  const uint8_t* stored = StoredBytes(s, layout.storedLength, staging.bytes());
  s.decodedWhole = false;
  if (!stored || !DecodeArchiveFileData(s.record, s.archive->header.huffmanKb, stored,
                                        size_t(layout.storedLength), s.decoded)) {
    return false;
  }
  s.decodedWhole = true;
  return true;
}

}  // namespace

bool ReadArchiveStored(const PackedArchiveStream& s, uint64_t position, uint8_t* out, size_t n) {
  const PackedArchive& a = *s.archive;
  const uint64_t at = s.dataStart + position;
  if (a.inMemory) {
    std::memcpy(out, a.image + at, n);
    if (!a.keepEnciphered || a.noKey) return true;
  } else if (!ReadFileAt(a.fd, at, out, n)) {
    return false;
  }
  // The cipher position starts at dataSize for the file's first stored byte, so a read from the
  // middle must add its own position: with dataSize 100 and position 10 it starts at 110.
  if (!s.noKey) XorArchiveData(out, n, s.record.dataSize + position, s.key);
  return true;
}

int OpenArchiveStream(PackedArchiveStream& stream, PackedArchive& archive, std::string_view path,
                      bool async) {
  CheckArchiveIdle(archive);
  stream = PackedArchiveStream{};
  stream.async = async;
  std::optional<ArchiveFileFound> found = FindArchiveFile(archive, path);
  if (!found) return -1;
  stream.archive = &archive;
  stream.record = found->record;
  stream.dataStart = archive.header.dataStart + found->record.dataOffset;
  stream.noKey = archive.noKey;
  if (!stream.noKey) DeriveArchiveFileKey(archive, stream.record, found->directory, stream.key);
  stream.packed = stream.record.lzSize != ARCHIVE_NOT_CODED || stream.record.huffmanSize != ARCHIVE_NOT_CODED;
  return 0;
}

int64_t ReadArchiveStream(PackedArchiveStream& s, void* buffer, uint64_t count) {
  if (!s.archive || s.damaged) return -1;
  if (s.atEnd) return 0;
  const uint64_t size = s.record.dataSize;
  // Only a read that starts at the end sets atEnd. On a 10-byte file a read of 10 returns 10 with
  // atEnd clear; the next returns 0 and sets it.
  if (s.position >= size) {
    s.atEnd = true;
    return 0;
  }
  const uint64_t n = count < size - s.position ? count : size - s.position;
  if (s.packed && !s.decodedWhole) {
    if (!DecodeStream(s)) {
      s.damaged = true;
      s.decoded.clear();
      return -1;
    }
  }
  if (s.packed) {
    std::memcpy(buffer, s.decoded.data() + s.position, size_t(n));
  } else if (!ReadArchiveStored(s, s.position, static_cast<uint8_t*>(buffer), size_t(n))) {
    // A failed plain read leaves position and damaged untouched, so it can be tried again.
    return -1;
  }
  s.atEnd = false;
  s.position += n;
  return int64_t(n);
}

int SeekArchiveStream(PackedArchiveStream& s, int64_t offset, int origin) {
  const uint64_t size = s.record.dataSize;
  int64_t base = origin == 1 ? int64_t(s.position) : origin == 2 ? int64_t(size) : 0;
  int64_t target = 0;
  // An overflowing sum is pinned to 0 or INT64_MAX and then clamped to the file: with size 100 and
  // position 30, a relative offset of -50 lands on 0 and one of 500 on 100.
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
  s.position = target < 0 ? 0 : uint64_t(target) > size ? size : uint64_t(target);
  s.atEnd = false;
  return 0;
}

int64_t TellArchiveStream(const PackedArchiveStream& s) { return int64_t(s.position); }

int ArchiveStreamAtEnd(const PackedArchiveStream& s) { return s.atEnd ? -1 : 0; }

int CheckArchiveStreamIdle(const PackedArchiveStream&) { return 1; }

int CloseArchiveStream(PackedArchiveStream& s) {
  s = PackedArchiveStream{};
  return 0;
}
