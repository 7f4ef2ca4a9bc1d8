// The carry-less range coder behind the engine's PPM compressor: 32-bit
// registers, bytes shifted out from the top, and the range cut short instead
// of propagating a carry.  Symbols are coded as (cumulative count, count,
// total) triples, binary decisions with a 12-bit probability.  Totals must
// not exceed kMaxTotal.  The decoder reads exactly the bytes the encoder
// wrote, so reading past the end of its input marks the input as damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrin {

class TKestrinRangeEncoder {
 public:
  static constexpr uint32_t kMaxTotal = 1u << 15;
  static constexpr int kProbBits = 12;

  // Appends the code to `out`; once out.size() would exceed `limit` the
  // encoder stops writing and Overflowed() turns true.
  TKestrinRangeEncoder(std::vector<uint8_t>& out, size_t limit) : out_(out), limit_(limit) {}

  // Codes the interval [cum, cum + freq) of `total` (0 < freq, cum + freq
  // <= total <= kMaxTotal).
  void Encode(uint32_t cum, uint32_t freq, uint32_t total) {
    range_ /= total;
    low_ += cum * range_;
    range_ *= freq;
    Normalize();
  }

  // Codes `bit`, whose probability of being 1 is p1 / 4096 (1 <= p1 <= 4095).
  void EncodeBit(bool bit, uint32_t p1) {
    range_ >>= kProbBits;
    NarrowToBit(bit, p1, low_, range_);
    Normalize();
  }

  // The step both coders take for a binary decision: narrows the interval
  // [low, low + range), its range already in 1/4096 units, to the part of
  // `bit` (1: the lowest p1 units; 0: the rest).
  static void NarrowToBit(bool bit, uint32_t p1, uint32_t& low, uint32_t& range) {
    if (bit) {
      range *= p1;
    } else {
      low += p1 * range;
      range *= (1u << kProbBits) - p1;
    }
  }

  // Writes the final bytes; the code is complete afterwards.
  void Flush() {
    for (int i = 0; i < 4; ++i) {
      Put(static_cast<uint8_t>(low_ >> 24));
      low_ <<= 8;
    }
  }

  bool Overflowed() const { return overflowed_; }

 private:
  static constexpr uint32_t kTop = 1u << 24;
  static constexpr uint32_t kBot = 1u << 15;

  void Normalize() {
    while ((low_ ^ (low_ + range_)) < kTop || (range_ < kBot && ((range_ = (0u - low_) & (kBot - 1)), true))) {
      Put(static_cast<uint8_t>(low_ >> 24));
      low_ <<= 8;
      range_ <<= 8;
    }
  }

  void Put(uint8_t byte) {
    if (out_.size() >= limit_) {
      overflowed_ = true;
      return;
    }
    out_.push_back(byte);
  }

  std::vector<uint8_t>& out_;
  size_t limit_;
  bool overflowed_ = false;
  uint32_t low_ = 0;
  uint32_t range_ = 0xFFFFFFFFu;
};

class TKestrinRangeDecoder {
 public:
  static constexpr int kProbBits = TKestrinRangeEncoder::kProbBits;

  TKestrinRangeDecoder(const uint8_t* data, size_t size) : data_(data), end_(data + size) {
    for (int i = 0; i < 4; ++i) code_ = (code_ << 8) | Get();
  }

  // First half of decoding a symbol coded with `total`: stores in `value`
  // the count that falls inside the symbol's interval.  False when the code
  // lies outside every interval (damaged input).
  bool GetFreq(uint32_t total, uint32_t& value) {
    range_ /= total;
    value = (code_ - low_) / range_;
    return value < total;
  }

  // Second half: consumes the interval [cum, cum + freq) found from GetFreq.
  void Decode(uint32_t cum, uint32_t freq) {
    low_ += cum * range_;
    range_ *= freq;
    Normalize();
  }

  // Decodes a bit coded by EncodeBit with the same p1.  False on damaged
  // input.
  bool DecodeBit(uint32_t p1, bool& bit) {
    range_ >>= kProbBits;
    const uint32_t value = (code_ - low_) / range_;
    if (value >= (1u << kProbBits)) return false;
    bit = value < p1;
    TKestrinRangeEncoder::NarrowToBit(bit, p1, low_, range_);
    Normalize();
    return true;
  }

  // True once the decoder has wanted a byte beyond its input.
  bool Overrun() const { return overrun_; }
  // True when every input byte has been consumed and none beyond.
  bool AtEnd() const { return !overrun_ && pos_ == end_; }

 private:
  static constexpr uint32_t kTop = 1u << 24;
  static constexpr uint32_t kBot = 1u << 15;

  void Normalize() {
    while ((low_ ^ (low_ + range_)) < kTop || (range_ < kBot && ((range_ = (0u - low_) & (kBot - 1)), true))) {
      code_ = (code_ << 8) | Get();
      low_ <<= 8;
      range_ <<= 8;
    }
  }

  uint32_t Get() {
    if (pos_ == end_) {
      overrun_ = true;
      return 0;
    }
    return *pos_++;
  }

  const uint8_t* data_;
  const uint8_t* end_;
  const uint8_t* pos_ = data_;
  bool overrun_ = false;
  uint32_t code_ = 0;
  uint32_t low_ = 0;
  uint32_t range_ = 0xFFFFFFFFu;
};

}  // namespace kestrin
