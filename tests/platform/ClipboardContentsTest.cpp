#include "platform/wayland/ClipboardContents.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gfx/files/PngFile.h"

namespace capyra {
namespace {

void Paint(TDIB& flat) {
  flat.CreateSize(40, 30, 24, true);
  for (int32_t y = 0; y < flat.Height(); ++y)
    for (int32_t x = 0; x < flat.Width() * 3; ++x) flat.ScanLine(y)[x] = static_cast<uint8_t>(x * 7 + y * 13);
}

// Every name a text reader may ask by gives the same UTF-8 bytes; other names nothing.
TEST(ClipboardContents, TextUnderEveryTextNameAndNoOther) {
  const std::string sample = "#D80000\n#00FF7F é";
  const TClipboardContents c = TextContents(sample);
  EXPECT_EQ(c.MimeTypes, (std::vector<std::string>{"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT",
                                                    "STRING"}));
  for (const std::string& type : c.MimeTypes) {
    const auto bytes = c.Bytes(type);
    ASSERT_NE(bytes, nullptr) << type;
    EXPECT_EQ(*bytes, sample) << type;
  }
  for (const char* other : {"image/png", "text/html", ""}) EXPECT_EQ(c.Bytes(other), nullptr) << other;
}

// The picture as PNG (the very pixels) and as a bitmap file; the pixels are shared until
// the PNG is made, then let go; later readers get the same PNG bytes.
TEST(ClipboardContents, PictureAsPngAndBmpMadeOnce) {
  TDIB flat;
  Paint(flat);
  const TClipboardContents c = PictureContents(flat);
  EXPECT_EQ(c.MimeTypes, (std::vector<std::string>{"image/png", "image/bmp"}));
  EXPECT_EQ(flat.Image()->UseCount(), 2) << "the pixels are shared, not copied";
  const auto png = c.Bytes("image/png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(flat.Image()->UseCount(), 1) << "the pixels were not let go";
  TDIB read;
  ASSERT_TRUE(ReadPng(read, reinterpret_cast<const uint8_t*>(png->data()), png->size()));
  ASSERT_EQ(read.Width(), flat.Width());
  ASSERT_EQ(read.Height(), flat.Height());
  ASSERT_EQ(read.BitCount(), 24);
  for (int32_t y = 0; y < flat.Height(); ++y)
    EXPECT_EQ(std::memcmp(read.ScanLine(y), flat.ScanLine(y), static_cast<size_t>(flat.Width()) * 3), 0) << y;
  EXPECT_EQ(c.Bytes("image/png"), png) << "the PNG is made once";
  const auto bmp = c.Bytes("image/bmp");
  ASSERT_NE(bmp, nullptr);
  ASSERT_GT(bmp->size(), 54u);
  EXPECT_EQ(bmp->substr(0, 2), "BM");
  EXPECT_EQ(c.Bytes("text/plain"), nullptr);
}

}  // namespace
}  // namespace capyra
