/*
 * Turns a text record into per-character placements inside the font's CharInfo vector. Prepare
 * decodes the UTF-16 text into codes, handling ampersand accelerators, surrogate pairs, in-text
 * colour and weight switches, and tab, carriage return and line-home characters. TLayouter then
 * places glyphs in thirds of a pixel and breaks lines according to the wrap and overflow flags.
 * Each line is finished with ellipses, stretching and alignment, and all lines are placed
 * vertically at the end. MeasureLaidOutText reads that same CharInfo vector, so it must follow
 * LayoutQuickText on the same font with no other layout in between.
 */
#include "text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "text/QuickFontCache.h"
#include "text/QuickFontGamma.h"

namespace capyra {

namespace {

enum class TCharKind : uint8_t { Glyph, NewLine, LineHome };

// One decoded character: its index in the text, the code after surrogate joining, and the
// underline, colour index and weight in force when it was read.
struct TPrepared {
  int32_t Index;
  uint32_t Code;
  TCharKind Kind;
  bool Underline;
  uint8_t ColorIndex;
  uint16_t Weight;
};

constexpr uint32_t kEmQuad = 0x2001;
constexpr uint32_t kSoftHyphen = 0xAD;

bool IsSpace(uint32_t code) { return code == 32; }

// Rounds toward negative infinity for positive b: FloorDiv(-3, 2) gives -((3 + 1) / 2) = -2, where
// plain division would give -1.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Alpha is clamped to 0..272 because it indexes T1. Colour and weight switches stay in force for
// every following character. A zero ends the text early.
std::vector<TPrepared> Prepare(const TQuickTextRecord& r) {
  const auto& t1 = GammaTables().T1;
  const int32_t alpha = std::clamp(r.Alpha, 0, 272);
  std::vector<TPrepared> out;
  out.reserve(r.Text.size());
  uint8_t color = 255;
  uint16_t weight = t1[alpha];
  bool underlineNext = false;
  const bool plainAmpersand = r.Flags & QT_PlainAmpersand;
  const size_t n = r.Text.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = r.Text[i];
    if (c == 0) break;
    const int32_t index = static_cast<int32_t>(i);
    // "&&" yields one literal '&' that is not underlined, and any pending underline is cleared.
    // "&x" marks x to be underlined. The glyph takes the index of the first '&'.
    if (c == '&' && !plainAmpersand) {
      if (i + 1 >= n || r.Text[i + 1] == 0) break;  // a final "&" is dropped
      if (r.Text[i + 1] == '&') {
        ++i;
        out.push_back({index, '&', TCharKind::Glyph, false, color, weight});
        underlineNext = false;
      } else {
        underlineNext = true;
      }
      continue;
    }
    // For example, D800 followed by DC00 joins to 0x10000. An unpaired low surrogate passes
    // through as a glyph code.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < n && r.Text[i + 1] >= 0xDC00 && r.Text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (r.Text[i + 1] - 0xDC00);
        ++i;
      } else {
        continue;  // an unpaired high surrogate is dropped
      }
    }
    // A low byte below 216 picks that entry of the colour cube; 216 to 255 returns to the text
    // colour (255).
    if (c >= 0xE400 && c <= 0xE4FF) {
      const uint32_t n8 = c & 0xFF;
      color = n8 < 216 ? static_cast<uint8_t>(n8) : 255;
      continue;
    }
    // Scales the call's own alpha, not the previous weight: at alpha 256, U+E57F gives 256 * 128
    // >> 8 = 128, so T1[128]; U+E5FF gives T1[256].
    if (c >= 0xE500 && c <= 0xE5FF) {
      const int32_t w = std::min(272, (alpha * static_cast<int32_t>((c & 0xFF) + 1)) >> 8);
      weight = t1[w];
      continue;
    }
    // Tab becomes an em quad glyph, and only CR (13) breaks a line. LF and every other code below
    // 32 are dropped, so a CR LF pair breaks once.
    TCharKind kind = TCharKind::Glyph;
    if (c == 9) c = kEmQuad;
    else if (c == 13) kind = TCharKind::NewLine;
    else if (c == 2) kind = TCharKind::LineHome;
    else if (c < 32) continue;
    out.push_back({index, c, kind, kind == TCharKind::Glyph && underlineNext, color, weight});
    if (kind == TCharKind::Glyph) underlineNext = false;
  }
  return out;
}

