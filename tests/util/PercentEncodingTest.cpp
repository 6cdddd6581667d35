#include "util/PercentEncoding.h"

#include <gtest/gtest.h>

namespace capyra {
namespace {

struct EncodeCase {
  const char* bytes;
  const char* keep;
  const char* encoded;
};

TEST(PercentEncoding, UnreservedAndKeptBytesStayEverythingElseIsEncoded) {
  const EncodeCase cases[] = {
      {"", "", ""},
      {"AZaz09-._~", "", "AZaz09-._~"},
      {"a b", "", "a%20b"},
      {"/home/u/My shot.png", "/", "/home/u/My%20shot.png"},
      {"/home/u", "", "%2Fhome%2Fu"},
      {"100%", "", "100%25"},
      {"?&=#+", "", "%3F%26%3D%23%2B"},
      {"\\n", "", "%5Cn"},
      {"\xC3\xA9", "", "%C3%A9"},  // e acute in UTF-8: each byte on its own, upper-case hex
      {"\x01\x7F\xFF", "", "%01%7F%FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.bytes, c.keep), c.encoded) << c.bytes;
}

}  // namespace
}  // namespace capyra
