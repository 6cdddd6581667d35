#include "output/ResidueDeflate.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "output/DeflateBlockWriter.h"
#include "output/HuffmanCode.h"

namespace capyra {

namespace {

constexpr uint32_t kWindow = 32768;
constexpr int kHashBits = 15;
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

// What each literal and each copy is expected to cost in bits, from the code lengths the
// symbols of the last chunk would get (before the first chunk: literals priced by how often
// each byte value occurs in the first bytes, copies at a guess). A code no symbol used is
// taken as long.
class TCostModel {
 public:
  // Before any chunk: literals from the first bytes, copies at a guess.
  void Prime(const uint8_t* bytes, size_t size) {
    PriceLiterals(bytes, size);
    for (int len = 3; len <= 258; ++len) length_[len] = static_cast<uint8_t>(kGuessLength + LengthExtraBits(len));
    for (int d = 0; d < 30; ++d) distance_[d] = static_cast<uint8_t>(kGuessDistance + DistanceExtraBits(d));
  }

  void Update(const TSymbolCounts& counts) {
    uint8_t litLen[286], distance[30];
    HuffmanLengths(counts.LitLen.data(), 286, 15, litLen);
    HuffmanLengths(counts.Distance.data(), 30, 15, distance);
    for (int b = 0; b < 256; ++b) literal_[b] = Bits(litLen[b]);
    for (int len = 3; len <= 258; ++len) length_[len] = static_cast<uint8_t>(Bits(litLen[LengthCode(len)]) + LengthExtraBits(len));
    for (int d = 0; d < 30; ++d) distance_[d] = static_cast<uint8_t>(Bits(distance[d]) + DistanceExtraBits(d));
  }

  // Whether a copy of Length bytes from Distance back costs fewer bits than the bytes as literals.
  bool CopyPays(const uint8_t* bytes, int length, uint32_t distance) const {
    const int copy = length_[length] + distance_[DistanceCode(static_cast<int>(distance))];
    int literals = 0;
    for (int i = 0; i < length && literals <= copy; ++i) literals += literal_[bytes[i]];
    return copy < literals;
  }

 private:
  static constexpr uint8_t kUnseen = 12, kGuessLength = 7, kGuessDistance = 5;
  static uint8_t Bits(uint8_t len) { return len ? len : kUnseen; }

  void PriceLiterals(const uint8_t* bytes, size_t size) {
    uint32_t counts[256] = {};
    for (size_t i = 0; i < size; ++i) ++counts[bytes[i]];
    uint8_t lengths[256];
    HuffmanLengths(counts, 256, 15, lengths);
    for (int b = 0; b < 256; ++b) literal_[b] = Bits(lengths[b]);
  }

  uint8_t literal_[256]{}, length_[259]{}, distance_[30]{};
};

// Candidates tried for a nearer copy when a recent distance already gives a copy of NiceLength.
constexpr int kNearChain = 8;

// Places ahead whose hash slots are fetched early.
constexpr size_t kPrefetchAhead = 4;

// Places hashed at each end of a copy of SparseCopy bytes or more.
constexpr size_t kSparseEnds = 16;

// Places inside copies at least this long are hashed for long copies only.
constexpr int kShortCopy = 32;

// Copies at least this long always pay: even at a bit a byte they beat their code.
constexpr int kCopyAlwaysPays = 32;

// Symbols gathered a chunk at a time; a chunk joins the block before it when one code for
// both costs no more than a code each.
class TBlockSplitter {
 public:
  TBlockSplitter(const uint8_t* data, uint8_t* out, size_t capacity) : data_(data), writer_(out, capacity) {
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

  const TCostModel& Costs() const { return costs_; }
  TCostModel& Costs() { return costs_; }
  // Whether the last chunk's symbols stood for at least BytesPerSymbol bytes each.
  bool Smooth(int bytesPerSymbol) const { return smooth_ >= bytesPerSymbol; }

  size_t Finish(bool final) {
    CloseChunk();
    writer_.Block(block_.data(), block_.size(), blockCounts_, data_ + blockStart_, blockEnd_ - blockStart_, final);
    if (!final) writer_.Align();
    return writer_.Finish();
  }

 private:
  void CloseChunk() {
    if (chunk_.empty()) return;
    costs_.Update(chunkCounts_);
    smooth_ = static_cast<int>((chunkEnd_ - blockEnd_) / chunk_.size());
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
  TCostModel costs_;
  int smooth_ = 0;
  uint64_t blockBits_ = 0;
  size_t blockStart_ = 0, blockEnd_ = 0, chunkEnd_ = 0;
};

// How many bytes, up to Limit, q and s have in common.
int CommonLength(const uint8_t* q, const uint8_t* s, int limit) {
  int len = 0;
  while (len + 8 <= limit) {
    const uint64_t diff = Load64(q + len) ^ Load64(s + len);
    if (diff) return len + std::countr_zero(diff) / 8;
    len += 8;
  }
  while (len < limit && q[len] == s[len]) ++len;
  return len;
}

// Places whose first bytes hash alike, chained over the last 32 KiB. Positions are kept
// plus kWindow, so that the zero an empty slot holds lies out of reach of every position.
class THashChains {
 public:
  THashChains(int keyBytes, int hashBits)
      : keyMask_(keyBytes >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * keyBytes)) - 1),
        hashShift_(64 - hashBits),
        head_(size_t{1} << hashBits, 0),
        prev_(kWindow, 0) {}

