// The PPM model and the PPM buffer format.
//
// The model is a trie of contexts linked by suffix pointers, kept in one
// arena of the level's memory.  A context node (12 bytes) holds its number
// of symbols, the sum of their counts, its symbol states and the node of the
// context one byte shorter.  A context with a single symbol keeps that state
// inside the node.  A state (6 bytes) is a symbol, its count and a
// successor: the node of the context extended by that symbol, or, until the
// extended context has been seen twice, a position in the text of coded
// bytes where it continued; nodes are only built from such positions when
// the context recurs, which keeps long orders affordable.  The text grows up
// from the arena's start and nodes are carved from its end; when they meet,
// the model starts afresh.
//
// Coding a byte starts at the longest context available and escapes to
// shorter ones until the byte is found; symbols of contexts escaped from are
// excluded further down.  The escape is a binary decision with an adaptive
// probability chosen by the context's shape (number of symbols, counts,
// order); single-symbol contexts use an adaptive hit probability chosen by
// the symbol's count, order and neighbourhood.  The symbol itself is coded
// by its count among the symbols not excluded.
#include "db/storage/compression/KestrinPPM.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "db/storage/compression/KestrinRangeCoder.h"

namespace kestrin {
namespace {

constexpr uint32_t kUnit = 12;        // node size and allocation unit
constexpr uint32_t kStateSize = 6;    // symbol, count, successor
constexpr uint32_t kMaxFreq = 124;    // counts are halved beyond this
constexpr uint32_t kIncrement = 4;    // count step of a symbol found in a context
constexpr size_t kMinArena = 1u << 16;
constexpr uint64_t kMaxRatio = 32768;  // more bytes than this per code byte cannot be
constexpr uint8_t kFormatStored = 0;
constexpr uint8_t kFormatCoded = 1;

// An adaptive probability of a binary event: 16-bit estimate of P(1), with
// a learning rate that starts fast and settles at 1 / (limit + 1.5).
class TBitModel {
 public:
  uint32_t P1() const { return std::clamp<uint32_t>(p_ >> 4, 1, 4095); }

  void Update(bool bit, uint8_t limit) {
    const int target = bit ? 65535 : 0;
    p_ = static_cast<uint16_t>(p_ + ((target - static_cast<int>(p_)) * kRates[n_]) / 65536);
    if (n_ < limit) ++n_;
  }

 private:
  static constexpr std::array<int, 256> kRates = [] {
    std::array<int, 256> rates{};
    for (int n = 0; n < 256; ++n) rates[n] = static_cast<int>(65536.0 / (n + 1.5));
    return rates;
  }();

  uint16_t p_ = 32768;
  uint8_t n_ = 0;
};

// Small bucket index of a count of 1..256 symbols.
constexpr int CountBucket(uint32_t n) {
  return n <= 4 ? static_cast<int>(n) - 1 : n <= 6 ? 4 : n <= 9 ? 5 : n <= 14 ? 6 : n <= 24 ? 7 : n <= 48 ? 8 : 9;
}
constexpr int kCountBuckets = 10;

// Bucket of a symbol count 1..kMaxFreq in a single-symbol context.
constexpr int FreqBucket(uint32_t f) { return f <= 24 ? static_cast<int>(f) - 1 : std::min<int>(24 + (f - 24) / 8, 35); }
constexpr int kFreqBuckets = 36;

// Bucket of the mean count of a context's symbols.
constexpr int MeanBucket(uint32_t total, uint32_t n) {
  const uint32_t mean = total / n;
  return mean <= 1 ? 0 : mean <= 2 ? 1 : mean <= 4 ? 2 : mean <= 8 ? 3 : mean <= 16 ? 4 : mean <= 32 ? 5 : 6;
}
constexpr int kMeanBuckets = 7;

constexpr int kOrderBuckets = 17;
int OrderBucket(int order) { return std::min(order, kOrderBuckets - 1); }

class TPPMModel {
 public:
  TPPMModel(int maxOrder, size_t memory) : maxOrder_(maxOrder) {
    memory = std::min<size_t>(memory, 0xFFFFFF00u);
    arena_.reset(new (std::nothrow) uint8_t[memory]);
    unitsEnd_ = static_cast<uint32_t>(memory / kUnit * kUnit);
    if (arena_) Restart();
  }

