// The scalar reference kernels: each formula written out per channel, as plainly as it
// reads, so that the vector paths can be checked against it.
#include <algorithm>

#include "gfx/kernels/Prims.h"
#include "gfx/kernels/Rounding.h"

namespace capyra {

namespace {

// Returns byte j of a packed pixel, with byte 0 the lowest; for example p = 0x11223344 with j = 1
// gives 0x33.
inline uint8_t Channel(uint32_t p, int j) { return static_cast<uint8_t>(p >> (8 * j)); }
inline uint8_t Sat8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

void Fill32(uint32_t* dst, int32_t count, uint32_t value) {
  for (int32_t i = 0; i < count; ++i) dst[i] = value;
}

// Writes the three low bytes of bgr in order byte 0, 1, 2 to each pixel; the top byte is ignored,
// and a count of zero or less writes nothing.
void Fill24(uint8_t* dst, int32_t count, uint32_t bgr) {
  for (int32_t i = 0; i < count; ++i, dst += 3) {
    dst[0] = Channel(bgr, 0);
    dst[1] = Channel(bgr, 1);
    dst[2] = Channel(bgr, 2);
  }
}

// Weights and offsets are 8.8 fixed point: each channel becomes min(255, (c * w[j] + o[j]) >> 8).
// For example c = 100, w = 384 (1.5) and o = 128 (a half, for rounding) give 38528 >> 8 = 150.
void Weight32(const uint32_t* src, uint32_t* dst, int32_t count, const uint16_t w[4], const uint16_t o[4]) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t s = src[i];
    uint32_t r = 0;
    for (int j = 0; j < 4; ++j) {
      const uint16_t sum = static_cast<uint16_t>(Channel(s, j) * w[j] + o[j]);
      r |= static_cast<uint32_t>(std::min(255, sum >> 8)) << (8 * j);
    }
    dst[i] = r;
  }
}

// Each f[j] is an 8.8 factor and the product is truncated, then capped at 255. For example c = 200
// and f = 320 (1.25) give 64000 >> 8 = 250.
void Scale32(const uint32_t* src, uint32_t* dst, int32_t count, const uint16_t f[4]) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t s = src[i];
    uint32_t r = 0;
    for (int j = 0; j < 4; ++j) {
      const uint32_t v = (static_cast<uint32_t>(Channel(s, j)) * f[j]) >> 8;
      r |= std::min(255u, v) << (8 * j);
    }
    dst[i] = r;
  }
}

// Alpha is in 256ths. The colour's share k is computed once per call, then each byte becomes (byte
// * (256 - alpha) >> 8) + k. For alpha = 128, a colour byte of 200 and a pixel byte of 100, k =
// 100 and the result is 50 + 100 = 150. For alpha 0..256 the two floored terms add to at most 255.
void Blend24(uint8_t* row, int32_t count, uint32_t color, int32_t alpha) {
  const int k[3] = {(Channel(color, 0) * alpha) >> 8, (Channel(color, 1) * alpha) >> 8,
                    (Channel(color, 2) * alpha) >> 8};
  const int inv = 256 - alpha;
  for (int32_t i = 0; i < count; ++i, row += 3) {
    for (int j = 0; j < 3; ++j) row[j] = static_cast<uint8_t>(((row[j] * inv) >> 8) + k[j]);
  }
}

// Source byte 0 goes to the lowest byte of the word, and alpha is set to 255.
void Copy24To32(const uint8_t* src, uint32_t* dst, int32_t count) {
  for (int32_t i = 0; i < count; ++i, src += 3) {
    dst[i] = src[0] | (src[1] << 8) | (static_cast<uint32_t>(src[2]) << 16) | 0xFF000000u;
  }
}

// The top byte of each word is dropped.
void Copy32To24(const uint32_t* src, uint8_t* dst, int32_t count) {
  for (int32_t i = 0; i < count; ++i, dst += 3) {
    const uint32_t s = src[i];
    dst[0] = Channel(s, 0);
    dst[1] = Channel(s, 1);
    dst[2] = Channel(s, 2);
  }
}

