// The archive packer: packs a folder into a packed archive, lists an archive, or extracts it.
//
//   zere-pack [pack options] FOLDER ARCHIVE   pack FOLDER (names UTF-8) into ARCHIVE
//   zere-pack -l [-k KEY] ARCHIVE             list what ARCHIVE holds
//   zere-pack -x [-k KEY] ARCHIVE OUTFOLDER   extract every file of ARCHIVE into OUTFOLDER
// Without -k, listing and extraction try the key the runtime takes for the archive's program tag, then the
// format's default key "QUVMLOTP".
//
// Pack options:
//   -k KEY        key string (default: the key the runtime takes for the program tag when the game has no key
//                 file, so that a game packed with the defaults plays as it is)
//   -c CODEPAGE   code page of the names in the archive (default 932)
//   -m METHOD     coding of every file: none, lz, huffman or both (default both); a coding that does not make
//                 a file smaller is left out for that file (random bytes are stored as they are)
//   -M GLOB=METHOD  coding of the files whose path (relative, "/" between folders) matches GLOB; ignores
//                   case; the first matching rule wins; may be repeated
//   -H KB         Huffman extent: 255 codes whole files (default), 0-254 only the first and last KB x 1024
//   -n            no cipher
//   -r            raw (unpacked) table block
//   -t TAG        program tag: 0, 300 or 314
// Files are read one at a time as they are packed and the archive is written as it is made, so packing needs
// memory for about twice the largest file and the archive's table.
// Every file comes back under its own name (or the code page's spelling of it, said on a line: 〜 comes back
// as ～ in 932) or the pack fails: names of one folder that the archive would hold as one (ASCII case, the
// code page's folding) and names whose conversion would make a separator or another ASCII character ("¥" into
// "\" in 932) are refused, and so is a tree the runtime's reader would refuse (folders nested deeper than it
// enters, names or a table larger than the format holds). FOLDER is walked by descriptor, so no path length
// drops a file; a file is stored as one whole state of it (read until two reads in a row agree, or the pack
// fails naming it). ARCHIVE may be a link: the file it leads to is replaced (its mode kept); one that is
// there and not a regular file is refused. The archive is written to a locked temporary beside it, marked as
// a pack's from its first moment to its rename, removed on failure, on SIGINT, SIGTERM and SIGHUP (exit 130,
// 143, 129) and, when a killed pack left it, by the next pack of that archive; an archive inside FOLDER is
// never packed, nor a pack's temporaries (a file of another's named like one is packed).
// Listing and extraction read through the runtime's own archive reader; a damaged archive or file ends the
// program with a message and exit code 1. Extraction writes only beneath OUTFOLDER: a link found inside it
// is never followed (the entry is refused by name), and each file goes to a temporary beside it renamed into
// place, so a file that was there is the old one or the archive's whole one. An extraction that fails or is
// ended by a signal removes what it made (a folder that was there keeps what it held).

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "authoring/archive_entries.h"
#include "authoring/archive_extraction.h"
#include "authoring/archive_names.h"
#include "authoring/archive_packer.h"
#include "authoring/archive_target.h"
#include "authoring/held_signals.h"
#include "authoring/pack_source.h"
#include "files/archive_format.h"
#include "files/archive_reader.h"
#include "files/codepage_lead_bytes.h"
#include "files/key_file.h"
#include "files/owned_descriptor.h"
#include "files/probe_archive.h"
#include "files/text_utils.h"
#include "platform/program_main.h"
#include "platform/usage.h"

namespace fs = std::filesystem;

namespace {

struct Rule {
  std::string glob;
  test::ArchiveCoding coding;
};

struct Options {
  std::string mode = "pack";
  std::optional<std::string> key;
  test::ArchivePackOptions pack;
  test::ArchiveCoding coding = test::ArchiveCoding::kBoth;
  std::vector<Rule> rules;
  std::vector<std::string> operands;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "zere-pack: %s\n", message.c_str());
  std::exit(1);
}