  // Needs eight bytes at p.
  void Insert(const uint8_t* data, size_t p) {
    const uint64_t h = Hash(data, p);
    prev_[p & (kWindow - 1)] = head_[h];
    head_[h] = static_cast<uint32_t>(p + kWindow);
  }

  // Asks for the head slot of a place about to be inserted, so that it is in the cache by then.
  void Prefetch(const uint8_t* data, size_t p) const { __builtin_prefetch(&head_[Hash(data, p)], 1); }

  // Walks at most `chain` earlier places hashed like the (inserted) place p, raising Best
  // and setting Distance for each longer copy, until a copy reaches Nice; Limit is the
  // most bytes a copy may take there.
  void Search(const uint8_t* data, size_t p, int chain, int limit, int nice, int& best, uint32_t& distance) const {
    const uint8_t* s = data + p;
    const uint32_t s4 = Load32(s);
    const uint64_t here = p + kWindow;
    for (uint32_t c = prev_[p & (kWindow - 1)]; here - c < kWindow && chain-- > 0; c = prev_[c & (kWindow - 1)]) {
      const uint8_t* q = data + (c - kWindow);
      if (q[best] != s[best] || Load32(q) != s4) continue;
      const int len = CommonLength(q, s, limit);
      if (len > best) {
        best = len;
        distance = static_cast<uint32_t>(here - c);
        if (len >= nice) return;
      }
    }
  }

 private:
  uint64_t Hash(const uint8_t* data, size_t p) const {
    return ((Load64(data + p) & keyMask_) * 0x9E3779B97F4A7C15ull) >> hashShift_;
  }

  uint64_t keyMask_;
  int hashShift_;
  std::vector<uint32_t> head_, prev_;
};

// Two sets of chains: one keyed on eight bytes, walked deep, for the long copies of
// smooth pictures (where a short key would bury them under many short candidates), and
// one keyed on MinMatch bytes, walked briefly, for the copies shorter than eight.
class TMatchFinder {
 public:
  TMatchFinder(const uint8_t* data, size_t size, const TResidueDeflateOptions& options)
      : data_(data), size_(size), options_(options), long_(8, kHashBits), short_(options.MinMatch, kHashBits) {}

  // Only places with eight bytes ahead are hashed; the last few are left as literals.
  bool Hashable(size_t p) const { return p + 8 <= size_; }

  // A copy at this distance was taken.
  void Taken(uint32_t distance) {
    if (distance != recent_[0]) recent_[1] = recent_[0], recent_[0] = distance;
  }

  void Insert(size_t p) {
    if (!Hashable(p)) return;
    if (p + 8 + kPrefetchAhead <= size_) {
      long_.Prefetch(data_, p + kPrefetchAhead);
      if (options_.MinMatch < 8) short_.Prefetch(data_, p + kPrefetchAhead);
    }
    long_.Insert(data_, p);
    if (options_.MinMatch < 8) short_.Insert(data_, p);
  }
  // The places inside a long copy: short copies are not looked for among them (where one
  // long copy was found, the next ones are long too).
  void InsertLong(size_t p) {
    if (Hashable(p)) long_.Insert(data_, p);
  }

