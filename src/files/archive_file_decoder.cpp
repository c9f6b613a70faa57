#include "files/archive_file_decoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "files/archive_format.h"
#include "files/archive_reader.h"
#include "files/archive_stream.h"
#include "files/huffman_decode.h"
#include "files/lz_decode.h"

// The bytes of one stage of the decoding, read in order.
class ArchiveFileDecoder::Source {
 public:
  virtual ~Source() = default;
  // Exactly `n` bytes into `out`; false when they cannot be had.
  virtual bool Read(uint8_t* out, size_t n) = 0;
  // After the last byte was read: false when what is left of the input is damaged.
  virtual bool Finish() { return true; }
};

namespace {

using Source = ArchiveFileDecoder::Source;

template <class T, class... Args>
T* AddStage(std::vector<std::unique_ptr<Source>>& stages, Args&&... args) {
  auto stage = std::make_unique<T>(std::forward<Args>(args)...);
  T* made = stage.get();
  stages.push_back(std::move(stage));
  return made;
}

constexpr size_t kMostWanted = ARCHIVE_HUFFMAN_HEAD_MAX;  // the most bytes a stage wants at hand at once
constexpr size_t kHistory = ARCHIVE_LZ_MAX_DISTANCE;

// The file's stored bytes from `at` on, `length` of them, deciphered.
class StoredSource final : public Source {
 public:
  StoredSource(const PackedArchiveStream& stream, uint64_t at, uint64_t length)
      : stream_(stream), at_(at), end_(at + length) {}
  bool Read(uint8_t* out, size_t n) override {
    if (n > end_ - at_ || !ReadArchiveStored(stream_, at_, out, n)) return false;
    at_ += n;
    return true;
  }

 private:
  const PackedArchiveStream& stream_;
  uint64_t at_, end_;
};

// The bytes of a source at hand, [begin, end) of a buffer: what was left of them moved to the front and the
// next pieces read after it.
class InputWindow {
 public:
  InputWindow(Source& from, ArchiveBytes& buffer, size_t piece)
      : from_(from), buffer_(buffer), piece_(piece) {
    SizeArchiveBytes(buffer_, piece + kMostWanted);
    begin_ = end_ = buffer_.data();
  }
  void Begin(uint64_t length) { left_ = length; }  // bytes the source has for this window
  bool more() const { return left_ > 0; }
  const uint8_t* begin() const { return begin_; }
  const uint8_t* end() const { return end_; }

  // Keeps the bytes from `keep` on (fewer than `wanted`, at most kMostWanted) and reads at least one piece
  // while more follow, until `wanted` bytes are at hand.
  bool Fill(const uint8_t* keep, size_t wanted) {
    size_t have = size_t(end_ - keep);
    std::memmove(buffer_.data(), keep, have);
    do {
      const size_t n = size_t(std::min<uint64_t>({piece_, left_, buffer_.size() - have}));
      if (!from_.Read(buffer_.data() + have, n)) return false;
      have += n;
      left_ -= n;
    } while (have < wanted && left_ > 0);
    begin_ = buffer_.data();
    end_ = begin_ + have;
    return true;
  }

 private:
  Source& from_;
  ArchiveBytes& buffer_;
  size_t piece_;
  uint64_t left_ = 0;
  const uint8_t* begin_;
  const uint8_t* end_;
};

// The decoded bytes of a Huffman stream.
class HuffmanSource final : public Source {
 public:
  HuffmanSource(Source& coded, ArchiveBytes& buffer, size_t piece)
      : window_(coded, buffer, piece), decoder_(std::make_unique<ArchiveHuffmanDecoder>()) {}

  // Reads the head of a stream of `length` bytes: false unless it is sound and announces `expected` bytes.
  bool Start(uint64_t length, uint64_t expected) {
    window_.Begin(length);
    if (!window_.Fill(window_.end(), kMostWanted)) return false;
    const int64_t head = decoder_->Start(window_.begin(), size_t(window_.end() - window_.begin()), length);
    if (head < 0 || decoder_->decodedSize() != expected) return false;
    left_ = expected;
    decoder_->SetInput(window_.begin() + head, window_.end(), !window_.more());
    return true;
  }