// X positions are in thirds of a pixel. out_ is the font's own CharInfo vector, so the result
// outlives the layouter. source_ runs parallel to out_ and holds SIZE_MAX for inserted dots and
// hyphens.
class TLayouter {
 public:
  TLayouter(TQuickInternalFont& font, const TQuickTextRecord& r) : font_(font), r_(r), out_(font.CharInfo()) {}

  TQuickTextLayout Run();

 private:
  struct TLine {
    size_t First, End;
    bool EndedByNewLine;
  };

  // RoundPixels snaps to whole pixels (multiples of 3) and RoundSubpixels to whole thirds: 7.4
  // becomes 6 or 7.
  double RoundPen(double x) const {
    switch (r_.Flags & QT_RoundMask) {
      case QT_RoundPixels: return std::nearbyint(x / 3) * 3;
      case QT_RoundSubpixels: return std::nearbyint(x);
      default: return x;
    }
  }
  // The character's right pen edge; a missing glyph adds no advance. LineWidth measures from the
  // line's own zero, before alignment shifts it.
  double EndOf(size_t i) const { return out_[i].X + (out_[i].Glyph ? out_[i].Glyph->Advance : 0); }
  double LineWidth(size_t first, size_t end) const { return end > first ? EndOf(end - 1) : 0; }
  // source_ records current_, so callers must set current_ to the prepared index before pushing a
  // text character.
  void Push(const TPrepared& p, TQuickGlyph* g, double x, int32_t index) {
    TDrawTextCharInfo ci;
    ci.Index = index;
    ci.Code = p.Code;
    ci.Glyph = g;
    ci.X = x;
    ci.Underline = p.Underline;
    ci.ColorIndex = p.ColorIndex;
    ci.Weight = p.Weight;
    out_.push_back(ci);
    source_.push_back(index == kInsertedChar ? SIZE_MAX : current_);
  }
  void PushInserted(uint32_t code, double x, const TPrepared& like) {
    TPrepared p = like;
    p.Code = code;
    p.Underline = false;
    Push(p, font_.GetGlyph(code, QG_Full), x, kInsertedChar);
  }
  void Truncate(size_t end) {
    out_.resize(end);
    source_.resize(end);
  }
  // Only U+0020 characters that came from the text are removed; inserted characters stop the scan.
  void DropTrailingSpaces(size_t first) {
    if (r_.Flags & QT_KeepLineEndSpaces) return;
    while (out_.size() > first && IsSpace(out_.back().Code) && out_.back().Index != kInsertedChar) Truncate(out_.size() - 1);
  }
  // Removes characters from the end until the line plus the two dots fits, then appends
  // them; false when not even the dots fit.
  bool AppendEndEllipsis(size_t first, double limit) {
    const double ew = font_.EllipsisWidth();
    while (out_.size() > first && LineWidth(first, out_.size()) + ew > limit) Truncate(out_.size() - 1);
    DropTrailingSpaces(first);
    // When the dots alone exceed the limit, the loop above has already removed every character of
    // the line.
    if (ew > limit) return false;
    // The dots copy the colour and weight of the last kept character, or of defaultLike_ on an
    // empty line, and are spaced one dot advance apart.
    const TPrepared like = out_.size() > first ? PreparedLike(out_.back()) : defaultLike_;
    const double x = LineWidth(first, out_.size());
    TQuickGlyph* dot = font_.GetGlyph('.', QG_Full);
    PushInserted('.', x, like);
    PushInserted('.', x + dot->Advance, like);
    return true;
  }
  bool InsertMiddleEllipsis(size_t first, double limit);
  TPrepared PreparedLike(const TDrawTextCharInfo& ci) const {
    return {kInsertedChar, ci.Code, TCharKind::Glyph, false, ci.ColorIndex, ci.Weight};
  }
  void FinishLine(TLine& line, bool cut, bool lastLine);

  TQuickInternalFont& font_;
  const TQuickTextRecord& r_;
  std::vector<TDrawTextCharInfo>& out_;
  std::vector<size_t> source_;  // prepared index of each laid-out character
  size_t current_ = 0;
  TPrepared defaultLike_{};
  double width_ = 0;  // 3 (X2 - X1)
  int32_t baseline_ = 0;
};

