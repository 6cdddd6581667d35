#pragma once
// A minimal TrueType font built in memory (every printable ASCII character is a square
// with a square hole), small enough for the fuzzer to mutate as a whole.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace capyra::fuzz {

inline std::vector<uint8_t> TinyTrueTypeFont() {
  using Bytes = std::vector<uint8_t>;
  auto u16 = [](Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  };
  auto u32 = [&](Bytes& b, uint32_t v) {
    u16(b, v >> 16);
    u16(b, v & 0xFFFF);
  };
  Bytes head, hhea, maxp, hmtx, cmap, loca, glyf;
  u32(head, 0x00010000); u32(head, 0x00010000); u32(head, 0); u32(head, 0x5F0F3CF5);
  u16(head, 0); u16(head, 1000);
  for (int i = 0; i < 4; ++i) u32(head, 0);  // created, modified
  u16(head, 50); u16(head, 0); u16(head, 550); u16(head, 700);
  u16(head, 0); u16(head, 8); u16(head, 2); u16(head, 0); u16(head, 0);

  u32(hhea, 0x00010000); u16(hhea, 800); u16(hhea, 0x10000 - 200); u16(hhea, 0); u16(hhea, 600);
  u16(hhea, 0); u16(hhea, 0); u16(hhea, 550); u16(hhea, 1); u16(hhea, 0); u16(hhea, 0);
  for (int i = 0; i < 4; ++i) u16(hhea, 0);
  u16(hhea, 0); u16(hhea, 2);

  u32(maxp, 0x00010000); u16(maxp, 2); u16(maxp, 8); u16(maxp, 2);
  for (int i = 0; i < 10; ++i) u16(maxp, i == 2 ? 2 : 0);

  u16(hmtx, 600); u16(hmtx, 0); u16(hmtx, 600); u16(hmtx, 50);

  u16(cmap, 0); u16(cmap, 1); u16(cmap, 3); u16(cmap, 1); u32(cmap, 12);
  // Format 4: one segment 0x20..0x7E whose glyph array maps every code to glyph 1.
  u16(cmap, 4); u16(cmap, 32 + 95 * 2); u16(cmap, 0); u16(cmap, 4); u16(cmap, 4); u16(cmap, 1); u16(cmap, 0);
  u16(cmap, 0x7E); u16(cmap, 0xFFFF); u16(cmap, 0);
  u16(cmap, 0x20); u16(cmap, 0xFFFF);
  u16(cmap, 0); u16(cmap, 1);
  u16(cmap, 4); u16(cmap, 0);
  for (int i = 0; i < 95; ++i) u16(cmap, 1);

  u16(glyf, 2); u16(glyf, 50); u16(glyf, 0); u16(glyf, 550); u16(glyf, 700);
  u16(glyf, 3); u16(glyf, 7); u16(glyf, 0);
  for (int i = 0; i < 8; ++i) glyf.push_back(0x01);
  for (int dx : {50, 0, 500, 0, -400, 300, 0, -300}) u16(glyf, static_cast<uint32_t>(dx) & 0xFFFF);
  for (int dy : {0, 700, 0, -700, 100, 0, 500, 0}) u16(glyf, static_cast<uint32_t>(dy) & 0xFFFF);
  u16(loca, 0); u16(loca, 0); u16(loca, static_cast<uint32_t>(glyf.size() / 2));

  const std::vector<std::pair<const char*, Bytes*>> tables = {
      {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
      {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}};
  Bytes font;
  u32(font, 0x00010000); u16(font, static_cast<uint32_t>(tables.size())); u16(font, 64); u16(font, 2); u16(font, 48);
  uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables.size());
  for (const auto& [tag, data] : tables) {
    font.insert(font.end(), tag, tag + 4);
    u32(font, 0);
    u32(font, offset);
    u32(font, static_cast<uint32_t>(data->size()));
    offset += (static_cast<uint32_t>(data->size()) + 3) & ~3u;
  }
  for (const auto& [tag, data] : tables) {
    font.insert(font.end(), data->begin(), data->end());
    while (font.size() % 4) font.push_back(0);
  }
  return font;
}

}  // namespace capyra::fuzz
