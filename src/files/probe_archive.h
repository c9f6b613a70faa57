#pragma once
// What a path holds: a packed archive of which kind, another file, a folder, or nothing.

#include <string>

enum ArchiveProbeResult {
  PROBE_FOLDER = 0,            // no file at the path, but the path without its extension exists
  PROBE_MISSING = -1,          // neither exists
  PROBE_NOT_ARCHIVE = -2,      // a file that does not begin with "DX"
  PROBE_UNKNOWN_TAG = -3,      // a version-8 archive with an unknown program tag
  PROBE_OLD_VERSION = 9,       // a "DX" file of another format version
  ARCHIVE_KIND_UNTAGGED = 10,  // version 8, program tag 0
  ARCHIVE_KIND_300 = 11,       // version 8, program tag 300
  ARCHIVE_KIND_314 = 12,       // version 8, program tag 314
};

// Probes the file at `path` (letter case ignored; relative to the working folder) by its first 64 bytes. For
// tools and tests: it finds nothing once a game folder is held. Its names are held beneath "/", so a ".."
// finds nothing: a tool gives it the real path of what a person typed.
int ProbeArchive(const std::string& path);
// The same for `relative` below the game folder, opened as `OpenContained` opens it: a file or a folder
// that leads out of the game folder is probed as missing.
int ProbeContainedArchive(const std::string& gameFolder, const std::string& relative);

// The kind that a 64-byte header (missing bytes 0) gives.
int ProbeArchiveHeader(const unsigned char header[64]);

inline bool IsArchiveKind(int probe) { return probe >= ARCHIVE_KIND_UNTAGGED && probe <= ARCHIVE_KIND_314; }
