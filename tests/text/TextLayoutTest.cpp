// Layout of text calls: accelerator marks, tabs and control characters, weights, ellipses,
// wrapping and hyphenation, stretching, alignment, vertical placement and measurement.
#include <cmath>
#include <string>

#include "tests/text/TextTestSupport.h"
#include "text/QuickFontCache.h"

namespace capyra::text_test {
namespace {

class TextLayoutTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    font = FontOn(kSans, 16);
  }
  // Lays Text out in the rectangle and returns the characters laid out.
  std::vector<TDrawTextCharInfo> Layout(std::u16string_view text, uint32_t flags, TQuickTextRect rect = {0, 0, 400, 100},
                                        int32_t alpha = 256) {
    // With no bitmap and QT_MeasureLayout the call only lays the text out, leaving the
    // per-character results in the font's cache; they are copied out so each case keeps its own.
    DrawQuickText(nullptr, *font, text, alpha, 0xFF000000, flags | QT_MeasureLayout, rect);
    const auto& info = font->Cached()->CharInfo();
    return std::vector<TDrawTextCharInfo>(info.begin(), info.end());
  }
  static std::u16string Codes(const std::vector<TDrawTextCharInfo>& chars) {
    std::u16string s;
    for (const auto& c : chars) s.push_back(static_cast<char16_t>(c.Code));
    return s;
  }
  // X and Advance count thirds of a pixel, as the comparisons with the rectangle's pixel edges
  // show, so dividing by 3 gives the pixel right edge of a character.
  static double RightOf(const TDrawTextCharInfo& c) { return (c.X + c.Glyph->Advance) / 3; }
  double Advance(uint32_t code) { return font->Cached()->GetGlyph(code, QG_Full)->Advance / 3; }

  std::unique_ptr<TQuickFont> font;
};

TEST_F(TextLayoutTest, AmpersandsMarkAccelerators) {
  struct Case {
    std::u16string text;
    uint32_t flags;
    std::u16string shown;
    std::u16string underlined;  // "1" where the character is underlined
  };
  // One ampersand underlines the next character and is dropped, two show one, and a trailing one
  // vanishes; so "&&&a" shows "&a" with only the a underlined. QT_PlainAmpersand shows every
  // ampersand as written.
  const Case cases[] = {
      {u"a&&b", 0, u"a&b", u"000"},
      {u"&ab", 0, u"ab", u"10"},
      {u"x&yz", 0, u"xyz", u"010"},
      {u"ab&", 0, u"ab", u"00"},
      {u"&&&a", 0, u"&a", u"01"},
      {u"a&&b", QT_PlainAmpersand, u"a&&b", u"0000"},
      {u"&ab&", QT_PlainAmpersand, u"&ab&", u"0000"},
  };
  for (const Case& c : cases) {
    const auto chars = Layout(c.text, c.flags);
    EXPECT_EQ(Codes(chars), c.shown);
    std::u16string marks;
    for (const auto& ch : chars) marks.push_back(ch.Underline ? u'1' : u'0');
    EXPECT_EQ(marks, c.underlined);
  }
}

TEST_F(TextLayoutTest, ControlCharactersTabsAndSurrogates) {
  struct Case {
    std::u16string text;
    std::u16string shown;
  };
  // A tab becomes the em quad U+2001, codes below 0x20 and a lone high surrogate are dropped, and
  // the private-use escapes leave no character. Codes keeps only the low 16 bits, so the emoji's
  // one entry reads as 0xF600.
  const Case cases[] = {
      {u"a\tb", u"a\u2001b"},
      {u"a\x01\x0A\x1F" u"b", u"ab"},
      {u"a\U0001F600b", std::u16string(u"a") + char16_t(0xF600) + u"b"},  // one code, low 16 bits shown
      {std::u16string(u"a") + char16_t(0xD800) + u"b", u"ab"},
      {u"a\uE402b\uE580c", u"abc"},
  };
  for (const Case& c : cases) {
    const auto chars = Layout(c.text, QT_NoKerning);
    EXPECT_EQ(Codes(chars), c.shown);
  }
  const auto pair = Layout(u"a\U0001F600b", 0);
  ASSERT_EQ(pair.size(), 3u);
  EXPECT_EQ(pair[1].Code, 0x1F600u);
  // After the escapes, the four characters left are a, b, c and d; each index below is one of
  // those letters.
  const auto escapes = Layout(u"a\uE402b\uE580c\uE4FFd", 0, {0, 0, 400, 100}, 256);
  ASSERT_EQ(escapes.size(), 4u);
  EXPECT_EQ(escapes[0].ColorIndex, 255);
  EXPECT_EQ(escapes[1].ColorIndex, 2);
  // At alpha 256 the scaled weight is (256 * 0x81) >> 8 = 129, looked up in the same gamma table
  // as the plain weight of a.
  EXPECT_EQ(escapes[2].Weight, GammaTables().T1[(256 * 0x81) >> 8]);
  EXPECT_EQ(escapes[3].ColorIndex, 255);
  EXPECT_EQ(escapes[0].Weight, GammaTables().T1[256]);
}

