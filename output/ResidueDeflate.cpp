#include "output/ResidueDeflate.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "output/DeflateBlockWriter.h"

namespace capyra {

namespace {

constexpr uint32_t kWindow = 32768;
constexpr int kHashBits = 16;
constexpr int kMaxMatch = 258;
// Symbols weighed at a time when cutting blocks, and the most one block holds.
constexpr size_t kChunkSymbols = 16384, kMaxBlockSymbols = 1u << 18;

uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Symbols gathered a chunk at a time; a chunk joins the block before it when one code for
// both costs no more than a code each.
class TBlockSplitter {
 public:
  TBlockSplitter(const uint8_t* data, std::vector<uint8_t>& out) : data_(data), writer_(out) {
    chunk_.reserve(kChunkSymbols);
  }

  void Literal(uint8_t byte) {
    chunk_.push_back({byte, 0});
    ++chunkCounts_.LitLen[byte];
    ++chunkEnd_;
    if (chunk_.size() == kChunkSymbols) CloseChunk();
  }
  void Match(int length, uint32_t distance) {
    const TLzSymbol s{static_cast<uint16_t>(length), static_cast<uint16_t>(distance)};
    chunk_.push_back(s);
    chunkCounts_.Add(s);
    chunkEnd_ += static_cast<size_t>(length);
    if (chunk_.size() == kChunkSymbols) CloseChunk();
  }

  void Finish(bool final) {
    CloseChunk();
    writer_.Block(block_.data(), block_.size(), blockCounts_, data_ + blockStart_, blockEnd_ - blockStart_, final);
    if (!final) writer_.Align();
    writer_.Finish();
  }

 private:
  void CloseChunk() {
    if (chunk_.empty()) return;
    const uint64_t chunkBits = DynamicBlockBits(chunkCounts_);
    TSymbolCounts both = blockCounts_;
    both.Add(chunkCounts_);
    const bool join = block_.empty() ||
                      (block_.size() < kMaxBlockSymbols && DynamicBlockBits(both) <= blockBits_ + chunkBits);
    if (join) {
      block_.insert(block_.end(), chunk_.begin(), chunk_.end());
      blockCounts_ = both;
      blockBits_ = block_.size() == chunk_.size() ? chunkBits : DynamicBlockBits(both);
    } else {
      writer_.Block(block_.data(), block_.size(), blockCounts_, data_ + blockStart_, blockEnd_ - blockStart_, false);
      block_.assign(chunk_.begin(), chunk_.end());
      blockCounts_ = chunkCounts_;
      blockBits_ = chunkBits;
      blockStart_ = blockEnd_;
    }
    blockEnd_ = chunkEnd_;
    chunk_.clear();
    chunkCounts_ = {};
  }

  const uint8_t* data_;
  TDeflateBlockWriter writer_;
  std::vector<TLzSymbol> block_, chunk_;
  TSymbolCounts blockCounts_, chunkCounts_;
  uint64_t blockBits_ = 0;
  size_t blockStart_ = 0, blockEnd_ = 0, chunkEnd_ = 0;
};

// Hash chains over the last 32 KiB. Positions are kept plus kWindow, so that the zero an
// empty slot holds lies out of reach of every position.
class TMatchFinder {
 public:
  TMatchFinder(const uint8_t* data, size_t size, const TResidueDeflateOptions& options)
      : data_(data),
        size_(size),
        options_(options),
        keyMask_(options.MinMatch >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * options.MinMatch)) - 1),
        head_(size_t{1} << kHashBits, 0),
        prev_(kWindow, 0) {}

  // Only places with eight bytes ahead are hashed; the last few are left as literals.
  bool Hashable(size_t p) const { return p + 8 <= size_; }

  void Insert(size_t p) {
    if (!Hashable(p)) return;
    const uint32_t h = Hash(p);
    prev_[p & (kWindow - 1)] = head_[h];
    head_[h] = static_cast<uint32_t>(p + kWindow);
  }

  // The longest copy for the (inserted, hashable) place p that is longer than `better` and
  // at least MinMatch long, and its distance; 0 when there is none.
  int Longest(size_t p, int better, uint32_t& distance) const {
    const int limit = static_cast<int>(std::min<size_t>(kMaxMatch, size_ - p));
    int best = std::max(better, options_.MinMatch - 1);
    if (best >= limit) return 0;
    int chain = better >= options_.GoodLength ? options_.MaxChain >> 2 : options_.MaxChain;
    const int nice = std::min(options_.NiceLength, limit);
    const uint8_t* s = data_ + p;
    const uint32_t s4 = Load32(s);
    const uint64_t here = p + kWindow;
    int found = 0;
    for (uint32_t c = prev_[p & (kWindow - 1)]; here - c < kWindow && chain-- > 0; c = prev_[c & (kWindow - 1)]) {
      const uint8_t* q = data_ + (c - kWindow);
      if (q[best] != s[best] || Load32(q) != s4) continue;
      int len = 4;
      for (;;) {
        if (len + 8 > limit) {
          while (len < limit && q[len] == s[len]) ++len;
          break;
        }
        const uint64_t diff = Load64(q + len) ^ Load64(s + len);
        if (diff) {
          len += std::countr_zero(diff) / 8;
          break;
        }
        len += 8;
      }
      if (len > best) {
        best = len;
        found = len;
        distance = static_cast<uint32_t>(here - c);
        if (len >= nice) break;
      }
    }
    return found;
  }

 private:
  uint32_t Hash(size_t p) const {
    return static_cast<uint32_t>(((Load64(data_ + p) & keyMask_) * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
  }

  const uint8_t* data_;
  size_t size_;
  TResidueDeflateOptions options_;
  uint64_t keyMask_;
  std::vector<uint32_t> head_, prev_;
};

}  // namespace

void DeflateResidues(const uint8_t* data, size_t size, bool final, std::vector<uint8_t>& out,
                     const TResidueDeflateOptions& options) {
  TResidueDeflateOptions o = options;
  o.MinMatch = std::clamp(o.MinMatch, 4, 8);
  o.MaxChain = std::max(o.MaxChain, 1);
  TMatchFinder finder(data, size, o);
  TBlockSplitter blocks(data, out);
  // The copy found one place back, waiting to be weighed against this place's.
  int prevLength = 0;
  uint32_t prevDistance = 0;
  bool pending = false;
  size_t p = 0;
  while (p < size) {
    int length = 0;
    uint32_t distance = 0;
    if (finder.Hashable(p)) {
      finder.Insert(p);
      if (prevLength < o.NiceLength) length = finder.Longest(p, prevLength, distance);
    }
    if (prevLength && length == 0) {
      // The copy from the place before wins: take it, hashing the places it covers.
      blocks.Match(prevLength, prevDistance);
      const size_t end = p - 1 + static_cast<size_t>(prevLength);
      for (size_t q = p + 1; q < end; ++q) finder.Insert(q);
      p = end;
      pending = false;
      prevLength = 0;
      continue;
    }
    if (pending) blocks.Literal(data[p - 1]);
    pending = true;
    prevLength = length;
    prevDistance = distance;
    ++p;
  }
  if (pending) blocks.Literal(data[p - 1]);
  blocks.Finish(final);
}

}  // namespace capyra