  bool Ok() const { return arena_ != nullptr; }

  // Codes one byte: encodes `c` (kDecode false) or decodes it into `c`.
  // False only when decoding meets damaged input.
  template <bool kDecode, class Coder>
  bool Code(Coder& coder, uint8_t& c);

 private:
  // --- arena access (unaligned, through memcpy) ---
  uint16_t U16(uint32_t at) const {
    uint16_t v;
    std::memcpy(&v, &arena_[at], 2);
    return v;
  }
  uint32_t U32(uint32_t at) const {
    uint32_t v;
    std::memcpy(&v, &arena_[at], 4);
    return v;
  }
  void SetU16(uint32_t at, uint32_t v) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(&arena_[at], &w, 2);
  }
  void SetU32(uint32_t at, uint32_t v) { std::memcpy(&arena_[at], &v, 4); }

  // Node fields.
  uint32_t NumStats(uint32_t n) const { return U16(n); }
  uint32_t SummFreq(uint32_t n) const { return U16(n + 2); }
  uint32_t Stats(uint32_t n) const { return U32(n + 4); }
  uint32_t Suffix(uint32_t n) const { return U32(n + 8); }
  static uint32_t OneState(uint32_t n) { return n + 2; }
  // State fields.
  uint8_t Sym(uint32_t s) const { return arena_[s]; }
  uint32_t Freq(uint32_t s) const { return arena_[s + 1]; }
  void SetFreq(uint32_t s, uint32_t f) { arena_[s + 1] = static_cast<uint8_t>(f); }
  uint32_t Succ(uint32_t s) const { return U32(s + 2); }
  void SetState(uint32_t s, uint8_t sym, uint32_t freq, uint32_t succ) {
    arena_[s] = sym;
    arena_[s + 1] = static_cast<uint8_t>(freq);
    SetU32(s + 2, succ);
  }
  // A successor at or above the units' low mark is a node; below it, a text
  // position (0: none yet).
  bool IsNode(uint32_t succ) const { return succ >= hiUnit_; }

  uint32_t AllocUnits(uint32_t count) {
    if (const uint32_t block = freeList_[count]) {
      freeList_[count] = U32(block);
      return block;
    }
    const uint32_t bytes = count * kUnit;
    if (hiUnit_ - text_ <= bytes + 1) return 0;
    hiUnit_ -= bytes;
    return hiUnit_;
  }
  void FreeUnits(uint32_t block, uint32_t count) {
    SetU32(block, freeList_[count]);
    freeList_[count] = block;
  }
  static uint32_t UnitsFor(uint32_t states) { return (states + 1) / 2; }

  void Restart();
  uint32_t FindState(uint32_t ctx, uint8_t sym) const;
  TBitModel& BinaryModel(uint32_t ctx, int order, uint32_t freq, bool first);
  TBitModel& EscapeModel(int order, uint32_t numStats, uint32_t unmasked, uint32_t total, bool first);
  uint32_t Found(uint32_t ctx, uint32_t state);
  void Rescale(uint32_t ctx);
  uint32_t InheritedFreq(uint32_t foundFreq, uint32_t foundTotal, uint32_t total) const;
  uint32_t NewNodeFreq(uint32_t upper, uint8_t sym) const;
  bool AddSymbol(uint32_t ctx, uint8_t sym, uint32_t freq, uint32_t succ);
  uint32_t CreateSuccessors(uint32_t ctx, int order, uint32_t state, uint8_t sym);
  bool UpdateModel(uint8_t sym, uint32_t minCtx, int minOrder, uint32_t state);

  const int maxOrder_;
  std::unique_ptr<uint8_t[]> arena_;
  uint32_t unitsEnd_ = 0;
  uint32_t text_ = 0;    // next free text byte
  uint32_t hiUnit_ = 0;  // lowest unit handed out
  uint32_t freeList_[129] = {};
  uint32_t root_ = 0;
  uint32_t maxCtx_ = 0;  // longest context of the bytes coded so far
  int maxCtxOrder_ = 0;