  bool Read(uint8_t* out, size_t n) override {
    if (n > left_) return false;
    left_ -= n;
    for (;;) {
      const int64_t got = decoder_->Decode(out, n);
      if (got < 0) return false;
      out += got;
      n -= size_t(got);
      if (n == 0) return true;
      if (!window_.more() || !window_.Fill(decoder_->input(), ARCHIVE_HUFFMAN_CODE_INPUT)) return false;
      decoder_->SetInput(window_.begin(), window_.end(), !window_.more());
    }
  }

 private:
  InputWindow window_;
  std::unique_ptr<ArchiveHuffmanDecoder> decoder_;
  uint64_t left_ = 0;
};

// The Huffman input of a file coded at its ends only: K decoded bytes, the I - 2K bytes stored after the
// Huffman stream, K decoded bytes.
class EndsSource final : public Source {
 public:
  EndsSource(Source& ends, Source& middle, uint64_t k, uint64_t i)
      : ends_(ends), middle_(middle), k_(k), i_(i) {}
  bool Read(uint8_t* out, size_t n) override {
    while (n > 0) {
      const bool inMiddle = at_ >= k_ && at_ < i_ - k_;
      const uint64_t edge = at_ < k_ ? k_ : inMiddle ? i_ - k_ : i_;
      const size_t part = size_t(std::min<uint64_t>(n, edge - at_));
      if (part == 0 || !(inMiddle ? middle_ : ends_).Read(out, part)) return false;
      out += part;
      n -= part;
      at_ += part;
    }
    return true;
  }

 private:
  Source& ends_;
  Source& middle_;
  uint64_t k_, i_;
  uint64_t at_ = 0;
};

// The decoded bytes of an LZ stream, the output kept in a buffer of twice the farthest copy distance (or of
// the whole output, when smaller): once it is full, its last kHistory bytes move to its front.
class LzSource final : public Source {
 public:
  LzSource(Source& input, ArchiveDecodeSpace& space, size_t piece)
      : input_(input), window_(input, space.lzBody, piece), history_(space.history) {}

  // Reads the head of a stream of `length` bytes: false unless it is sound and announces `expected` bytes.
  bool Start(uint64_t length, uint64_t expected) {
    uint8_t bytes[ARCHIVE_LZ_HEAD_SIZE];
    if (length < sizeof bytes || !input_.Read(bytes, sizeof bytes)) return false;
    const ArchiveLzHead head = ReadArchiveLzHead(bytes);
    if (head.decodedSize != expected || head.streamSize < sizeof bytes || head.streamSize > length)
      return false;
    window_.Begin(head.streamSize - sizeof bytes);
    after_ = length - head.streamSize;
    const size_t room = size_t(std::min<uint64_t>(head.decodedSize, 2 * kHistory)) + ARCHIVE_LZ_ITEM_ROOM;
    SizeArchiveBytes(history_, room);
    state_.in = state_.end = window_.begin();
    state_.out = history_.data();
    state_.size = head.decodedSize;
    state_.room = room;
    state_.escape = head.escape;
    return true;
  }

  bool Read(uint8_t* out, size_t n) override {
    while (n > 0) {
      if (handedOut_ == state_.written && !DecodeMore()) return false;
      const size_t part = std::min(n, state_.written - handedOut_);
      std::memcpy(out, state_.out + handedOut_, part);
      out += part;
      n -= part;
      handedOut_ += part;
    }
    return true;
  }

  // The body must hold no more items (each would pass D); the bytes after it are read for the stages before.
  bool Finish() override {
    if (state_.in != state_.end || window_.more()) return false;
    uint8_t skipped[4096];
    for (; after_ > 0; after_ -= std::min<uint64_t>(after_, sizeof skipped)) {
      if (!input_.Read(skipped, size_t(std::min<uint64_t>(after_, sizeof skipped)))) return false;
    }
    return true;
  }