constexpr platform::ProgramUsage kUsage = {
    "zere-pack",
    "usage: zere-pack [-k KEY] [-c CODEPAGE] [-m METHOD] [-M GLOB=METHOD] [-H KB] [-n] [-r] [-t TAG] FOLDER "
    "ARCHIVE\n"
    "       zere-pack -l [-k KEY] ARCHIVE\n"
    "       zere-pack -x [-k KEY] ARCHIVE OUTFOLDER\n"};

[[noreturn]] void Usage(const std::string& problem) { platform::ExitWithUsageError(kUsage, problem); }

test::ArchiveCoding ParseMethod(const std::string& text) {
  if (text == "none") return test::ArchiveCoding::kPlain;
  if (text == "lz") return test::ArchiveCoding::kLz;
  if (text == "huffman") return test::ArchiveCoding::kHuffman;
  if (text == "both") return test::ArchiveCoding::kBoth;
  Usage("unknown method " + text);
}

long ParseNumber(const std::string& text, long low, long high) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < low || v > high) Usage("bad number " + text);
  return v;
}

int KindOfTag(uint16_t tag) {
  return tag == 300 ? ARCHIVE_KIND_300 : tag == 314 ? ARCHIVE_KIND_314 : ARCHIVE_KIND_UNTAGGED;
}

// Only the code pages the archive format names: a reader takes any other number for 932.
uint32_t ParseCodePage(const std::string& text) {
  const uint32_t codePage = uint32_t(ParseNumber(text, 1, 65535));
  if (ValidateArchiveCodePage(codePage) != codePage) {
    Usage("code page " + text +
          " is not one an archive names: 932, 936, 949, 950, 1252, 65001, 1200, 1201, "
          "32764, 32766 or 32767");
  }
  return codePage;
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(a + " needs a value");
      return argv[++i];
    };
    if (platform::IsHelpWord(a))
      platform::ExitWithUsage(kUsage);
    else if (a == "-l")
      o.mode = "list";
    else if (a == "-x")
      o.mode = "extract";
    else if (a == "-k")
      o.key = value();
    else if (a == "-c")
      o.pack.codePage = ParseCodePage(value());
    else if (a == "-m")
      o.coding = ParseMethod(value());
    else if (a == "-M") {
      const std::string rule = value();
      const size_t eq = rule.rfind('=');
      if (eq == std::string::npos) Usage("a rule is GLOB=METHOD");
      o.rules.push_back({rule.substr(0, eq), ParseMethod(rule.substr(eq + 1))});
    } else if (a == "-H")
      o.pack.huffmanKb = uint8_t(ParseNumber(value(), 0, 255));
    else if (a == "-n")
      o.pack.noKey = true;
    else if (a == "-r")
      o.pack.rawTable = true;
    else if (a == "-t") {
      long tag = ParseNumber(value(), 0, 65535);
      if (tag != 0 && tag != 300 && tag != 314) Usage("the program tag is 0, 300 or 314");
      o.pack.programTag = uint16_t(tag);
    } else if (!a.empty() && a[0] == '-')
      Usage("unknown option " + a);
    else
      o.operands.push_back(a);
  }
  if (o.mode == "pack" && !o.key) o.key = BuiltInArchiveKey(KindOfTag(o.pack.programTag));
  o.pack.onlyWhenSmaller = true;
  o.pack.keyString = o.key;
  return o;
}

// The coding of the file at `relative`: that of the first rule whose glob matches, else the -m one.
test::ArchiveCoding CodingOf(const Options& o, const std::string& relative) {
  for (const Rule& r : o.rules) {
    if (fnmatch(r.glob.c_str(), relative.c_str(), FNM_CASEFOLD) == 0) return r.coding;
  }
  return o.coding;
}