TEST_F(TextLayoutTest, TabAdvancesByTheEmQuadNotToAStop) {
  for (std::u16string prefix : {u"a", u"aaaa", u"WWWWWWW"}) {
    const auto chars = Layout(prefix + u"\tb", QT_NoKerning);
    const auto& tab = chars[prefix.size()];
    const auto& b = chars[prefix.size() + 1];
    // The gap from the tab to b is the em quad's advance whatever the prefix width, so no tab stop
    // is being reached.
    EXPECT_NEAR(b.X / 3 - tab.X / 3, Advance(0x2001), 1e-9);
    EXPECT_NEAR(tab.X / 3, RightOf(chars[prefix.size() - 1]), 1e-9);
  }
}

TEST_F(TextLayoutTest, LineHomeAndNewLine) {
  // \x02 sends the pen back to the start of the same line; \r starts a new line below it.
  const auto chars = Layout(u"ab\x02" u"c\rd", 0, {0, 0, 400, 100});
  ASSERT_EQ(Codes(chars), u"abcd");
  EXPECT_DOUBLE_EQ(chars[2].X, chars[0].X);  // back to the start of the line
  EXPECT_EQ(chars[2].Baseline, chars[0].Baseline);
  EXPECT_GT(chars[3].Baseline, chars[0].Baseline);
  EXPECT_DOUBLE_EQ(chars[3].X, chars[0].X);
}

TEST_F(TextLayoutTest, EndEllipsisEndsInTwoDots) {
  const TQuickTextRect rect{0, 0, 60, 40};
  const auto chars = Layout(u"A string much wider than the rectangle", QT_EndEllipsis, rect);
  ASSERT_GE(chars.size(), 3u);
  // The last two entries are inserted dots, marked by kInsertedChar instead of an index into the
  // text.
  EXPECT_EQ(chars[chars.size() - 1].Index, kInsertedChar);
  EXPECT_EQ(chars[chars.size() - 2].Index, kInsertedChar);
  EXPECT_EQ(chars.back().Code, u'.');
  EXPECT_LE(RightOf(chars.back()), 60 + 1e-9);
  EXPECT_EQ(chars.front().Code, u'A');
  // A string that fits is left alone.
  EXPECT_EQ(Codes(Layout(u"Short", QT_EndEllipsis, rect)), u"Short");
  // When not even the dots fit, nothing is laid out.
  EXPECT_TRUE(Layout(u"Wide text", QT_EndEllipsis, {0, 0, 1, 40}).empty());
}

TEST_F(TextLayoutTest, MiddleEllipsisKeepsBothEnds) {
  const TQuickTextRect rect{0, 0, 90, 40};
  // Keeping the first letter and the final g shows that the cut is taken from the middle.
  const auto chars = Layout(u"Beginning-of-a-long-file-name.png", QT_MiddleEllipsis, rect);
  ASSERT_GE(chars.size(), 4u);
  EXPECT_EQ(chars.front().Code, u'B');
  EXPECT_EQ(chars.back().Code, u'g');
  EXPECT_LE(RightOf(chars.back()), 90 + 1e-6);
  int dots = 0;
  for (const auto& c : chars) dots += c.Index == kInsertedChar;
  EXPECT_EQ(dots, 2);
}

TEST_F(TextLayoutTest, HyphenationCutsAtTheLastPlaceTheHyphenFits) {
  const double width = 70;
  const std::u16string word = u"Incomprehensibilities";
  const auto chars = Layout(word, QT_WrapHyphenate, {0, 0, width, 200});
  size_t hyphen = 0;
  while (hyphen < chars.size() && chars[hyphen].Code != 0xAD) ++hyphen;
  ASSERT_LT(hyphen, chars.size());
  EXPECT_EQ(chars[hyphen].Index, kInsertedChar);
  EXPECT_LE(RightOf(chars[hyphen]), width + 1e-9);
  // One more letter and the hyphen would not have fitted.
  const double nextLetter = Advance(word[hyphen]);
  EXPECT_GT(RightOf(chars[hyphen - 1]) + nextLetter + Advance(0xAD), width);
  EXPECT_GT(chars[hyphen + 1].Baseline, chars[hyphen].Baseline);
  std::u16string letters;
  for (const auto& c : chars) {
    if (c.Index != kInsertedChar) letters.push_back(static_cast<char16_t>(c.Code));
  }
  EXPECT_EQ(letters, word);
}

