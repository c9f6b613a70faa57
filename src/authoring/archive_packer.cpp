#include "authoring/archive_packer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "authoring/archive_huffman_encoder.h"
#include "authoring/archive_lz_encoder.h"
#include "files/archive_format.h"
#include "files/codepage_lead_bytes.h"

namespace test {

namespace {

struct Node {
  std::string name;
  bool folder = true;
  const ArchivePackFile* file = nullptr;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  uint64_t recordIndex = 0;  // in the file table
  uint64_t directoryIndex = 0;
  uint64_t nameOffset = 0;
  ArchiveFileRecord record;
};

// Splits a path into names at "/" and "\" outside double-byte characters.
std::vector<std::string> SplitPath(std::string_view path, uint32_t codePage) {
  std::vector<std::string> parts(1);
  const auto* p = reinterpret_cast<const uint8_t*>(path.data());
  for (size_t pos = 0; pos < path.size();) {
    CodePageChar ch = CodePageCharAt(codePage, p + pos, path.size() - pos);
    if (ch.value == '/' || ch.value == '\\') {
      parts.emplace_back();
    } else {
      parts.back().append(path.substr(pos, ch.length));
    }
    pos += ch.length;
  }
  return parts;
}

Node* ChildFolder(Node* folder, const std::string& name) {
  for (auto& c : folder->children) {
    if (c->folder && c->name == name) return c.get();
  }
  folder->children.push_back(std::make_unique<Node>());
  Node* made = folder->children.back().get();
  made->name = name;
  made->parent = folder;
  return made;
}

void AddFile(Node& root, const ArchivePackFile& file, uint32_t codePage) {
  std::vector<std::string> parts = SplitPath(file.path, codePage);
  Node* folder = &root;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (!parts[i].empty()) folder = ChildFolder(folder, parts[i]);
  }
  if (parts.back().empty()) return;  // a folder only
  folder->children.push_back(std::make_unique<Node>());
  Node* made = folder->children.back().get();
  made->name = parts.back();
  made->folder = false;
  made->file = &file;
  made->parent = folder;
}

std::string SearchBytes(const std::string& name, uint32_t codePage) {
  ArchiveSearchName s;
  MakeArchiveSearchName(name, codePage, s);
  return std::string(s.padded.c_str());  // up to the first zero byte
}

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
  std::string fileKey = keyString + SearchBytes(node.name, o.codePage);
  for (const Node* f = node.parent; f && f->parent; f = f->parent)
    fileKey += SearchBytes(f->name, o.codePage);
  if (fileKey.size() > ARCHIVE_FILE_KEY_STRING_MAX) fileKey.resize(ARCHIVE_FILE_KEY_STRING_MAX);
  DeriveArchiveKey(fileKey.c_str(), fileKey.size(), key);
}

// Appends bytes enciphered from cipher position `position` on (or plain without a key), a piece at a time.
class CipherWriter {
 public:
  CipherWriter(ArchiveSink& sink, const uint8_t* key, uint64_t position)
      : sink_(sink), key_(key), position_(position) {}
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
  const uint8_t* key_;
  uint64_t position_;
  uint64_t written_ = 0;
  char buffer_[1 << 16];
};