// The archive being written, or a temporary of a pack of it (a running pack's or a killed one's, known by
// the mark every pack's temporary carries), in the open folder `folder` that holds them. A file of another's
// named like a temporary is no output of the packer's.
bool IsOwnOutput(int folder, const std::string& name, const test::ArchiveTarget& target) {
  return name == target.name ||
         (test::IsArchiveTemporaryOf(name, target.name) && test::IsPackTemporaryAt(folder, name));
}

// A temporary an earlier form of this tool left ("<name>.tmp-PID-N"): it held no lock, so it is never
// removed here, only left out.
bool IsEarlierTemporary(const std::string& name, const test::ArchiveTarget& target) {
  const std::string mark = target.name + ".tmp-";
  if (name.compare(0, mark.size(), mark) != 0) return false;
  const std::string tail = name.substr(mark.size());  // PID-N
  const size_t dash = tail.find('-');
  auto digits = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dash != std::string::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

// The last name of a relative path.
std::string LastName(const std::string& relative) { return relative.substr(relative.rfind('/') + 1); }

int Pack(const Options& o) {
  if (o.operands.size() != 2) Usage("pack takes FOLDER and ARCHIVE");
  // The folder as the kernel reads its name (a ".." after a link leads out of the link's target).
  authoring::PackSource source;
  std::string error;
  if (!source.Open(o.operands[0], error)) Fail(error);
  test::ArchiveTarget target;
  if (!test::ResolveArchiveTarget(o.operands[1], target, error)) Fail(error);
  const OwnedDescriptor targetFolderFd(open(target.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat targetFolder {};
  const bool targetSeen = targetFolderFd.Fd() >= 0 && fstat(targetFolderFd.Fd(), &targetFolder) == 0;
  std::vector<authoring::PackSourceEntry> entries;
  if (!source.List(entries, error)) Fail(error);
  std::vector<test::ArchivePackFile> files;
  std::string readError;
  for (const authoring::PackSourceEntry& e : entries) {
    const std::string& relative = e.relative;
    if (!IsValidUtf8(relative.c_str())) Fail("the name " + relative + " in the folder is not UTF-8");
    if (!authoring::IsSafeArchiveName(relative)) Fail("unsafe name in the folder: " + relative);
    const std::string name = LastName(relative);
    const bool inTargetFolder =
        targetSeen && e.folderDevice == targetFolder.st_dev && e.folderInode == targetFolder.st_ino;
    if (inTargetFolder && IsOwnOutput(targetFolderFd.Fd(), name, target)) continue;
    if (IsEarlierTemporary(name, target) && inTargetFolder) {
      std::fprintf(stderr, "zere-pack: skipped %s: a temporary an earlier pack left\n", relative.c_str());
      continue;
    }
    if (e.kind == authoring::PackSourceEntry::kSkipped) {
      std::fprintf(stderr, "zere-pack: skipped %s: %s\n", relative.c_str(), e.why.c_str());
      continue;
    }
    const bool folder = e.kind == authoring::PackSourceEntry::kFolder;
    test::ArchivePackFile f;
    f.name = relative + (folder ? "/" : "");
    if (!authoring::ArchiveNameOf(f.name, o.pack.codePage, f.path, error)) Fail(error);
    if (const std::string told = authoring::Respellings(name, o.pack.codePage); !told.empty())
      std::fprintf(stderr, "zere-pack: %s: %s, the code page's spelling\n", relative.c_str(), told.c_str());
    if (!folder) {
      f.lastWriteTime = e.lastWriteTime;
      f.creationTime = f.lastWriteTime;
      f.load = [&source, &e, &readError](std::string& data) {
        return source.Read(e, data, readError) ? 1 : 0;
      };
      f.coding = CodingOf(o, relative);
    }
    files.push_back(std::move(f));
  }
  if (!test::PackArchiveToFile(files, o.pack, o.operands[1], &error))
    Fail(readError.empty() ? error : readError);
  return 0;
}

// The key given, else the key the runtime takes for the archive's tag, then the format's default key
// (archives packed by other tools with their defaults).
std::vector<std::string> KeysToTry(const Options& o, const std::string& archive) {
  if (o.key) return {*o.key};
  std::vector<std::string> keys;
  if (const int kind = ProbeArchive(archive); IsArchiveKind(kind)) keys.push_back(BuiltInArchiveKey(kind));
  keys.emplace_back(ARCHIVE_DEFAULT_KEY_STRING);
  return keys;
}

// Opens the archive with the first key whose table reads back whole.
bool OpenWithKeys(PackedArchive& a, const std::string& path, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (OpenArchiveOnFile(a, path, &key) == 0) return true;
  }
  return false;
}

// The archive's path as the kernel resolves it (the working folder, links, "." and ".." as it reads them):
// the runtime's reader, which holds a game's names beneath its folder, is given this real path.
std::string RealPath(const std::string& path) {
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  if (ec) Fail("cannot read " + path + ": " + ec.message());
  return real.string();
}

// Prints each entry's size, codings and name, reading each file's data to check it.
void List(PackedArchive& a, const std::vector<authoring::ArchiveEntry>& entries) {
  authoring::ArchiveReadSpace space;
  for (const authoring::ArchiveEntry& e : entries) {
    std::printf("%12llu %s%s %s%s\n", (unsigned long long)e.record.dataSize,
                e.record.lzSize != ARCHIVE_NOT_CODED ? "L" : "-",
                e.record.huffmanSize != ARCHIVE_NOT_CODED ? "H" : "-", e.shown.c_str(), e.IsFolder() ? "/" : "");
    std::string error;
    if (!e.IsFolder() && authoring::StreamArchiveEntry(a, e, space, [](const char*, size_t) { return true; },
                                                        error) != 1)
      Fail(error);
  }
}

int ListOrExtract(const Options& o) {
  const bool extract = o.mode == "extract";
  if (o.operands.size() != (extract ? 2u : 1u))
    Usage(extract ? "-x takes ARCHIVE and OUTFOLDER" : "-l takes ARCHIVE");
  const std::string archive = RealPath(o.operands[0]);
  PackedArchive a;
  if (!OpenWithKeys(a, archive, KeysToTry(o, archive))) {
    Fail(o.operands[0] + ": not an archive of version 8, a wrong key, or a damaged archive");
  }
  std::vector<authoring::ArchiveEntry> entries;
  std::string error;
  if (!authoring::ListArchiveEntries(a, entries, error)) Fail(error);
  if (extract) {
    authoring::ArchiveExtraction extraction(a, entries);
    if (!extraction.Run(o.operands[1], error)) Fail(error);
  } else {
    List(a, entries);
  }
  DisposeArchive(a);
  return 0;
}

// SIGINT, SIGTERM and SIGHUP end the program with 128 + the signal's number, after removing the
// pack's temporary or what the extraction made; a signal inherited as ignored stays ignored.
void EndOnSignal(int signal) {
  test::RemoveArchiveTemporaryNow();
  authoring::EndExtractionNow();
  _exit(128 + signal);
}

void HandleEndingSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction ending {};
    ending.sa_handler = EndOnSignal;
    ending.sa_mask = authoring::EndingSignals();
    sigaction(signal, &ending, nullptr);
  }
}

}  // namespace

int Main(int argc, char** argv) {
  HandleEndingSignals();
  try {
    const Options o = ParseArgs(argc, argv);
    return o.mode == "pack" ? Pack(o) : ListOrExtract(o);
  } catch (const std::bad_alloc&) {
    std::fputs("zere-pack: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zere-pack: %s\n", e.what());
  }
  return 1;
}

int main(int argc, char** argv) {
  return platform::RunProgramMain("zere-pack", [&] { return Main(argc, argv); });
}