// Starts with the split in the middle and nothing removed. While the line is too wide it drops a
// character from whichever side is wider, the left on ties. For example, with 6 characters a and b
// start at 3, then a falls to 2 if the left side is wider. If the dots still do not fit once both
// sides are empty, the line is emptied and false is returned.
bool TLayouter::InsertMiddleEllipsis(size_t first, double limit) {
  const size_t n = out_.size() - first;
  const double ew = font_.EllipsisWidth();
  const double total = LineWidth(first, out_.size());
  size_t a = n / 2, b = n / 2;  // keep [0, a) and [b, n)
  auto leftWidth = [&] { return a ? EndOf(first + a - 1) : 0.0; };
  auto rightWidth = [&] { return b < n ? total - out_[first + b].X : 0.0; };
  while (leftWidth() + ew + rightWidth() > limit && (a > 0 || b < n)) {
    if (a > 0 && (leftWidth() >= rightWidth() || b >= n)) --a;
    else ++b;
  }
  if (leftWidth() + ew + rightWidth() > limit) {
    Truncate(first);
    return false;
  }
  const TPrepared like = n ? PreparedLike(out_[first + (a ? a - 1 : 0)]) : defaultLike_;
  std::vector<TDrawTextCharInfo> right(out_.begin() + static_cast<ptrdiff_t>(first + b), out_.end());
  std::vector<size_t> rightSource(source_.begin() + static_cast<ptrdiff_t>(first + b), source_.end());
  // Moves the kept right part so that its first character starts just after the dots.
  const double shift = right.empty() ? 0 : leftWidth() + ew - right.front().X;
  Truncate(first + a);
  const double x = leftWidth();
  TQuickGlyph* dot = font_.GetGlyph('.', QG_Full);
  PushInserted('.', x, like);
  PushInserted('.', x + dot->Advance, like);
  for (size_t i = 0; i < right.size(); ++i) {
    right[i].X += shift;
    out_.push_back(right[i]);
    source_.push_back(rightSource[i]);
  }
  return true;
}

// Trailing spaces go first. EndEllipsis acts only on a line wider than the box, and any overflow
// value above it means a middle ellipsis. The last-line modes add dots only to a line that was cut
// and is the last allowed. line.End is taken after these edits.
void TLayouter::FinishLine(TLine& line, bool cut, bool lastLine) {
  const uint32_t overflow = r_.Flags & QT_OverflowMask;
  DropTrailingSpaces(line.First);
  if (overflow == QT_EndEllipsis) {
    if (LineWidth(line.First, out_.size()) > width_ && !AppendEndEllipsis(line.First, width_)) Truncate(line.First);
  } else if (overflow > QT_EndEllipsis) {
    if (LineWidth(line.First, out_.size()) > width_) InsertMiddleEllipsis(line.First, width_);
  } else if (overflow && cut && lastLine) {
    if (!AppendEndEllipsis(line.First, width_)) Truncate(line.First);
  }
  line.End = out_.size();
  const size_t count = line.End - line.First;
  double lineWidth = LineWidth(line.First, line.End);

  const uint32_t stretch = r_.Flags & QT_StretchMask;
  // Stretching spreads the free width evenly over count - 1 gaps. It skips lines ended by a
  // newline unless the WithinLimit bit is set (HalfLimit has it), and it never runs in ellipsis
  // modes. For example, with width 300, line width 270 and 4 characters, g is 10; if the limit is
  // 8, ToLimit uses 8, HalfLimit 4 and WithinLimit 0. A negative g leaves the line alone.
  if (stretch && count > 1 && (!line.EndedByNewLine || (stretch & QT_StretchWithinLimit)) && overflow < QT_EndEllipsis) {
    double g = (width_ - lineWidth) / static_cast<double>(count - 1);
    const double limit = (r_.MaxXSpacing - r_.XSpacing) * font_.SpacingUnit();
    if (g > limit) g = stretch == QT_StretchToLimit ? limit : stretch == QT_StretchHalfLimit ? limit / 2 : 0;
    if (g > 0) {
      for (size_t i = 1; i < count; ++i) out_[line.First + i].X += g * static_cast<double>(i);
      lineWidth = LineWidth(line.First, line.End);
    }
  }
  // 3 * X1 converts the box's left edge into thirds. The free width can be negative, so a too-wide
  // line right-aligned or centred starts left of X1.
  double shift = 3 * r_.X1;
  const double free = width_ - lineWidth;
  switch (r_.Flags & QT_AlignMask) {
    case QT_AlignRight: shift += free; break;
    case QT_AlignCenter: shift += free / 2; break;
    default: break;
  }
  // A first glyph whose ink begins left of its pen (OriginX < 0) is pushed right so that its ink
  // starts at the line's left edge.
  if ((r_.Flags & QT_CompensateLeftBearing) && count > 0) {
    const TQuickGlyph* g = out_[line.First].Glyph;
    if (g && g->Mask.Width > 0 && g->Mask.OriginX < 0) shift -= g->Mask.OriginX;
  }
  for (size_t i = line.First; i < line.End; ++i) {
    out_[i].X += shift;
    out_[i].Baseline = baseline_;
  }
}