std::string_view View(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// LZ streams hold 32-bit sizes.
constexpr uint64_t kLzLimit = 0xF0000000u;

// Codes one file (LZ, Huffman of the whole or of its two ends), enciphers it and appends its stored bytes;
// fills the record's sizes. Returns the stored length through `stored`; 0 when the load or the sink fails.
int StoreFile(const Node& node, const ArchivePackOptions& o, const std::string& keyString, ArchiveSink& sink,
              ArchiveFileRecord& r, uint64_t& stored) {
  std::string loaded;
  if (node.file->load && !node.file->load(loaded)) return 0;
  std::string_view input = node.file->load ? std::string_view(loaded) : std::string_view(node.file->data);
  const ArchiveCoding coding = node.file->coding;
  r.dataSize = input.size();
  stored = 0;
  if (input.empty()) return 1;
  const bool lz = coding == ArchiveCoding::kLz || coding == ArchiveCoding::kBoth;
  const bool huffman = coding == ArchiveCoding::kHuffman || coding == ArchiveCoding::kBoth;
  std::vector<uint8_t> lzStream;
  if (lz && input.size() < kLzLimit) {
    lzStream = EncodeArchiveLz(input);
    if (o.onlyWhenSmaller && lzStream.size() >= input.size()) {
      lzStream = {};
    } else {
      r.lzSize = lzStream.size();
      input = View(lzStream);
      loaded = {};
    }
  }
  std::vector<uint8_t> h;
  std::string_view middle;
  if (huffman) {
    const size_t k = size_t(o.huffmanKb) * 1024;
    if (o.huffmanKb == ARCHIVE_HUFFMAN_WHOLE || input.size() <= 2 * k) {
      h = EncodeArchiveHuffman(input);
    } else {
      h = EncodeArchiveHuffmanParts({input.substr(0, k), input.substr(input.size() - k)});
      middle = input.substr(k, input.size() - 2 * k);
    }
    if (o.onlyWhenSmaller && h.size() + middle.size() >= input.size()) {
      h = {};
      middle = {};
    } else {
      r.huffmanSize = h.size();
    }
  }
  uint8_t key[ARCHIVE_KEY_SIZE];
  if (!o.noKey) FileKey(node, o, keyString, key);
  CipherWriter out(sink, o.noKey ? nullptr : key, r.dataSize);
  const bool ok =
      r.huffmanSize != ARCHIVE_NOT_CODED ? out.Write(View(h)) && out.Write(middle) : out.Write(input);
  stored = out.written();
  return ok ? 1 : 0;
}

void PutRecordBytes(std::string& table, size_t at, const ArchiveFileRecord& r) {
  uint8_t bytes[ARCHIVE_FILE_RECORD_SIZE];
  WriteArchiveFileRecord(r, bytes);
  table.replace(at, sizeof bytes, reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

int PackArchiveTo(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& o, ArchiveSink& sink) {
  Node root;
  for (const ArchivePackFile& f : files) AddFile(root, f, o.codePage);
  std::string keyString = o.keyString.value_or(std::string(ARCHIVE_DEFAULT_KEY_STRING));
  if (keyString.size() > ARCHIVE_KEY_STRING_MAX) keyString.resize(ARCHIVE_KEY_STRING_MAX);

  // Folders in breadth-first order; each folder's entries are consecutive in the file table.
  std::vector<Node*> folders = {&root};
  std::vector<Node*> entries;
  for (size_t i = 0; i < folders.size(); ++i) {
    folders[i]->directoryIndex = i;
    for (auto& c : folders[i]->children) {
      c->recordIndex = entries.size();
      entries.push_back(c.get());
      if (c->folder) folders.push_back(c.get());
    }
  }
  std::string names;
  for (Node* e : entries) {
    e->nameOffset = names.size();
    AppendNameRecord(names, e->name, o.codePage);
  }
  const uint8_t blankHeader[ARCHIVE_HEADER_SIZE] = {};
  if (!sink.Append(blankHeader, sizeof blankHeader)) return 0;
  uint64_t dataSize = 0;
  for (Node* e : entries) {
    ArchiveFileRecord& r = e->record;
    r.nameOffset = e->nameOffset;
    r.creationTime = e->file ? e->file->creationTime : 0;
    r.lastWriteTime = e->file ? e->file->lastWriteTime : 0;
    if (e->folder) {
      r.attributes = ARCHIVE_ATTRIBUTE_FOLDER;
      r.dataOffset = e->directoryIndex * ARCHIVE_DIRECTORY_RECORD_SIZE;
      continue;
    }
    r.attributes = 0x20;
    r.dataOffset = dataSize;
    uint64_t stored = 0;
    if (!StoreFile(*e, o, keyString, sink, r, stored)) return 0;
    dataSize += stored;
  }
  std::string table = names;
  const size_t fileTableOffset = table.size();
  table.resize(fileTableOffset + entries.size() * ARCHIVE_FILE_RECORD_SIZE);
  for (Node* e : entries)
    PutRecordBytes(table, fileTableOffset + e->recordIndex * ARCHIVE_FILE_RECORD_SIZE, e->record);
  const size_t directoryTableOffset = table.size();
  for (Node* f : folders) {
    ArchiveDirectoryRecord d;
    d.selfRecordOffset = f->parent ? f->recordIndex * ARCHIVE_FILE_RECORD_SIZE : 0;
    d.parentOffset =
        f->parent ? f->parent->directoryIndex * ARCHIVE_DIRECTORY_RECORD_SIZE : ARCHIVE_NOT_CODED;
    d.entryCount = f->children.size();
    d.firstEntryOffset = f->children.empty() ? 0 : f->children[0]->recordIndex * ARCHIVE_FILE_RECORD_SIZE;
    uint8_t bytes[ARCHIVE_DIRECTORY_RECORD_SIZE];
    WriteArchiveDirectoryRecord(d, bytes);
    table.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }

  std::vector<uint8_t> packedTable;
  if (!o.rawTable) packedTable = EncodeArchiveHuffman(View(EncodeArchiveLz(table)));
  uint8_t archiveKey[ARCHIVE_KEY_SIZE];
  DeriveArchiveKey(keyString.c_str(), keyString.size(), archiveKey);
  CipherWriter tableOut(sink, o.noKey ? nullptr : archiveKey, 0);
  if (!tableOut.Write(o.rawTable ? std::string_view(table) : View(packedTable))) return 0;

  ArchiveHeader h;
  h.magic = ARCHIVE_MAGIC;
  h.version = ARCHIVE_VERSION;
  h.tableSize = uint32_t(table.size());
  h.dataStart = ARCHIVE_HEADER_SIZE;
  h.tableStart = ARCHIVE_HEADER_SIZE + dataSize;
  h.fileTableOffset = fileTableOffset;
  h.directoryTableOffset = directoryTableOffset;
  h.codePage = o.codePage;
  h.flags = (o.noKey ? ARCHIVE_FLAG_NO_KEY : 0) | (o.rawTable ? ARCHIVE_FLAG_RAW_TABLE : 0) |
            (uint32_t(o.programTag) << 16);
  h.huffmanKb = o.huffmanKb;
  uint8_t header[ARCHIVE_HEADER_SIZE];
  WriteArchiveHeader(h, header);
  return sink.WriteHeader(header);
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
    std::copy(header, header + ARCHIVE_HEADER_SIZE, out.begin());
    return 1;
  }
  std::vector<uint8_t> out;
};

class FileSink : public ArchiveSink {
 public:
  explicit FileSink(std::FILE* f) : f_(f) {}
  int Append(const void* bytes, size_t size) override { return std::fwrite(bytes, 1, size, f_) == size; }
  int WriteHeader(const uint8_t* header) override {
    return std::fseek(f_, 0, SEEK_SET) == 0 &&
           std::fwrite(header, 1, ARCHIVE_HEADER_SIZE, f_) == ARCHIVE_HEADER_SIZE;
  }

 private:
  std::FILE* f_;
};

}  // namespace

int PackArchiveToFile(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& o,
                      const std::string& path) {
  // A temporary beside the target, renamed over it once whole: a failed pack leaves what was there.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return 0;
  }
  std::FILE* f = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (!f) {
    if (fd >= 0) close(fd);
    std::remove(temporary.c_str());
    return 0;
  }
  FileSink sink(f);
  const bool packed = PackArchiveTo(files, o, sink) != 0;
  const bool closed = std::fclose(f) == 0;
  if (packed && closed && std::rename(temporary.c_str(), path.c_str()) == 0) return 1;
  std::remove(temporary.c_str());
  return 0;
}

std::vector<uint8_t> PackArchive(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& o) {
  MemorySink sink;
  if (!PackArchiveTo(files, o, sink)) return {};
  return std::move(sink.out);
}

}  // namespace test
