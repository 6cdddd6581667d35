#include "gfx/DIBmp.h"

#include <algorithm>
#include <cstring>

#include "gfx/BitCountConversion.h"
#include "gfx/PixelAccessors.h"

namespace capyra {

namespace {
TDIBCanvasFactory g_canvasFactory = nullptr;

// The format a new store of this bit count gets when it cannot keep the old one.
PixelFormatMasks StandardFormat(int32_t bitCount) { return bitCount == 16 ? Format555() : Format888(); }
}  // namespace

void SetDIBCanvasFactory(TDIBCanvasFactory factory) { g_canvasFactory = factory; }
TDIBCanvasFactory GetDIBCanvasFactory() { return g_canvasFactory; }

TDIB::TDIB() : image_(TDIBSharedImage::Empty()) {
  RefreshCache();
}

TDIB::TDIB(int32_t width, int32_t height, int32_t bitCount, bool inMemory) : TDIB() {
  TDIB::CreateSize(width, height, bitCount, inMemory);
}

TDIB::~TDIB() {
  canvas_.reset();
}

void TDIB::ReplaceStore(TSharedImageRef store) {
  if (canvas_) canvas_->Unbind();
  image_ = std::move(store);
  RefreshCache();
  if (canvas_) canvas_->Bind(*this);
}

void TDIB::TakeStore(TSharedImageRef store) { ReplaceStore(std::move(store)); }

void TDIB::RefreshCache() {
  width_ = image_->Width();
  height_ = image_->Height();
  widthBytes_ = image_->WidthBytes();
  bitCount_ = image_->BitCount();
  pixelSize_ = bitCount_ / 8;
  format_ = image_->Format();
  const TPixelAccessors acc = PixelAccessorsFor(bitCount_);
  getPixel_ = acc.Get;
  setPixel_ = acc.Set;
  blendPixel_ = acc.Blend;
  bits_ = image_->Pixels() ? image_->Pixels() + static_cast<intptr_t>(originY_) * widthBytes_ +
                                 static_cast<intptr_t>(originX_) * pixelSize_
                           : nullptr;
  ResetClipRect();
}

void TDIB::CreateSize(int32_t width, int32_t height, int32_t bitCount, bool inMemory) {
  ReplaceStore(TDIBSharedImage::Create(width, height, bitCount, inMemory, StandardFormat(bitCount), nullptr));
  resolution_ = 0;
}

void TDIB::CreateCopy(const TDIB& source, bool copyPixels) {
  if (&source == this) return;
  if (copyPixels && source.Compressed()) {
    // Expands the run-length data into a private store of the same kind.
    ReplaceStore(source.image_->Copy(true));
    resolution_ = 0;
    return;
  }
  CreateSize(source.Width(), source.Height(), source.BitCount(), source.InMemory());
  image_->SetFormat(source.image_->Format());
  image_->SetPalette(source.image_->Palette());
  format_ = image_->Format();
  if (copyPixels && !source.Empty() && image_->ImageSize() == source.ImageSize()) {
    std::memcpy(PixelArray(), source.PixelArray(), static_cast<size_t>(source.ImageSize()));
  }
}

void TDIB::SetDimensions(int32_t width, int32_t height, int32_t bitCount) {
  if (width == width_ && height == height_ && bitCount == bitCount_) return;
  if (width <= 0 || height <= 0) {
    Clear();
    return;
  }
  const PixelFormatMasks format = bitCount == bitCount_ ? image_->Format() : StandardFormat(bitCount);
  ReplaceStore(TDIBSharedImage::Create(width, height, bitCount, image_->InMemory(), format, &image_->Palette()));
}

void TDIB::SetWidth(int32_t w) {
  if (w <= 0) return Clear();
  if (Empty()) return SetDimensions(w, std::max(height_, 1), 8);
  SetDimensions(w, height_, bitCount_);
}

void TDIB::SetHeight(int32_t h) {
  if (h <= 0) return Clear();
  if (Empty()) return SetDimensions(std::max(width_, 1), h, 8);
  SetDimensions(width_, h, bitCount_);
}

void TDIB::SetBitCount(int32_t n) {
  if (n <= 0) return Clear();
  if (Empty()) return SetDimensions(std::max(width_, 1), std::max(height_, 1), n);
  if (n == bitCount_) return;
  ConvertBitCount(n);
}

void TDIB::ConvertBitCount(int32_t n) {
  // Keep the old picture alive (expanded if it was compressed) while the new store is made.
  const TSharedImageRef old = image_->Compressed() ? image_->Copy(true) : image_;
  const bool narrowerIndex = n <= 8 && n < old->BitCount();
  const TDIBSharedImage::TPalette palette = narrowerIndex ? FixedPalette(n) : old->Palette();
  TSharedImageRef store = TDIBSharedImage::Create(width_, height_, n, image_->InMemory(), StandardFormat(n), &palette);
  ConvertPixels(*old, *store);
  ReplaceStore(std::move(store));
  Changed();
}

void TDIB::Clear() {
  ReplaceStore(TDIBSharedImage::Empty());
  Changed();
}

void TDIB::Assign(const TDIB* source) {
  if (!source) return Clear();
  if (source != this) {
    ReplaceStore(source->image_);
    resolution_ = source->resolution_;
    CopyPropertiesFrom(*source);
  }
  Changed();
}

TDIBCanvas* TDIB::Canvas() {
  if (!canvas_) {
    if (!g_canvasFactory) return nullptr;
    EnsureSurface();
    canvas_ = g_canvasFactory();
    if (canvas_) canvas_->Bind(*this);
  }
  return canvas_.get();
}

void TDIB::Unshare(bool inMemory) {
  if (image_->InMemory() == inMemory && !image_->IsShared() && !image_->Compressed()) return;
  if (image_ == TDIBSharedImage::Empty()) return;  // nothing to make private
  // The copy stays plain memory only when both the request and the old store are.
  ReplaceStore(image_->Copy(inMemory && image_->InMemory()));
}

void TDIB::EnsureSurface() {
  if (image_->InMemory() && image_ != TDIBSharedImage::Empty()) ReplaceStore(image_->Copy(false));
}

void TDIB::EnsureMemory() {
  if (!image_->InMemory()) ReplaceStore(image_->Copy(true));
}

void TDIB::SetColorTable(const TDIBSharedImage::TPalette& entries) {
  Unshare(true);
  if (image_ == TDIBSharedImage::Empty()) return;
  TDIBSharedImage::TPalette palette{};
  for (size_t i = 0; i < entries.size(); ++i) palette[i] = entries[i] & 0x00FFFFFFu;
  image_->SetPalette(palette);
}

bool TDIB::IntersectClipRect(const TRect& r) {
  clipRect_ = Intersect(r, clipRect_);
  return !clipRect_.IsEmpty();
}

bool TDIB::ClipToClip(TRect& r) const {
  r = Intersect(r, clipRect_);
  return !r.IsEmpty();
}

void TDIB::ResetClipRect() { clipRect_ = TRect{-originX_, -originY_, width_ - originX_, height_ - originY_}; }

void TDIB::MoveOrigin(int32_t dx, int32_t dy) {
  originX_ += dx;
  originY_ += dy;
  if (image_->Pixels()) {
    bits_ = image_->Pixels() + static_cast<intptr_t>(originY_) * widthBytes_ + static_cast<intptr_t>(originX_) * pixelSize_;
  }
  clipRect_ = Offset(clipRect_, -dx, -dy);
}

void TDIB::Changed() {
  if (OnChange) OnChange(*this);
}

TDIBmp::TDIBmp(int32_t width, int32_t height, int32_t bitCount, bool inMemory) {
  TDIBmp::CreateSize(width, height, bitCount, inMemory);
}

void TDIBmp::CreateSize(int32_t width, int32_t height, int32_t bitCount, bool inMemory) {
  TDIB::CreateSize(width, height, bitCount, inMemory);
  kvCount_ = 1;
}

void TDIBmp::Assign(const TDIB* source) {
  if (auto* strip = dynamic_cast<const TDIBmp*>(source); strip && strip != this) {
    kvCount_ = strip->kvCount_;
    drawMode_ = strip->drawMode_;
  }
  TDIB::Assign(source);
}

void TDIBmp::SetKVCount(int32_t n) {
  kvCount_ = n;
  Changed();
}

}  // namespace capyra