TEST_F(TextLayoutTest, WordWrapBreaksAfterSpaces) {
  const double width = 90;
  // The lines are found by grouping characters that share a baseline; a space where a line breaks
  // must not be laid out at either end.
  const auto chars = Layout(u"one two three four five six", QT_WrapWords, {0, 0, width, 300});
  std::u16string line;
  int32_t baseline = chars.front().Baseline;
  std::vector<std::u16string> lines;
  for (const auto& c : chars) {
    if (c.Baseline != baseline) {
      lines.push_back(line);
      line.clear();
      baseline = c.Baseline;
    }
    line.push_back(static_cast<char16_t>(c.Code));
    EXPECT_LE(RightOf(c), width + 1e-9);
  }
  lines.push_back(line);
  ASSERT_GE(lines.size(), 2u);
  for (const auto& l : lines) {
    EXPECT_NE(l.front(), u' ');
    EXPECT_NE(l.back(), u' ');
  }
}

TEST_F(TextLayoutTest, LastLineThatFitsEndsWithDots) {
  const TQuickFontMetrics m = font->Cached()->GetMetrics();
  // TotalHeight covers the first line and LineSpacing adds a second; the 2 spare pixels are too
  // few for a third.
  const double height = m.TotalHeight + m.LineSpacing + 2;  // room for two lines
  for (uint32_t overflow : {QT_OverflowLastLine, QT_OverflowLastLineWord}) {
    const auto chars = Layout(u"one two three four five six seven eight nine", QT_WrapWords | overflow, {0, 0, 80, height});
    ASSERT_GE(chars.size(), 3u);
    EXPECT_EQ(chars.back().Index, kInsertedChar);
    EXPECT_EQ(chars.back().Code, u'.');
    // Baseline plus the descent (TotalHeight - Ascent) must stay inside the rectangle for the
    // dots' line.
    EXPECT_LE(chars.back().Baseline + m.TotalHeight - m.Ascent, height);
    EXPECT_LE(RightOf(chars.back()), 80 + 1e-9);
  }
}

TEST_F(TextLayoutTest, StretchingFillsTheWidthUpToTheLimit) {
  font->SetMaxXSpacing(100);
  // With a limit of 100 units the gaps between a, b and c grow until the line reaches the right
  // edge at 200.
  const auto full = Layout(u"a b c", QT_StretchToLimit, {0, 0, 200, 40});
  EXPECT_NEAR(RightOf(full.back()), 200, 1e-6);
  font->SetMaxXSpacing(1);
  const auto limited = Layout(u"a b c", QT_StretchToLimit, {0, 0, 200, 40});
  const auto within = Layout(u"a b c", QT_StretchWithinLimit, {0, 0, 200, 40});
  const auto half = Layout(u"a b c", QT_StretchHalfLimit, {0, 0, 200, 40});
  const auto plain = Layout(u"a b c", 0, {0, 0, 200, 40});
  const double unit = font->Cached()->SpacingUnit() / 3;  // pixels per unit of spacing
  // "a b c" has five characters and so four gaps; ToLimit adds the full one unit to each (4
  // units), HalfLimit half as much (2 units).
  EXPECT_NEAR(RightOf(limited.back()) - RightOf(plain.back()), 4 * unit, 1e-6);
  EXPECT_NEAR(RightOf(half.back()) - RightOf(plain.back()), 2 * unit, 1e-6);
  // The test expects WithinLimit to leave the line as plain when one unit per gap cannot reach
  // 200.
  EXPECT_NEAR(RightOf(within.back()), RightOf(plain.back()), 1e-9);
}

TEST_F(TextLayoutTest, AlignmentShiftsLines) {
  const TQuickTextRect rect{10, 0, 210, 40};
  const auto left = Layout(u"Hello", QT_AlignLeft, rect);
  const auto right = Layout(u"Hello", QT_AlignRight, rect);
  const auto centre = Layout(u"Hello", QT_AlignCenter, rect);
  EXPECT_NEAR(left.front().X / 3, 10, 1e-9);
  EXPECT_NEAR(RightOf(right.back()), 210, 1e-9);
  // Centring gives equal room on both sides, measured from the left edge at 10 and the right edge
  // at 210.
  EXPECT_NEAR(centre.front().X / 3 - 10, 210 - RightOf(centre.back()), 1e-9);
}

