#include "authoring/archive_packer.h"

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

// The stored bytes of one file: LZ, Huffman (whole or its two ends), cipher.
std::string StoreFile(const Node& node, const ArchivePackOptions& o, const std::string& keyString,
                      ArchiveFileRecord& r) {
  const std::string& data = node.file->data;
  const ArchiveCoding coding = node.file->coding;
  r.dataSize = data.size();
  if (data.empty()) return {};
  const bool lz = coding == ArchiveCoding::kLz || coding == ArchiveCoding::kBoth;
  const bool huffman = coding == ArchiveCoding::kHuffman || coding == ArchiveCoding::kBoth;
  std::string input = data;
  if (lz) {
    std::vector<uint8_t> stream = EncodeArchiveLz(data);
    input.assign(stream.begin(), stream.end());
    r.lzSize = input.size();
  }
  std::string stored = input;
  if (huffman) {
    const size_t k = size_t(o.huffmanKb) * 1024;
    std::vector<uint8_t> h;
    if (o.huffmanKb == ARCHIVE_HUFFMAN_WHOLE || input.size() <= 2 * k) {
      h = EncodeArchiveHuffman(input);
      stored.assign(h.begin(), h.end());
    } else {
      h = EncodeArchiveHuffman(input.substr(0, k) + input.substr(input.size() - k));
      stored.assign(h.begin(), h.end());
      stored += input.substr(k, input.size() - 2 * k);
    }
    r.huffmanSize = h.size();
  }
  if (!o.noKey) {
    std::string fileKey = keyString + SearchBytes(node.name, o.codePage);
    for (const Node* f = node.parent; f && f->parent; f = f->parent)
      fileKey += SearchBytes(f->name, o.codePage);
    if (fileKey.size() > ARCHIVE_FILE_KEY_STRING_MAX) fileKey.resize(ARCHIVE_FILE_KEY_STRING_MAX);
    uint8_t key[ARCHIVE_KEY_SIZE];
    DeriveArchiveKey(fileKey.c_str(), fileKey.size(), key);
    XorArchiveData(stored.data(), stored.size(), r.dataSize, key);
  }
  return stored;
}

void PutRecordBytes(std::string& table, size_t at, const ArchiveFileRecord& r) {
  uint8_t bytes[ARCHIVE_FILE_RECORD_SIZE];
  WriteArchiveFileRecord(r, bytes);
  table.replace(at, sizeof bytes, reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

std::vector<uint8_t> PackArchive(const std::vector<ArchivePackFile>& files, const ArchivePackOptions& o) {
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
  std::string data;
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
    r.dataOffset = data.size();
    data += StoreFile(*e, o, keyString, r);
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

  std::string storedTable = table;
  if (!o.rawTable) {
    std::vector<uint8_t> lz = EncodeArchiveLz(table);
    std::vector<uint8_t> h =
        EncodeArchiveHuffman(std::string_view(reinterpret_cast<const char*>(lz.data()), lz.size()));
    storedTable.assign(h.begin(), h.end());
  }
  uint8_t archiveKey[ARCHIVE_KEY_SIZE];
  DeriveArchiveKey(keyString.c_str(), keyString.size(), archiveKey);
  if (!o.noKey) XorArchiveData(storedTable.data(), storedTable.size(), 0, archiveKey);

  ArchiveHeader h;
  h.magic = ARCHIVE_MAGIC;
  h.version = ARCHIVE_VERSION;
  h.tableSize = uint32_t(table.size());
  h.dataStart = ARCHIVE_HEADER_SIZE;
  h.tableStart = ARCHIVE_HEADER_SIZE + data.size();
  h.fileTableOffset = fileTableOffset;
  h.directoryTableOffset = directoryTableOffset;
  h.codePage = o.codePage;
  h.flags = (o.noKey ? ARCHIVE_FLAG_NO_KEY : 0) | (o.rawTable ? ARCHIVE_FLAG_RAW_TABLE : 0) |
            (uint32_t(o.programTag) << 16);
  h.huffmanKb = o.huffmanKb;
  std::vector<uint8_t> out(ARCHIVE_HEADER_SIZE);
  WriteArchiveHeader(h, out.data());
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), storedTable.begin(), storedTable.end());
  return out;
}

}  // namespace test
