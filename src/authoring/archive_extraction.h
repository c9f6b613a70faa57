#pragma once
// Extraction of a packed archive into a folder, and its clean-up. Everything is written beneath the output
// folder's descriptor: each level is made and opened from its parent's descriptor (no path length stops it),
// a link met inside the folder is never followed (the entry is refused by name), and each file is written
// to a temporary beside it, created exclusively, and renamed into place, so a file that was there is the old
// one or the archive's whole one. A failure, a refused allocation or a signal removes what the extraction
// made (and its temporary); a folder that was there keeps what it held.

#include <atomic>
#include <climits>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "authoring/archive_entries.h"

struct PackedArchive;

namespace authoring {

class ArchiveExtraction {
 public:
  // The entries are those ListArchiveEntries gave for `archive`; both outlive the extraction.
  ArchiveExtraction(PackedArchive& archive, const std::vector<ArchiveEntry>& entries);
  ~ArchiveExtraction();  // removes what a run that did not finish made
  ArchiveExtraction(const ArchiveExtraction&) = delete;
  ArchiveExtraction& operator=(const ArchiveExtraction&) = delete;

  // Extracts every entry into the folder `out` (a path as the kernel resolves it, made with the missing
  // folders above it). 1, or 0 with the reason in `error` once what it made is removed.
  int Run(const std::string& out, std::string& error);

  // Removes what the running extraction made; safe in a signal handler (it allocates nothing).
  void RemoveWhatItMade();

 private:
  void Prepare(const std::string& out);
  void MakeFolder(int parent, size_t index);
  void WriteFile(int parent, size_t index);
  static int CreateTemporary(int folder, const std::string& base, std::string& name);
  void WriteData(int fd, size_t index);
  int FolderOf(long index) const;
  std::string Shown(size_t index) const;
  [[noreturn]] void Refuse(size_t index) const;
  void Arm(int folder, const std::string& name);

  PackedArchive& archive_;
  const std::vector<ArchiveEntry>& entries_;
  std::string out_;                            // OUTFOLDER as given, for messages
  std::string top_;                            // the first folder of OUTFOLDER's path this run made, or empty
  int root_ = -1;                              // OUTFOLDER, held
  std::vector<int> levels_;                    // the folders held above the entry being extracted
  std::unique_ptr<std::atomic<bool>[]> made_;  // set once this run has made the entry
  std::unique_ptr<ArchiveReadSpace> space_;  // made before the first folder, kept for every file
  unsigned newMode_ = 0;  // the mode of a new file: 0666 less the umask
  bool running_ = false;
  // The temporary being written, removed by the clean-up; set and cleared with the ending signals held.
  volatile std::sig_atomic_t armed_ = 0;
  int temporaryFolder_ = -1;
  char temporary_[NAME_MAX + 1] = {};
};

// Removes what the running extraction made, if one runs: for the ending signals' handler and the end of the
// program on refused memory. Safe in a signal handler.
void EndExtractionNow();

}  // namespace authoring