TEST_F(TextLayoutTest, VerticalPlacement) {
  const TQuickFontMetrics m = font->Cached()->GetMetrics();
  const int32_t xh = static_cast<int32_t>(std::lround(m.XHeight));
  const int32_t ch = static_cast<int32_t>(std::lround(m.CapHeight));
  const double y1 = 20, y2 = 80;
  EXPECT_EQ(Layout(u"x", QT_VertBaseline, {0, y1, 100, y2}).front().Baseline, 20);
  // VertTop puts the top row of the ascent at y1, so the baseline is y1 + Ascent - 1.
  EXPECT_EQ(Layout(u"x", QT_VertTop, {0, y1, 100, y2}).front().Baseline, 20 + m.Ascent - 1);
  const int32_t bottom = Layout(u"x", QT_VertBottom, {0, y1, 100, y2}).front().Baseline;
  // VertBottom puts the last row of the descent on y2 - 1, here 79.
  EXPECT_EQ(bottom + (m.TotalHeight - m.Ascent), 79);
  // The band's middle sits in the middle of the rectangle, within a row.
  const int32_t bx = Layout(u"x", QT_VertXHeight, {0, y1, 100, y2}).front().Baseline;
  // The middle of the rows 20 to 79 is (20 + 80 - 1) / 2 = 49.5; the x-height band's middle lies
  // within one row of it.
  EXPECT_NEAR(bx - (xh - 1) / 2.0, (y1 + y2 - 1) / 2, 1.0);
  const int32_t bc = Layout(u"X", QT_VertCapHeight, {0, y1, 100, y2}).front().Baseline;
  EXPECT_NEAR(bc - (ch - 1) / 2.0, (y1 + y2 - 1) / 2, 1.0);
  // Each glyph centred on its own: a dash and a letter end up centred alike.
  const auto each = Layout(u"-x", QT_VertXHeightEach, {0, y1, 100, y2});
  for (const auto& c : each) {
    // Each glyph's ink middle is its baseline plus the mask's top offset plus half its height less
    // one row.
    const double centre = c.Baseline + c.Glyph->Mask.OriginY + (c.Glyph->Mask.Height - 1) / 2.0;
    EXPECT_NEAR(centre, (y1 + y2 - 1) / 2, 1.5);
  }
}

TEST_F(TextLayoutTest, MeasuringReturnsBitmapCoordinates) {
  font->SetYOffset(3);
  TQuickTextRect ink{10, 20, 300, 80};
  DrawQuickText(nullptr, *font, u"Hxg", 256, 0xFF000000, QT_MeasureInk | QT_VertBaseline, ink);
  // Y1 is the baseline row, moved down by YOffset for drawing and back for the result.
  EXPECT_EQ(ink.Y2, 20 + 1 + font->Cached()->GetGlyph('g', QG_Full)->Mask.OriginY +
                        font->Cached()->GetGlyph('g', QG_Full)->Mask.Height - 1);
  EXPECT_LT(ink.Y1, 20);
  EXPECT_GE(ink.X1, 10);
  TQuickTextRect empty{10, 20, 300, 80};
  DrawQuickText(nullptr, *font, u"", 256, 0xFF000000, QT_MeasureInk, empty);
  // Empty text measures as an empty rectangle at X1, Y1.
  EXPECT_EQ(empty.X2, 10);
  EXPECT_EQ(empty.Y2, 20);
}

TEST_F(TextLayoutTest, CharacterPositionsFollowTheLayout) {
  std::vector<TCharPosition> positions;
  TQuickTextRect rect{5, 0, 200, 40};
  // The measure flags write the laid-out extent back into rect, so rect.X2 afterwards is the right
  // edge of c.
  DrawQuickText(nullptr, *font, u"abc", 256, 0xFF000000, QT_MeasureLayout | QT_CharPositions, rect, &positions);
  ASSERT_EQ(positions.size(), 3u);
  EXPECT_NEAR(positions[0].Left, 5, 1e-9);
  EXPECT_NEAR(positions[2].Right, rect.X2, 1e-9);
  EXPECT_LE(positions[0].Right, positions[1].Left + 1e-9);
}

}  // namespace
}  // namespace capyra::text_test