void SetAlpha32(uint32_t* row, int32_t count) {
  for (int32_t i = 0; i < count; ++i) row[i] |= 0xFF000000u;
}

// Adding 127 before dividing by 255 rounds to nearest. For example c = 200 and a = 128 give 25727
// / 255 = 100, which is the rounded value of 100.39.
void Premultiply32(uint32_t* row, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t p = row[i];
    const uint32_t a = p >> 24;
    uint32_t r = p & 0xFF000000u;
    for (int j = 0; j < 3; ++j) {
      // c * a / 255 never lies exactly halfway between two integers.
      const uint32_t v = (Channel(p, j) * a + 127) / 255;
      r |= v << (8 * j);
    }
    row[i] = r;
  }
}

// Each byte becomes min(255, byte * k / 2^shift), rounded with halves to even.
void MulShiftBytes(uint8_t* bytes, int32_t count, uint32_t k, int32_t shift) {
  for (int32_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<uint8_t>(std::min(255u, ShiftRoundHalfEven<uint32_t>(bytes[i] * k, shift)));
  }
}

// The sum is saturated before the subtraction, so 250 + 10 - 20 gives 235, not 240.
void AddSubBytes(uint8_t* row, int32_t count, int32_t channels, const uint8_t add[4], const uint8_t sub[4]) {
  for (int32_t i = 0; i < count; ++i, row += channels) {
    for (int j = 0; j < channels; ++j) row[j] = Sat8(Sat8(row[j] + add[j]) - sub[j]);
  }
}

// Alpha 0 leaves dst as it is. A negative alpha moves every channel, alpha included, from d toward
// s by min(-alpha, 256)/256. A positive alpha scales the source by alpha/256 (unchanged from 256
// up), then adds d weighted by 255 minus the scaled source alpha.
void BlendOver32(const uint32_t* src, uint32_t* dst, int32_t count, int32_t alpha) {
  if (alpha == 0) return;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t s = src[i], d = dst[i];
    uint32_t r = 0;
    if (alpha < 0) {
      const int w = std::min(-alpha, 256);
      for (int j = 0; j < 4; ++j) {
        const int dc = Channel(d, j), sc = Channel(s, j);
        r |= static_cast<uint32_t>(Sat8(dc + (((sc - dc) * w) >> 8))) << (8 * j);
      }
    } else {
      int sp[4];
      for (int j = 0; j < 4; ++j) sp[j] = alpha >= 256 ? Channel(s, j) : (Channel(s, j) * alpha) >> 8;
      const int inv = 255 - sp[3];
      for (int j = 0; j < 4; ++j) {
        r |= static_cast<uint32_t>(Sat8(sp[j] + (((Channel(d, j) + 1) * inv) >> 8))) << (8 * j);
      }
    }
    dst[i] = r;
  }
}

// Alpha must be 0..255. For alpha = 64, s = 200 and d = 100, (12800 + 19100 + 127) / 255 = 125.
void ComposeBytes(const uint8_t* src, uint8_t* dst, int32_t count, int32_t alpha) {
  const int inv = 255 - alpha;
  for (int32_t i = 0; i < count; ++i) {
    // The weighted sum over 255 never lies exactly halfway between two integers.
    dst[i] = static_cast<uint8_t>((alpha * src[i] + inv * dst[i] + 127) / 255);
  }
}

}  // namespace

// The table is built on the first call and shared by every caller; the vector paths call its
// kernels for the pixels their wide steps leave over.
const TPrimsKernels& ScalarPrims() {
  static const TPrimsKernels k{
      .Fill32 = Fill32,
      .Fill24 = Fill24,
      .Weight32 = Weight32,
      .Scale32 = Scale32,
      .Blend24 = Blend24,
      .Copy24To32 = Copy24To32,
      .Copy32To24 = Copy32To24,
      .SetAlpha32 = SetAlpha32,
      .Premultiply32 = Premultiply32,
      .MulShiftBytes = MulShiftBytes,
      .AddSubBytes = AddSubBytes,
      .BlendOver32 = BlendOver32,
      .ComposeBytes = ComposeBytes,
  };
  return k;
}

}  // namespace capyra