// Clears the shared vectors first, so an empty prepared text leaves CharInfo empty. Lines are laid
// out one after another, starting at pen 0 each time, then moved into the box by FinishLine.
TQuickTextLayout TLayouter::Run() {
  out_.clear();
  source_.clear();
  TQuickTextLayout result;
  const std::vector<TPrepared> prep = Prepare(r_);
  if (prep.empty()) return result;
  const auto& t1 = GammaTables().T1;
  // The style used for dots on a line with no characters: the text colour and the call's own
  // weight.
  defaultLike_ = {kInsertedChar, '.', TCharKind::Glyph, false, 255, t1[std::clamp(r_.Alpha, 0, 272)]};

  const TQuickFontMetrics m = font_.GetMetrics();
  const uint32_t flags = r_.Flags;
  const uint32_t overflow = flags & QT_OverflowMask;
  const uint32_t wrap = flags & QT_WrapMask;
  const bool ellipsisMode = overflow >= QT_EndEllipsis;
  width_ = 3 * (r_.X2 - r_.X1);
  // In ellipsis modes the limit is infinite, so lines never break on width; FinishLine shortens
  // them instead.
  const double limit = ellipsisMode ? std::numeric_limits<double>::infinity() : width_;
  const int32_t lineHeight = static_cast<int32_t>(std::lround(m.LineSpacing * r_.YSpacing));
  const uint32_t vert = flags & QT_VertMask;
  const int32_t y1 = static_cast<int32_t>(std::lround(r_.Y1));
  const int32_t y2 = static_cast<int32_t>(std::lround(r_.Y2));
  const int32_t firstBaseline = vert == QT_VertBaseline ? y1 : y1 + m.Ascent - 1;
  // A line is the last allowed when the following line's bottom would pass Y2. For example, with
  // y2 100, Ascent 12, TotalHeight 15 and lineHeight 16, lastAllowed is 80, so a line on baseline
  // 81 is last.
  const int32_t lastAllowed = y2 + m.Ascent - m.TotalHeight - lineHeight - 1;
  const double spacing = r_.XSpacing * font_.SpacingUnit();
  const bool kerning = !(flags & QT_NoKerning);
  const bool endsAtLastLine = overflow == QT_OverflowLastLine || overflow == QT_OverflowLastLineWord;

  std::vector<TLine> lines;
  baseline_ = firstBaseline;
  size_t pos = 0;
  while (pos < prep.size()) {
    TLine line{out_.size(), out_.size(), false};
    const bool lastLine = endsAtLastLine && baseline_ > lastAllowed;
    double pen = 0;
    TQuickGlyph* prev = nullptr;
    bool overflowed = false;
    size_t i = pos;
    for (; i < prep.size(); ++i) {
      const TPrepared& p = prep[i];
      if (p.Kind == TCharKind::NewLine) {
        line.EndedByNewLine = true;
        ++i;
        break;
      }
      // Returns the pen to the line start and stops kerning across the jump, so the characters
      // after it overprint the start of the line.
      if (p.Kind == TCharKind::LineHome) {
        pen = 0;
        prev = nullptr;
        continue;
      }
      TQuickGlyph* g = font_.GetGlyph(p.Code, QG_Full);
      double x = pen;
      if (prev && kerning) x += font_.KerningBetween(prev, g);
      x = RoundPen(x);
      // The break happens only when the line already holds a character, so a glyph wider than the
      // box is still placed and the loop always advances.
      if (x + g->Advance > limit && out_.size() > line.First) {
        overflowed = true;
        break;
      }
      current_ = i;
      Push(p, g, x, p.Index);
      pen = x + g->Advance + spacing;
      prev = g;
    }
    size_t next = i;
    if (overflowed) {
      // The cut goes just after the last space, not counting the first character. For example, "ab
      // cd" overflowing at d keeps "ab " (the space is dropped later) and the next line starts at
      // c. With no such space, the line breaks before the overflowing character.
      const bool wordCut = wrap == QT_WrapWords || (lastLine && overflow == QT_OverflowLastLineWord);
      if (wordCut) {
        size_t k = out_.size();
        for (size_t j = out_.size(); j > line.First + 1; --j) {
          if (IsSpace(out_[j - 1].Code)) {
            k = j;
            break;
          }
        }
        if (k < out_.size()) next = source_[k];
        Truncate(k);
      } else if (wrap == QT_WrapHyphenate && !lastLine) {
        const double hyphen = font_.HyphenAdvance();
        size_t k = line.First + 1;
        for (size_t j = out_.size(); j > line.First; --j) {
          if (EndOf(j - 1) + hyphen <= limit) {
            k = j;
            break;
          }
        }
        // When stretching, the nearest space before the cut is preferred if it ends past 97.5% of
        // the width, so a nearly full line breaks there instead of being hyphenated.
        if (flags & QT_StretchMask) {
          for (size_t s = k; s > line.First + 1; --s) {
            if (!IsSpace(out_[s - 1].Code)) continue;
            if (EndOf(s - 1) + hyphen > 0.975 * width_) k = s;
            break;
          }
        }
        if (k < out_.size()) next = source_[k];
        // No hyphen is added when the break touches a space, whether the character before it, the
        // one after it, or the next prepared character.
        const bool atSpace = IsSpace(out_[k - 1].Code) || (k < out_.size() && IsSpace(out_[k].Code)) ||
                             (k == out_.size() && next < prep.size() && IsSpace(prep[next].Code));
        Truncate(k);
        if (!atSpace) {
          current_ = SIZE_MAX;
          PushInserted(kSoftHyphen, EndOf(k - 1), PreparedLike(out_[k - 1]));
        }
      } else {
        // No wrapping: the rest of this line is not shown.
        while (next < prep.size() && prep[next].Kind != TCharKind::NewLine) ++next;
        if (next < prep.size()) {
          line.EndedByNewLine = true;
          ++next;
        }
      }
      if (wrap && !lastLine && next < prep.size() && IsSpace(prep[next].Code) && !(flags & QT_KeepLineEndSpaces)) {
        // The space a line was broken at does not start the next one.
        ++next;
      }
    }
    // A line counts as cut when text remains or when an unwrapped line lost its tail. The baseline
    // advances only when text remains, so baseline_ ends on the last line.
    const bool cut = next < prep.size() || (overflowed && !wrap);
    FinishLine(line, cut, lastLine);
    lines.push_back(line);
    pos = next;
    if (lastLine) break;
    if (pos < prep.size()) baseline_ += lineHeight;
  }

  // Vertical placement.
  const int32_t lastBaseline = baseline_;
  int32_t offset = 0;
  auto floorDiv2 = [](int32_t v) { return FloorDiv(v, 2); };
  switch (vert) {
    // Puts the last line's bottom on y2. For example, y2 100, Ascent 12, TotalHeight 15 and last
    // baseline 40 give an offset of 56, so the baseline moves to 96.
    case QT_VertBottom: offset = y2 + m.Ascent - m.TotalHeight - lastBaseline - 1; break;
    case QT_VertXHeight:
    case QT_VertXHeightEach:
      // Centres the x-height band of the block between Y1 and Y2. For example, one line with y1 0,
      // y2 20, Ascent 12 and XHeight 6 has baseline 11; the sum is 5, FloorDiv gives 2, the offset
      // is 1, and the baseline moves to 12.
      offset = floorDiv2(y2 - lastBaseline - (m.Ascent - 1) + static_cast<int32_t>(std::lround(m.XHeight)) + 1) - 1;
      break;
    case QT_VertCapHeight:
      offset = floorDiv2(y2 - lastBaseline - (m.Ascent - 1) + static_cast<int32_t>(std::lround(m.CapHeight))) - 1;
      break;
    default: break;
  }
  // Each glyph centred on the x-height band of its line.
  const double bandCentre = -(std::lround(m.XHeight) - 1) / 2.0;
  // In the per-glyph mode, the ink centre is moved onto the band centre. With XHeight 6 the band
  // centre is -2.5; a mask with OriginY -9 and Height 10 has its centre at -4.5, so it moves down
  // 2.
  for (auto& ci : out_) {
    ci.Baseline += offset;
    if (vert == QT_VertXHeightEach && ci.Glyph && ci.Glyph->Mask.Height > 0) {
      const double inkCentre = ci.Glyph->Mask.OriginY + (ci.Glyph->Mask.Height - 1) / 2.0;
      ci.Baseline += static_cast<int32_t>(std::lround(bandCentre - inkCentre));
    }
  }
  // PenLeft and PenRight are the widest pen extents over all non-empty lines, in thirds. Count
  // becomes 0 when every line is empty, which MeasureLaidOutText treats as nothing laid out.
  result.Count = out_.size();
  result.Lines = lines.size();
  result.FirstBaseline = firstBaseline + offset;
  result.LastBaseline = lastBaseline + offset;
  bool any = false;
  for (const TLine& l : lines) {
    if (l.End == l.First) continue;
    const double left = out_[l.First].X;
    const double right = EndOf(l.End - 1);
    result.PenLeft = any ? std::min(result.PenLeft, left) : left;
    result.PenRight = any ? std::max(result.PenRight, right) : right;
    any = true;
  }
  if (!any) result.Count = 0;
  return result;
}

}  // namespace