 private:
  // Decodes at least one more item; false for damaged data, a body that ends short of D included.
  bool DecodeMore() {
    ArchiveLzState& r = state_;
    if (r.written + ARCHIVE_LZ_ITEM_ROOM > r.room) Slide();
    for (;;) {
      if (r.end - r.in < ptrdiff_t(ARCHIVE_LZ_ITEM_INPUT) && window_.more()) {
        if (!window_.Fill(r.in, ARCHIVE_LZ_ITEM_INPUT)) return false;
        r.in = window_.begin();
        r.end = window_.end();
      }
      if (r.in == r.end) return false;
      const size_t start = r.written;
      r.fastLimit = std::min(r.size, r.room - ARCHIVE_LZ_ITEM_ROOM);
      if (!DecodeArchiveLzFast(r)) return false;
      if (r.written > start) return true;
      if (r.end - r.in < ptrdiff_t(ARCHIVE_LZ_ITEM_INPUT) && window_.more()) continue;
      return DecodeArchiveLzItem(r);  // near the end of the body or of D: every read and write checked
    }
  }

  // Called with everything handed out: keeps only the bytes the farthest copy reaches.
  void Slide() {
    ArchiveLzState& r = state_;
    const size_t from = r.written - kHistory;
    std::memmove(r.out, r.out + from, kHistory);
    r.written -= from;
    r.size -= from;
    handedOut_ -= from;
  }

  Source& input_;
  InputWindow window_;
  ArchiveBytes& history_;
  ArchiveLzState state_;
  size_t handedOut_ = 0;  // bytes of the buffer read out
  uint64_t after_ = 0;    // input bytes after the stream
};

}  // namespace

ArchiveFileDecoder::ArchiveFileDecoder(const PackedArchiveStream& stream, ArchiveDecodeSpace& space,
                                       size_t piece)
    : stream_(stream), space_(space), piece_(std::max<size_t>(piece, 1)), left_(stream.record.dataSize) {}

ArchiveFileDecoder::~ArchiveFileDecoder() = default;

bool ArchiveFileDecoder::Start() {
  const ArchiveFileRecord& r = stream_.record;
  ArchiveStoredLayout layout;
  if (!GetArchiveStoredLayout(r, stream_.archive->header.huffmanKb, layout)) return false;
  stages_.clear();
  Source* input =
      AddStage<StoredSource>(stages_, stream_, 0, layout.huffman ? r.huffmanSize : layout.storedLength);
  if (layout.huffman) {
    const uint64_t coded = layout.partial ? 2 * layout.extent : layout.huffmanInput;
    auto* huffman = AddStage<HuffmanSource>(stages_, *input, space_.coded, piece_);
    if (!huffman->Start(r.huffmanSize, coded)) return false;
    input = huffman;
    if (layout.partial) {
      Source* middle = AddStage<StoredSource>(stages_, stream_, r.huffmanSize, layout.huffmanInput - coded);
      input = AddStage<EndsSource>(stages_, *huffman, *middle, layout.extent, layout.huffmanInput);
    }
  }
  if (layout.lz) {
    auto* lz = AddStage<LzSource>(stages_, *input, space_, piece_);
    if (!lz->Start(r.lzSize, r.dataSize)) return false;
    input = lz;
  }
  last_ = input;
  return true;
}

bool ArchiveFileDecoder::Read(uint8_t* out, size_t n) {
  if (n == 0) return !failed_;
  if (failed_ || n > left_) return false;
  if (!started_) {
    failed_ = !Start();
    started_ = !failed_;
    if (failed_) return false;
  }
  if (!last_->Read(out, n)) return failed_ = true, false;
  left_ -= n;
  if (left_ == 0 && !last_->Finish()) return failed_ = true, false;
  return true;
}