  uint32_t mask_[256] = {};
  uint32_t stamp_ = 0;
  bool prevSuccess_ = false;  // previous byte found in the longest context
  uint8_t prevSym_ = 0;

  // Hit of a single-symbol context: count, order, symbols of the shorter
  // context, previous byte found at once, previous byte and symbol above 0x3F.
  TBitModel binary_[kFreqBuckets][kOrderBuckets][kCountBuckets + 1][2][4];
  TBitModel binaryMasked_[kFreqBuckets][kOrderBuckets];
  TBitModel escape_[kCountBuckets][kMeanBuckets][kOrderBuckets][2];
  TBitModel escapeMasked_[kCountBuckets][kCountBuckets][kMeanBuckets][kOrderBuckets];
};

void TPPMModel::Restart() {
  text_ = 1;
  hiUnit_ = unitsEnd_;
  std::fill(std::begin(freeList_), std::end(freeList_), 0);
  root_ = AllocUnits(1);
  const uint32_t stats = AllocUnits(UnitsFor(256));
  SetU16(root_, 256);
  SetU16(root_ + 2, 256);
  SetU32(root_ + 4, stats);
  SetU32(root_ + 8, 0);
  for (uint32_t i = 0; i < 256; ++i) SetState(stats + i * kStateSize, static_cast<uint8_t>(i), 1, 0);
  maxCtx_ = root_;
  maxCtxOrder_ = 0;
}

uint32_t TPPMModel::FindState(uint32_t ctx, uint8_t sym) const {
  const uint32_t ns = NumStats(ctx);
  if (ns == 1) return Sym(OneState(ctx)) == sym ? OneState(ctx) : 0;
  for (uint32_t s = Stats(ctx), end = s + ns * kStateSize; s < end; s += kStateSize)
    if (Sym(s) == sym) return s;
  return 0;
}

TBitModel& TPPMModel::BinaryModel(uint32_t ctx, int order, uint32_t freq, bool first) {
  if (!first) return binaryMasked_[FreqBucket(freq)][OrderBucket(order)];
  const uint32_t suffix = Suffix(ctx);
  const int around = suffix ? CountBucket(NumStats(suffix)) : kCountBuckets;
  const int letters = (prevSym_ >= 0x40) + 2 * (Sym(OneState(ctx)) >= 0x40);
  return binary_[FreqBucket(freq)][OrderBucket(order)][around][prevSuccess_][letters];
}

TBitModel& TPPMModel::EscapeModel(int order, uint32_t numStats, uint32_t unmasked, uint32_t total, bool first) {
  if (first) return escape_[CountBucket(numStats)][MeanBucket(total, numStats)][OrderBucket(order)][prevSuccess_];
  return escapeMasked_[CountBucket(unmasked)][CountBucket(numStats - unmasked + 1)][MeanBucket(total, unmasked)]
                      [OrderBucket(order)];
}

// Counts the hit of `state` in `ctx`; returns where the state now lies.
uint32_t TPPMModel::Found(uint32_t ctx, uint32_t state) {
  if (NumStats(ctx) == 1) {
    if (Freq(state) < kMaxFreq) SetFreq(state, Freq(state) + 1);
    return state;
  }
  SetFreq(state, Freq(state) + kIncrement);
  SetU16(ctx + 2, SummFreq(ctx) + kIncrement);
  // Keep frequent symbols near the front, where the searches start.
  if (state != Stats(ctx) && Freq(state) > Freq(state - kStateSize)) {
    uint8_t tmp[kStateSize];
    std::memcpy(tmp, &arena_[state], kStateSize);
    std::memcpy(&arena_[state], &arena_[state - kStateSize], kStateSize);
    std::memcpy(&arena_[state - kStateSize], tmp, kStateSize);
    state -= kStateSize;
  }
  if (Freq(state) > kMaxFreq) Rescale(ctx);
  return state;
}

void TPPMModel::Rescale(uint32_t ctx) {
  uint32_t sum = 0;
  for (uint32_t s = Stats(ctx), end = s + NumStats(ctx) * kStateSize; s < end; s += kStateSize) {
    const uint32_t f = (Freq(s) + 1) / 2;
    SetFreq(s, f);
    sum += f;
  }
  SetU16(ctx + 2, sum);
}

// Initial count of a symbol new in a context whose counts add up to `total`,
// from its count in the shorter context where it was found.
uint32_t TPPMModel::InheritedFreq(uint32_t foundFreq, uint32_t foundTotal, uint32_t total) const {
  const uint64_t p = (static_cast<uint64_t>(foundFreq) << 16) / foundTotal;  // P(sym) in 1/65536
  const uint64_t rest = std::max<uint64_t>(65536 - std::min<uint64_t>(p, 65535), 1);
  const uint64_t f = p * total / rest + 1;
  return static_cast<uint32_t>(std::min<uint64_t>(f, 24));
}

// Initial count of `sym` in a new single-symbol context whose suffix is
// `upper`.
uint32_t TPPMModel::NewNodeFreq(uint32_t upper, uint8_t sym) const {
  const uint32_t s = FindState(upper, sym);
  if (s == 0) return 1;
  if (NumStats(upper) == 1) return std::min<uint32_t>(Freq(s), 24);
  return 1 + Freq(s) * 2 / SummFreq(upper);
}

bool TPPMModel::AddSymbol(uint32_t ctx, uint8_t sym, uint32_t freq, uint32_t succ) {
  const uint32_t ns = NumStats(ctx);
  if (ns == 1) {
    const uint32_t stats = AllocUnits(1);
    if (stats == 0) return false;
    std::memcpy(&arena_[stats], &arena_[OneState(ctx)], kStateSize);
    const uint32_t old = std::min(Freq(stats) * 2, kMaxFreq - kIncrement);
    SetFreq(stats, old);
    SetState(stats + kStateSize, sym, freq, succ);
    SetU16(ctx, 2);
    SetU16(ctx + 2, old + freq);
    SetU32(ctx + 4, stats);
    return true;
  }
  uint32_t stats = Stats(ctx);
  if (ns % 2 == 0) {
    const uint32_t grown = AllocUnits(UnitsFor(ns + 1));
    if (grown == 0) return false;
    std::memcpy(&arena_[grown], &arena_[stats], ns * kStateSize);
    FreeUnits(stats, UnitsFor(ns));
    stats = grown;
    SetU32(ctx + 4, stats);
  }
  SetState(stats + ns * kStateSize, sym, freq, succ);
  SetU16(ctx, ns + 1);
  SetU16(ctx + 2, SummFreq(ctx) + freq);
  return true;
}

// Returns the node that `state` (symbol `sym` of `ctx`, of `order`) leads
// to, building it and any missing nodes of shorter contexts below it from
// the text positions they point at.  0 when memory ran out or the model is
// inconsistent.
uint32_t TPPMModel::CreateSuccessors(uint32_t ctx, int order, uint32_t state, uint8_t sym) {
  if (order == maxOrder_) {
    // The longest contexts lead to the longest context of the extended text,
    // which is as long as they are.
    const uint32_t shorter = Suffix(ctx);
    const uint32_t lower = shorter ? FindState(shorter, sym) : 0;
    if (lower == 0) return 0;
    const uint32_t node = IsNode(Succ(lower)) ? Succ(lower) : CreateSuccessors(shorter, order - 1, lower, sym);
    if (node) SetU32(state + 2, node);
    return node;
  }
  uint32_t pending[256];
  int count = 0;
  uint32_t upper = 0;
  for (;;) {
    const uint32_t succ = Succ(state);
    if (IsNode(succ)) {
      upper = succ;
      break;
    }
    if (succ == 0 || succ >= text_ || count == 256) return 0;
    pending[count++] = state;
    if (ctx == root_) {
      upper = root_;
      break;
    }
    ctx = Suffix(ctx);
    state = FindState(ctx, sym);
    if (state == 0) return 0;
  }
  while (count > 0) {
    const uint32_t from = pending[--count];
    const uint32_t at = Succ(from);
    const uint32_t node = AllocUnits(1);
    if (node == 0) return 0;
    const uint8_t next = arena_[at];
    SetU16(node, 1);
    SetState(OneState(node), next, NewNodeFreq(upper, next), at + 1);
    SetU32(node + 8, upper);
    SetU32(from + 2, node);
    upper = node;
  }
  return upper;
}

bool TPPMModel::UpdateModel(uint8_t sym, uint32_t minCtx, int minOrder, uint32_t state) {
  if (text_ + 1 >= hiUnit_) return false;
  arena_[text_++] = sym;
  const uint32_t next = text_;
  const uint32_t foundFreq = Freq(state);
  const uint32_t foundTotal = NumStats(minCtx) == 1 ? foundFreq + 1 : SummFreq(minCtx);
  for (uint32_t ctx = maxCtx_; ctx != minCtx; ctx = Suffix(ctx)) {
    const uint32_t total = NumStats(ctx) == 1 ? Freq(OneState(ctx)) * 2 : SummFreq(ctx);
    if (!AddSymbol(ctx, sym, InheritedFreq(foundFreq, foundTotal, total), next)) return false;
  }
  const uint32_t succ = Succ(state);
  uint32_t node;
  if (succ == 0) {
    // First sight of this byte since the model started: remember where it
    // continues, the longest context stays the empty one.
    SetU32(state + 2, next);
    node = root_;
    minOrder = -1;
  } else if (IsNode(succ)) {
    node = succ;
  } else {
    node = CreateSuccessors(minCtx, minOrder, state, sym);
    if (node == 0) return false;
  }
  maxCtx_ = node;
  maxCtxOrder_ = std::min(minOrder + 1, maxOrder_);
  return true;
}

template <bool kDecode, class Coder>
bool TPPMModel::Code(Coder& coder, uint8_t& c) {
  if (++stamp_ == 0) {
    std::fill(std::begin(mask_), std::end(mask_), 0);
    stamp_ = 1;
  }
  uint32_t ctx = maxCtx_;
  int order = maxCtxOrder_;
  bool first = true;
  uint32_t found = 0;
  for (;;) {
    const uint32_t ns = NumStats(ctx);
    if (ns == 1) {
      const uint32_t s = OneState(ctx);
      if (first || mask_[Sym(s)] != stamp_) {
        TBitModel& model = BinaryModel(ctx, order, Freq(s), first);
        bool hit;
        if constexpr (kDecode) {
          if (!coder.DecodeBit(model.P1(), hit)) return false;
        } else {
          hit = Sym(s) == c;
          coder.EncodeBit(hit, model.P1());
        }
        model.Update(hit, first ? 120 : 60);
        if (hit) {
          found = s;
          break;
        }
        mask_[Sym(s)] = stamp_;
      }
    } else {
      const uint32_t stats = Stats(ctx);
      const uint32_t end = stats + ns * kStateSize;
      uint32_t total = 0, unmasked = 0;
      if (first) {
        total = SummFreq(ctx);
        unmasked = ns;
      } else {
        for (uint32_t s = stats; s < end; s += kStateSize)
          if (mask_[Sym(s)] != stamp_) {
            total += Freq(s);
            ++unmasked;
          }
      }
      if (unmasked > 0) {
        bool escape = false;
        uint32_t target = 0;  // encoder: the state of c here, if any
        if constexpr (!kDecode) target = FindState(ctx, c);
        if (ns < 256) {  // a context holding every byte never escapes
          TBitModel& model = EscapeModel(order, ns, unmasked, total, first);
          if constexpr (kDecode) {
            if (!coder.DecodeBit(model.P1(), escape)) return false;
          } else {
            escape = target == 0;
            coder.EncodeBit(escape, model.P1());
          }
          model.Update(escape, 60);
        }
        if (!escape) {
          if (total == 0 || total > TKestrinRangeEncoder::kMaxTotal) return false;
          uint32_t cum = 0;
          if constexpr (kDecode) {
            uint32_t value;
            if (!coder.GetFreq(total, value)) return false;
            for (uint32_t s = stats; s < end; s += kStateSize) {
              if (mask_[Sym(s)] == stamp_) continue;
              if (value < cum + Freq(s)) {
                found = s;
                break;
              }
              cum += Freq(s);
            }
            if (found == 0) return false;
          } else {
            for (uint32_t s = stats; s < target; s += kStateSize)
              if (mask_[Sym(s)] != stamp_) cum += Freq(s);
            found = target;
          }
          if constexpr (kDecode) {
            coder.Decode(cum, Freq(found));
          } else {
            coder.Encode(cum, Freq(found), total);
          }
          break;
        }
        for (uint32_t s = stats; s < end; s += kStateSize) mask_[Sym(s)] = stamp_;
      }
    }
    first = false;
    ctx = Suffix(ctx);
    --order;
    if (ctx == 0) return false;
  }
  prevSuccess_ = first;
  c = Sym(found);
  prevSym_ = c;
  found = Found(ctx, found);
  if (!UpdateModel(c, ctx, order, found)) Restart();
  return true;
}

void PutSize(std::vector<uint8_t>& out, uint64_t size) {
  do {
    uint8_t byte = size & 0x7F;
    size >>= 7;
    if (size) byte |= 0x80;
    out.push_back(byte);
  } while (size);
}

bool GetSize(const uint8_t*& p, const uint8_t* end, uint64_t& size) {
  size = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (p == end) return false;
    const uint8_t byte = *p++;
    size |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

}  // namespace

size_t PPMModelMemory(int level, size_t size) {
  const int order = PPM_MO[level - 1];
  const size_t cap = static_cast<size_t>(PPM_SA[level - 1]) << 20;
  const uint64_t need = kMinArena + static_cast<uint64_t>(size) * (order + 1) * 32;
  return static_cast<size_t>(std::min<uint64_t>(cap, need));
}

bool PPMCompressBuffer(const uint8_t* input, size_t size, int level, std::vector<uint8_t>& output) {
  output.clear();
  if (input == nullptr || size == 0 || level < 1 || level > 9) return false;
  std::vector<uint8_t> coded;
  coded.push_back(kFormatCoded);
  coded.push_back(static_cast<uint8_t>(level));
  PutSize(coded, size);
  const size_t storedSize = 1 + (coded.size() - 2) + size;
  {
    const auto model = std::make_unique<TPPMModel>(PPM_MO[level - 1], PPMModelMemory(level, size));
    if (!model->Ok()) return false;
    coded.reserve(std::min(storedSize, size / 2 + 64));
    TKestrinRangeEncoder encoder(coded, storedSize);
    bool coherent = true;
    for (size_t i = 0; i < size && coherent && !encoder.Overflowed(); ++i) {
      uint8_t c = input[i];
      coherent = model->Code<false>(encoder, c);
    }
    encoder.Flush();
    if (coherent && !encoder.Overflowed() && coded.size() < storedSize) {
      output.swap(coded);
      return true;
    }
  }
  output.reserve(storedSize);
  output.push_back(kFormatStored);
  PutSize(output, size);
  output.insert(output.end(), input, input + size);
  return true;
}

bool PPMDecompressBuffer(const uint8_t* input, size_t size, size_t expected, std::vector<uint8_t>& output) {
  output.clear();
  if (input == nullptr || size < 2) return false;
  const uint8_t* p = input;
  const uint8_t* end = input + size;
  const uint8_t format = *p++;
  int level = 0;
  if (format == kFormatCoded) {
    level = *p++;
    if (level < 1 || level > 9) return false;
  } else if (format != kFormatStored) {
    return false;
  }
  uint64_t length;
  if (!GetSize(p, end, length) || length == 0) return false;
  if (expected != 0 && length != expected) return false;
  const size_t rest = static_cast<size_t>(end - p);
  if (format == kFormatStored) {
    if (length != rest) return false;
    output.assign(p, end);
    return true;
  }
  if (length / kMaxRatio > rest + 8) return false;
  const auto model = std::make_unique<TPPMModel>(PPM_MO[level - 1], PPMModelMemory(level, length));
  if (!model->Ok()) return false;
  TKestrinRangeDecoder decoder(p, rest);
  std::vector<uint8_t> out;
  out.reserve(std::min<uint64_t>(length, static_cast<uint64_t>(rest) * 8 + 4096));
  for (uint64_t i = 0; i < length; ++i) {
    uint8_t c = 0;
    if (!model->Code<true>(decoder, c) || decoder.Overrun()) return false;
    out.push_back(c);
  }
  if (!decoder.AtEnd()) return false;
  output.swap(out);
  return true;
}

}  // namespace kestrin