  // The longest copy for the (inserted, hashable) place p that is longer than `better` and
  // at least MinMatch long, and its distance; 0 when there is none.
  int Longest(size_t p, int better, bool deep, uint32_t& distance) const {
    const int limit = static_cast<int>(std::min<size_t>(kMaxMatch, size_ - p));
    const int start = std::max(better, options_.MinMatch - 1);
    if (start >= limit) return 0;
    int best = start;
    const int most = deep ? options_.DeepChain : options_.MaxChain;
    const int chain = better >= options_.GoodLength ? most >> 2 : most;
    const int nice = std::min(options_.NiceLength, limit);
    // In smooth stretches, the distances of the last copies first: they repeat, and a copy
    // there as long as Nice spares the walk. Otherwise it is taken only when the walk finds
    // none as long (a nearer one is cheaper).
    int recentBest = start;
    uint32_t recentDistance = 0;
    for (const uint32_t d : recent_) {
      if (!deep || d == 0 || d > p) continue;
      const int len = CommonLength(data_ + p - d, data_ + p, limit);
      if (len > recentBest) recentBest = len, recentDistance = d;
    }
    if (recentBest >= nice) {
      // A few of the nearest places may hold the same copy at a cheaper distance.
      int nearBest = nice - 1;
      uint32_t nearDistance = 0;
      long_.Search(data_, p, kNearChain, limit, nice, nearBest, nearDistance);
      distance = nearBest >= nice && nearDistance < recentDistance ? nearDistance : recentDistance;
      return recentBest;
    }
    long_.Search(data_, p, chain, limit, nice, best, distance);
    if (best < 8 && options_.MinMatch < 8) short_.Search(data_, p, options_.ShortChain, limit, nice, best, distance);
    if (recentBest > best) best = recentBest, distance = recentDistance;
    return best > start ? best : 0;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  TResidueDeflateOptions options_;
  THashChains long_, short_;
  uint32_t recent_[2] = {0, 0};
};

}  // namespace

size_t DeflateResiduesBound(size_t size) {
  // Every block holds whole chunks but the last; each takes at most its bytes stored
  // plus its overhead, and the stream ends with an empty stored block and a last byte.
  const size_t blocks = size / kChunkSymbols + 2;
  return size + 5 * (size / 65535 + blocks) + blocks * TDeflateBlockWriter::kBlockOverhead + 64;
}

void DeflateResidues(const uint8_t* data, size_t size, bool final, std::vector<uint8_t>& out,
                     const TResidueDeflateOptions& options) {
  const size_t at = out.size();
  out.resize(at + DeflateResiduesBound(size));
  out.resize(at + DeflateResidues(data, size, final, out.data() + at, options));
}

size_t DeflateResidues(const uint8_t* data, size_t size, bool final, uint8_t* out,
                       const TResidueDeflateOptions& options) {
  TResidueDeflateOptions o = options;
  o.MinMatch = std::clamp(o.MinMatch, 4, 8);
  o.MaxChain = std::max(o.MaxChain, 1);
  o.SparseCopy = std::max(o.SparseCopy, 2 * static_cast<int>(kSparseEnds));
  TMatchFinder finder(data, size, o);
  TBlockSplitter blocks(data, out, DeflateResiduesBound(size));
  blocks.Costs().Prime(data, std::min<size_t>(size, kChunkSymbols * 4));
  // The copy found one place back, waiting to be weighed against this place's.
  int prevLength = 0;
  uint32_t prevDistance = 0;
  bool pending = false;
  size_t p = 0;
  size_t misses = 0;
  while (p < size) {
    int length = 0;
    uint32_t distance = 0;
    if (finder.Hashable(p)) {
      finder.Insert(p);
      if (prevLength < o.LazyLength) length = finder.Longest(p, prevLength, blocks.Smooth(o.DeepBytes), distance);
      if (length && length < kCopyAlwaysPays && !blocks.Costs().CopyPays(data + p, length, distance))
        length = 0;
    }
    if (prevLength && length == 0) {
      // The copy from the place before wins: take it, hashing the places it covers.
      blocks.Match(prevLength, prevDistance);
      finder.Taken(prevDistance);
      const size_t end = p - 1 + static_cast<size_t>(prevLength);
      if (prevLength < kShortCopy) {
        for (size_t q = p + 1; q < end; ++q) finder.Insert(q);
      } else if (prevLength < o.SparseCopy) {
        for (size_t q = p + 1; q < end; ++q) finder.InsertLong(q);
      } else {
        // A copy this long lies in a flat stretch: hashing its first and last places
        // finds what follows as well as hashing them all, at a fraction of the cost.
        for (size_t q = p + 1; q < p + kSparseEnds; ++q) finder.InsertLong(q);
        for (size_t q = end - kSparseEnds; q < end; ++q) finder.InsertLong(q);
      }
      p = end;
      pending = false;
      prevLength = 0;
      misses = 0;
      continue;
    }
    if (length == 0 && prevLength == 0 && o.SkipShift > 0) {
      const size_t step = ++misses >> o.SkipShift;
      if (step > 0) {
        // Noise: this place and the next ones go out as literals, unsearched.
        if (pending) blocks.Literal(data[p - 1]);
        const size_t end = std::min(size, p + 1 + step);
        for (; p < end; ++p) blocks.Literal(data[p]);
        pending = false;
        continue;
      }
    } else {
      misses = 0;
    }
    if (pending) blocks.Literal(data[p - 1]);
    pending = true;
    prevLength = length;
    prevDistance = distance;
    ++p;
  }
  if (pending) blocks.Literal(data[p - 1]);
  return blocks.Finish(final);
}

}  // namespace capyra
