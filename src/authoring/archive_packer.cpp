/*
 * Turns a list of files into one archive written to a sink. Paths first become a tree of entries,
 * which is flattened breadth first so that the entries of one folder get consecutive record
 * numbers. The sink then receives a placeholder header, the stored bytes of the files in that
 * order, and the table. The real header goes over the placeholder last. The order matters: a
 * file's offset depends on the stored lengths before it, and the table needs the finished records.
 */
#include "authoring/archive_packer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include "authoring/archive_huffman_encoder.h"
#include "authoring/archive_lz_encoder.h"
#include "files/archive_format.h"
#include "files/archive_records.h"
#include "files/codepage_lead_bytes.h"
#include "files/iconv_core.h"

namespace test {

namespace {

// A parent owns its children through unique_ptr, so raw pointers to a node stay valid while the
// vectors that list it grow. The record numbers are set by OrderEntries; the record itself is
// complete only after PackTree has stored the file.
struct Node {
  std::string name;
  bool folder = true;
  const ArchivePackFile* file = nullptr;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  std::map<std::string, Node*> bySearchName;  // the children, by the name the reader looks for
  const ArchivePackFile* origin = nullptr;    // the first file whose path made this entry
  size_t depth = 0;                           // its part in that path
  uint64_t recordIndex = 0;                   // in the file table
  uint64_t directoryIndex = 0;
  uint64_t nameOffset = 0;
  ArchiveFileRecord record;
};

// Splits a path into names at "/" and "\" outside double-byte characters.
std::vector<std::string> SplitPath(std::string_view path, uint32_t codePage) {
  // Starting with one empty part means the result is never empty. "a/b/" gives "a", "b" and "",
  // and AddFile takes the empty last part as the sign of a folder without a file.
  std::vector<std::string> parts(1);
  const auto* p = reinterpret_cast<const uint8_t*>(path.data());
  for (size_t pos = 0; pos < path.size();) {
    CodePageChar ch = CodePageCharAt(codePage, p + pos, path.size() - pos);
    if (ch.value == '/' || ch.value == '\\') {
      parts.emplace_back();
    } else {
      // Whole characters are copied, so a second byte equal to "\" does not split a name: in code
      // page 932 the bytes 83 5C are one character.
      parts.back().append(path.substr(pos, ch.length));
    }
    pos += ch.length;
  }
  return parts;
}

// The first `depth` + 1 names of a file's path as messages give them.
std::string NameForMessages(const ArchivePackFile& file, size_t depth, uint32_t codePage) {
  std::string name = file.name;
  if (name.empty()) ConvertCodePageToUtf8(codePage, file.path, name);
  size_t end = 0;
  // Each round moves `end` to the next slash: for "a/b/c" and depth 1 it becomes 1, then 3, and
  // the result is "a/b". When no slash is left, `end` is npos and substr returns the whole name.
  for (size_t i = 0; i <= depth && end != std::string::npos; ++i)
    end = name.find('/', end == 0 ? 0 : end + 1);
  return name.substr(0, end);
}

// The name the reader looks for: ASCII letters in upper case, in the code page's characters.
std::string SearchKey(const std::string& name, uint32_t codePage) {
  ArchiveSearchName s;
  MakeArchiveSearchName(name, codePage, s);
  return s.padded;
}

// Makes the entry `name` in `folder` for part `depth` of `file`'s path, or finds the folder of that name
// made before; null with the reason in `error` when another entry there has the same name to the reader.
Node* Entry(Node* folder, const std::string& name, bool isFolder, const ArchivePackFile& file, size_t depth,
            uint32_t codePage, std::string& error) {
  ArchiveSearchName search;
  MakeArchiveSearchName(name, codePage, search);
  if (search.units == 0) {
    error = "the name " + NameForMessages(file, depth, codePage) + " is longer than an archive's names (" +
            std::to_string(4 * ARCHIVE_MAX_NAME_UNITS - 1) + " bytes in its code page)";
    return nullptr;
  }
  const std::string& key = search.padded;
  const auto found = folder->bySearchName.find(key);
  if (found != folder->bySearchName.end()) {
    Node* other = found->second;
    // Only a folder with byte-for-byte the same name is shared. "Data/x" and "data/y" have one
    // search name but different spellings, so the second is refused rather than merged; a file
    // listed twice is refused as well.
    if (isFolder && other->folder && other->name == name) return other;
    error = NameForMessages(*other->origin, other->depth, codePage) + " and " +
            NameForMessages(file, depth, codePage) + " would be one name in the archive";
    return nullptr;
  }
  folder->children.push_back(std::make_unique<Node>());
  Node* made = folder->children.back().get();
  made->name = name;
  made->folder = isFolder;
  // Borrowed from the caller's list, as `origin` is: the list must stay in place until the tree is
  // gone.
  made->file = isFolder ? nullptr : &file;
  made->parent = folder;
  made->origin = &file;
  made->depth = depth;
  folder->bySearchName.emplace(key, made);
  return made;
}

// Makes or finds the folders of the path one by one, then the file in the last of them. A failure
// leaves the folders made so far in the tree, and PackTree then gives up the whole tree.
int AddFile(Node& root, const ArchivePackFile& file, uint32_t codePage, std::string& error) {
  std::vector<std::string> parts = SplitPath(file.path, codePage);
  Node* folder = &root;
  int depth = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    // Empty parts make no folder, so "a//b" lands where "a/b" does. They don't count toward
    // `depth`, but `i` still counts them, because messages find a name by its part number in the
    // path.
    if (parts[i].empty()) continue;
    if (++depth > ARCHIVE_MAX_FOLDER_DEPTH) {
      error = "the folder " + NameForMessages(file, i, codePage) + " lies deeper than the " +
              std::to_string(ARCHIVE_MAX_FOLDER_DEPTH) + " folders an archive's reader enters";
      return 0;
    }
    folder = Entry(folder, parts[i], true, file, i, codePage, error);
    if (!folder) return 0;
  }
  if (parts.back().empty()) return 1;  // a folder only
  return Entry(folder, parts.back(), false, file, parts.size() - 1, codePage, error) ? 1 : 0;
}

std::string SearchBytes(const std::string& name, uint32_t codePage) {
  return std::string(SearchKey(name, codePage).c_str());  // up to the first zero byte
}

// Record layout: length in units and checksum, two bytes each with the low byte first, then the
// padded search name, then the name as given, which keeps its case. The closing zero is one code
// unit wide, so it can take more than one byte.
void AppendNameRecord(std::string& names, const std::string& name, uint32_t codePage) {
  ArchiveSearchName s;
  MakeArchiveSearchName(name, codePage, s);
  names += char(s.units & 0xFF);
  names += char(s.units >> 8);
  names += char(s.checksum & 0xFF);
  names += char(s.checksum >> 8);
  names += s.padded;
  names += name;
  names.append(CodeUnitSize(codePage), '\0');
}

// A file's key: from the key string and the search names of the file and its folders up to the root.
void FileKey(const Node& node, const ArchivePackOptions& o, const std::string& keyString,
             uint8_t (&key)[ARCHIVE_KEY_SIZE]) {
  // For "a/b/c.txt" the string is the key string, then "C.TXT", "B", "A". The loop stops before
  // the root, which has no parent and no name.
  std::string fileKey = keyString + SearchBytes(node.name, o.codePage);
  for (const Node* f = node.parent; f && f->parent; f = f->parent)
    fileKey += SearchBytes(f->name, o.codePage);
  // The cut takes bytes from the end, so the outermost folders drop out of the key first.
  if (fileKey.size() > ARCHIVE_FILE_KEY_STRING_MAX) fileKey.resize(ARCHIVE_FILE_KEY_STRING_MAX);
  DeriveArchiveKey(fileKey.c_str(), fileKey.size(), key);
}

// Appends bytes enciphered from cipher position `position` on (or plain without a key), a piece at a time.
class CipherWriter {
 public:
  CipherWriter(ArchiveSink& sink, const uint8_t* key, uint64_t position)
      : sink_(sink), key_(key), position_(position) {}
  // The cipher works in place, so the bytes are copied to the buffer and the caller's stay
  // unchanged. The position carries over between calls: two writes give the same bytes as one
  // write of both pieces joined.
  int Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const size_t n = std::min(bytes.size(), sizeof buffer_);
      std::memcpy(buffer_, bytes.data(), n);
      if (key_) XorArchiveData(buffer_, n, position_, key_);
      if (!sink_.Append(buffer_, n)) return 0;
      position_ += n;
      written_ += n;
      bytes.remove_prefix(n);
    }
    return 1;
  }
  uint64_t written() const { return written_; }

 private:
  ArchiveSink& sink_;
  // Not owned; the key array must outlive the writer. Null means the bytes go out plain.
  const uint8_t* key_;
  uint64_t position_;
  uint64_t written_ = 0;
  char buffer_[1 << 16];
};