TQuickTextLayout LayoutQuickText(TQuickInternalFont& font, const TQuickTextRecord& record) {
  TLayouter layouter(font, record);
  return layouter.Run();
}

// Reads chars[0..Count) from the font's CharInfo, so it must run right after LayoutQuickText on
// the same font. Positions are filled even when no measuring bit is set, and they include inserted
// dots and hyphens.
void MeasureLaidOutText(TQuickInternalFont& font, TQuickTextRecord& record, const TQuickTextLayout& layout) {
  const auto& chars = font.CharInfo();
  if (record.Positions && (record.Flags & QT_CharPositions)) {
    record.Positions->clear();
    for (size_t i = 0; i < layout.Count; ++i) {
      const auto& ci = chars[i];
      const double adv = ci.Glyph ? ci.Glyph->Advance : 0;
      record.Positions->push_back({ci.X / 3, (ci.X + adv) / 3, ci.Baseline});
    }
  }
  record.Measured = false;
  const uint32_t mode = record.Flags & QT_MeasureMask;
  if (!mode || layout.Count == 0) return;
  // The bounds are the union of the glyph masks, with x rounded outward to whole pixels. Glyphs
  // with empty masks are skipped; if every glyph is empty, Measured stays false.
  if (mode == QT_MeasureInk) {
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    for (size_t i = 0; i < layout.Count; ++i) {
      const auto& ci = chars[i];
      if (!ci.Glyph || ci.Glyph->Mask.Width == 0) continue;
      const auto& mk = ci.Glyph->Mask;
      const double x0 = std::floor((ci.X + mk.OriginX) / 3);
      const double x1 = std::ceil((ci.X + mk.OriginX + mk.Width) / 3);
      const double y0 = ci.Baseline + mk.OriginY;
      const double y1 = y0 + mk.Height;
      l = any ? std::min(l, x0) : x0;
      t = any ? std::min(t, y0) : y0;
      r = any ? std::max(r, x1) : x1;
      b = any ? std::max(b, y1) : y1;
      any = true;
    }
    if (!any) return;
    record.Bounds[0] = l;
    record.Bounds[1] = t;
    record.Bounds[2] = r;
    record.Bounds[3] = b;
  } else {
    // The box spans from the first line's top (baseline - Ascent + 1) to the last line's bottom
    // (baseline + TotalHeight - Ascent + 1). For example, baseline 11 with Ascent 12 gives a top
    // of 0.
    const TQuickFontMetrics m = font.GetMetrics();
    record.Bounds[0] = layout.PenLeft / 3;
    record.Bounds[1] = layout.FirstBaseline - m.Ascent + 1;
    record.Bounds[2] = layout.PenRight / 3;
    record.Bounds[3] = layout.LastBaseline + (m.TotalHeight - m.Ascent) + 1;
  }
  record.Measured = true;
}

}  // namespace capyra
