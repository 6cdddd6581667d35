#include "platform/QtFileDrag.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "tests/platform/OffscreenApplication.h"

namespace capyra {
namespace {

struct RequestCase {
  const char* format;
  QByteArray answer;
};

TEST(LazyFileMimeData, TheFileIsWrittenAtTheFirstRequestOnly) {
  testing::EnsureOffscreenApplication();
  const std::string path = "/tmp/My Screen Captures/a #1.png";
  const QByteArray url = QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded();
  ASSERT_EQ(url, "file:///tmp/My%20Screen%20Captures/a%20%231.png");
  const RequestCase cases[] = {
      {"text/uri-list", url + "\r\n"},
      {"x-special/gnome-copied-files", "copy\n" + url},
      {"text/plain", QByteArray::fromStdString(path)},
  };
  for (const RequestCase& first : cases) {
    int writes = 0;
    TLazyFileMimeData data(path, [&writes] { ++writes; });
    // Asking what is offered is not asking for the data.
    EXPECT_TRUE(data.hasFormat(QString::fromLatin1(first.format)));
    EXPECT_FALSE(data.hasFormat(QStringLiteral("image/png")));
    EXPECT_EQ(data.formats().size(), 3);
    EXPECT_EQ(writes, 0) << first.format;
    EXPECT_EQ(data.data(QString::fromLatin1(first.format)), first.answer) << first.format;
    EXPECT_EQ(writes, 1) << first.format;
    for (const RequestCase& again : cases)
      EXPECT_EQ(data.data(QString::fromLatin1(again.format)), again.answer) << first.format << " then " << again.format;
    EXPECT_TRUE(data.data(QStringLiteral("image/png")).isEmpty());
    EXPECT_EQ(writes, 1) << first.format;
  }
}

}  // namespace
}  // namespace capyra