// The view owns nothing, so the vector must outlive it and keep its size while it is in use.
std::string_view View(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// LZ streams hold 32-bit sizes.
constexpr uint64_t kLzLimit = 0xF0000000u;

// Codes one file (LZ, Huffman of the whole or of its two ends), enciphers it and appends its stored bytes;
// fills the record's sizes. Returns the stored length through `stored`; 0 when the load or the sink fails
// (`error` says which).
int StoreFile(const Node& node, const ArchivePackOptions& o, const std::string& keyString, ArchiveSink& sink,
              ArchiveFileRecord& r, uint64_t& stored, std::string& error) {
  std::string loaded;
  if (node.file->load && !node.file->load(loaded)) {
    error = "cannot read " + NameForMessages(*node.file, SIZE_MAX, o.codePage);
    return 0;
  }
  std::string_view input = node.file->load ? std::string_view(loaded) : std::string_view(node.file->data);
  const ArchiveCoding coding = node.file->coding;
  // The size before any coding; it is also the cipher's starting position below.
  r.dataSize = input.size();
  stored = 0;
  // An empty file appends nothing and keeps the record's initial coded sizes.
  if (input.empty()) return 1;
  const bool lz = coding == ArchiveCoding::kLz || coding == ArchiveCoding::kBoth;
  const bool huffman = coding == ArchiveCoding::kHuffman || coding == ArchiveCoding::kBoth;
  std::vector<uint8_t> lzStream;
  // Input at or above the limit skips LZ without an error; lzSize then keeps its initial value,
  // and Huffman coding can still follow.
  if (lz && input.size() < kLzLimit) {
    lzStream = EncodeArchiveLz(input);
    if (o.onlyWhenSmaller && lzStream.size() >= input.size()) {
      std::vector<uint8_t>().swap(lzStream);  // its memory given back before the Huffman coder takes more
    } else {
      r.lzSize = lzStream.size();
      input = View(lzStream);
      // Possible only now that `input` views the LZ stream. In the branch above `input` still
      // points into `loaded`, which must stay.
      std::string().swap(loaded);
    }
  }
  std::vector<uint8_t> h;
  std::string_view middle;
  if (huffman) {
    const size_t k = size_t(o.huffmanKb) * 1024;
    // `input` is the LZ stream here if one was kept. With huffmanKb 10, k is 10240: 50000 bytes
    // have both ends coded and the 29520 between them left as they are. At 20480 bytes or fewer
    // the ends would meet, so the whole is coded.
    if (o.huffmanKb == ARCHIVE_HUFFMAN_WHOLE || input.size() <= 2 * k) {
      h = EncodeArchiveHuffman(input);
    } else {
      h = EncodeArchiveHuffmanParts({input.substr(0, k), input.substr(input.size() - k)});
      middle = input.substr(k, input.size() - 2 * k);
    }
    // The uncoded middle counts too, since it is stored behind the coded ends. Equal size counts
    // as no gain.
    if (o.onlyWhenSmaller && h.size() + middle.size() >= input.size()) {
      std::vector<uint8_t>().swap(h);
      middle = {};
    } else {
      // Covers the coded part only; the middle's length is not in it.
      r.huffmanSize = h.size();
    }
  }
  uint8_t key[ARCHIVE_KEY_SIZE];
  if (!o.noKey) FileKey(node, o, keyString, key);
  // The position starts at the uncoded size, not at zero or at the file's place in the archive: a
  // 1000-byte file stored in 400 bytes uses positions 1000 to 1399.
  CipherWriter out(sink, o.noKey ? nullptr : key, r.dataSize);
  const bool ok =
      r.huffmanSize != ARCHIVE_NOT_CODED ? out.Write(View(h)) && out.Write(middle) : out.Write(input);
  stored = out.written();
  return ok ? 1 : 0;
}

// Overwrites bytes in place, so the table must already reach to the end of the record.
void PutRecordBytes(std::string& table, size_t at, const ArchiveFileRecord& r) {
  uint8_t bytes[ARCHIVE_FILE_RECORD_SIZE];
  WriteArchiveFileRecord(r, bytes);
  table.replace(at, sizeof bytes, reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Every entry of the tree, folders breadth first; each folder's entries are consecutive in the file table.
void OrderEntries(Node& root, std::vector<Node*>& folders, std::vector<Node*>& entries) {
  folders = {&root};
  // Indexed because the loop appends to the list it walks. If the root holds folder "a" and file
  // "x", and "a" holds "b", the records are a 0, x 1, b 2, and the folders are root 0, a 1.
  for (size_t i = 0; i < folders.size(); ++i) {
    folders[i]->directoryIndex = i;
    for (auto& c : folders[i]->children) {
      c->recordIndex = entries.size();
      entries.push_back(c.get());
      if (c->folder) folders.push_back(c.get());
    }
  }
}

// The table block: names, file records, directory records; fills the header's table fields.
std::string MakeTable(const std::vector<Node*>& folders, const std::vector<Node*>& entries,
                      const std::string& names, ArchiveHeader& h) {
  // The names come first, so a name's offset in `names` is also its offset in the table.
  std::string table = names;
  h.fileTableOffset = table.size();
  table.resize(h.fileTableOffset + entries.size() * ARCHIVE_FILE_RECORD_SIZE);
  for (Node* e : entries)
    PutRecordBytes(table, h.fileTableOffset + e->recordIndex * ARCHIVE_FILE_RECORD_SIZE, e->record);
  h.directoryTableOffset = table.size();
  for (Node* f : folders) {
    ArchiveDirectoryRecord d;
    // The root has no file record. Its 0 equals the offset of record 0, so it is the parent offset
    // that tells the root apart.
    d.selfRecordOffset = f->parent ? f->recordIndex * ARCHIVE_FILE_RECORD_SIZE : 0;
    d.parentOffset =
        f->parent ? f->parent->directoryIndex * ARCHIVE_DIRECTORY_RECORD_SIZE : ARCHIVE_NOT_CODED;
    d.entryCount = f->children.size();
    // First entry and count describe a folder fully because OrderEntries keeps its children
    // together. An empty folder gets 0, which means nothing beside a count of 0.
    d.firstEntryOffset = f->children.empty() ? 0 : f->children[0]->recordIndex * ARCHIVE_FILE_RECORD_SIZE;
    uint8_t bytes[ARCHIVE_DIRECTORY_RECORD_SIZE];
    WriteArchiveDirectoryRecord(d, bytes);
    table.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  h.tableSize = uint32_t(table.size());
  return table;
}

// The table's size is a 32-bit field, and a packed table is one LZ stream; false with the reason when the
// entries make a larger table.
bool TableFits(uint64_t names, uint64_t entries, uint64_t folders, const ArchivePackOptions& o,
               std::string& error) {
  // Must add up the same parts as MakeTable writes; its cast of the size to 32 bits relies on this
  // check, made before anything reaches the sink.
  const uint64_t size = names + entries * ARCHIVE_FILE_RECORD_SIZE + folders * ARCHIVE_DIRECTORY_RECORD_SIZE;
  const uint64_t limit = o.rawTable ? UINT32_MAX : kLzLimit - 1;
  if (size <= limit) return true;
  error = "the " + std::to_string(entries) + " entries make a table of " + std::to_string(size) +
          " bytes, more than the " + std::to_string(limit) + " an archive holds";
  return false;
}

int PackTree(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& o, ArchiveSink& sink,
             std::string& error) {
  Node root;
  for (const ArchivePackFile& f : files) {
    if (!AddFile(root, f, o.codePage, error)) return 0;
  }
  std::string keyString = o.keyString.value_or(std::string(ARCHIVE_DEFAULT_KEY_STRING));
  if (keyString.size() > ARCHIVE_KEY_STRING_MAX) keyString.resize(ARCHIVE_KEY_STRING_MAX);
  std::vector<Node*> folders, entries;
  OrderEntries(root, folders, entries);
  std::string names;
  for (Node* e : entries) {
    e->nameOffset = names.size();
    AppendNameRecord(names, e->name, o.codePage);
  }
  if (!TableFits(names.size(), entries.size(), folders.size(), o, error)) return 0;
  // Set ahead of the first write, so that each plain return 0 after a failed append carries it.
  // StoreFile replaces it when a load fails; on success PackArchiveTo ignores it.
  error = "cannot write the archive";
  const std::string_view unfinished = UnfinishedArchiveHeader();
  if (!sink.Append(unfinished.data(), unfinished.size())) return 0;
  uint64_t dataSize = 0;
  for (Node* e : entries) {
    ArchiveFileRecord& r = e->record;
    r.nameOffset = e->nameOffset;
    r.creationTime = e->file ? e->file->creationTime : 0;
    r.lastWriteTime = e->file ? e->file->lastWriteTime : 0;
    if (e->folder) {
      r.attributes = ARCHIVE_ATTRIBUTE_FOLDER;
      // For a folder this field is the place of its directory record within the directory table,
      // not of any data.
      r.dataOffset = e->directoryIndex * ARCHIVE_DIRECTORY_RECORD_SIZE;
      continue;
    }
    r.attributes = 0x20;
    // Counted from the end of the header, in stored bytes: files stored in 100 and 40 bytes get
    // offsets 0 and 100, and the table starts 140 bytes after the header.
    r.dataOffset = dataSize;
    uint64_t stored = 0;
    if (!StoreFile(*e, o, keyString, sink, r, stored, error)) return 0;
    dataSize += stored;
  }
  ArchiveHeader h;
  const std::string table = MakeTable(folders, entries, names, h);
  std::vector<uint8_t> packedTable;
  // The temporary LZ stream lives until the end of this statement, long enough for the view of it.
  if (!o.rawTable) packedTable = EncodeArchiveHuffman(View(EncodeArchiveLz(table)));
  uint8_t archiveKey[ARCHIVE_KEY_SIZE];
  DeriveArchiveKey(keyString.c_str(), keyString.size(), archiveKey);
  // Unlike a file, the table uses the key made from the key string alone and starts at position 0.
  CipherWriter tableOut(sink, o.noKey ? nullptr : archiveKey, 0);
  if (!tableOut.Write(o.rawTable ? std::string_view(table) : View(packedTable))) return 0;

  h.magic = ARCHIVE_MAGIC;
  h.version = ARCHIVE_VERSION;
  h.dataStart = ARCHIVE_HEADER_SIZE;
  h.tableStart = ARCHIVE_HEADER_SIZE + dataSize;
  h.codePage = o.codePage;
  // The flags and the program tag share one field, the tag in the upper 16 bits: 300 becomes
  // 0x012C0000.
  h.flags = (o.noKey ? ARCHIVE_FLAG_NO_KEY : 0) | (o.rawTable ? ARCHIVE_FLAG_RAW_TABLE : 0) |
            (uint32_t(o.programTag) << 16);
  h.huffmanKb = o.huffmanKb;
  uint8_t header[ARCHIVE_HEADER_SIZE];
  WriteArchiveHeader(h, header);
  return sink.WriteHeader(header);
}

}  // namespace

std::string_view UnfinishedArchiveHeader() {
  // The array is longer than the text and the rest is zero. The view covers all of it, so that
  // this placeholder and the real header have the same length. Static storage keeps the view valid
  // after the return.
  static constexpr char kHeader[ARCHIVE_HEADER_SIZE] = "zere-pack: an unfinished archive\n";
  return {kHeader, sizeof kHeader};
}

int PackArchiveTo(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& o, ArchiveSink& sink,
                  std::string* error) {
  std::string why;
  const int packed = PackTree(files, o, sink, why);
  if (!packed && error) *error = why;
  return packed;
}

namespace {

class MemorySink : public ArchiveSink {
 public:
  int Append(const void* bytes, size_t size) override {
    const auto* p = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), p, p + size);
    return 1;
  }
  int WriteHeader(const uint8_t* header) override {
    // Needs at least a header's length in `out`, which the placeholder appended first provides.
    std::copy(header, header + ARCHIVE_HEADER_SIZE, out.begin());
    return 1;
  }
  std::vector<uint8_t> out;
};

}  // namespace

std::vector<uint8_t> PackArchive(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& o) {
  MemorySink sink;
  // A partial archive is dropped here, and the reason with it, as no error string is passed.
  if (!PackArchiveTo(files, o, sink)) return {};
  // A member is not moved on return by itself; without the move the whole archive would be copied.
  return std::move(sink.out);
}

}  // namespace test
