/*
 * Tests the Qt print path by printing into PDF files, rasterising them with the external pdftoppm
 * tool and inspecting the pixels. TwoHalves and a four-colour bitmap give pictures whose colours
 * reveal their extent, orientation and mirroring, and Near compares colours loosely because
 * rasterising blurs edges. OrientationFor picks the page orientation, PrintImageFitted draws onto
 * a printer the caller has already set up, and PrintPictureFile opens a print dialog itself, which
 * one test cancels from a timer. Each test needs the offscreen application first and a temporary
 * folder for its files.
 */
#include "platform/QtPrinting.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "gfx/DIBmp.h"
#include "output/CaptureFile.h"
#include "output/ExportFormats.h"
#include "tests/platform/OffscreenApplication.h"
#include "tests/util/TempFolder.h"

namespace capyra {
namespace {

namespace fs = std::filesystem;

// Left half red, right half blue: shows the picture's extent and which way round it is.
QImage TwoHalves(int width, int height) {
  // Format_RGB32 is opaque, so every pixel is plain red or blue and none blends into the white
  // page.
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(0, 0, width / 2, height, Qt::red);
  // The right half is width - width / 2 wide so odd widths are covered: for 301 the halves are 150
  // and 151.
  p.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
  return image;
}

// Each channel must be within 39 of the wanted one, so a pixel counts as white only when all three
// channels are above 215; blurred edge pixels count as neither colour.
bool Near(QColor c, QColor want) {
  return std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
         std::abs(c.blue() - want.blue()) < 40;
}

struct PrintCase {
  const char* name;
  int width, height;
  bool landscape;
};

// Prints into a PDF file through the real print path and reads the page back as pixels.
TEST(Printing, PictureIsFittedCentredAndTheRightWayRound) {
  testing::EnsureOffscreenApplication();
  // system returns 0 only when the shell finds pdftoppm; without it the test stops here rather
  // than failing later on a missing PNG.
  ASSERT_EQ(std::system("command -v pdftoppm > /dev/null"), 0) << "pdftoppm (poppler-utils) is needed";
  const PrintCase cases[] = {
      {"wide", 300, 120, true},
      {"tall", 90, 200, false},
      {"square", 50, 50, false},
  };
  testing::TempFolder folder;
  for (const PrintCase& k : cases) {
    const QImage image = TwoHalves(k.width, k.height);
    // Only the wide picture should get a landscape page; the square one is portrait.
    EXPECT_EQ(OrientationFor(image) == QPageLayout::Landscape, k.landscape) << k.name;
    const std::string pdf = folder.Path(std::string(k.name) + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    // The orientation is set from the picture before printing, so the page shape checked below
    // follows from OrientationFor.
    printer.setPageOrientation(OrientationFor(image));
    ASSERT_TRUE(PrintImageFitted(printer, image)) << k.name;
    const std::string stem = folder.Path(k.name);
    // -r 30 renders at 30 dpi, keeping the pixel loop below small; -singlefile writes stem.png
    // with no page-number suffix, which is the name read next.
    ASSERT_EQ(std::system(("pdftoppm -r 30 -png -singlefile '" + pdf + "' '" + stem + "'").c_str()), 0) << k.name;
    const QImage page(QString::fromStdString(stem + ".png"));
    ASSERT_FALSE(page.isNull()) << k.name;
    EXPECT_EQ(page.width() > page.height(), k.landscape) << k.name;
    // Find the picture's extent on the page: every non-white pixel.
    QRect found;
    // found grows by union with each 1x1 rectangle; starting empty, it ends as the bounding box of
    // every non-white pixel.
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (!Near(page.pixelColor(x, y), Qt::white)) found |= QRect(x, y, 1, 1);
    ASSERT_FALSE(found.isEmpty()) << k.name;
    // Centred (within a few pixels of rounding and of the margins' own symmetry).
    EXPECT_NEAR(found.center().x(), page.width() / 2.0, 3) << k.name;
    EXPECT_NEAR(found.center().y(), page.height() / 2.0, 3) << k.name;
    // Fitted: it fills the page in one direction, up to the margins, and keeps its shape.
    const double fill = std::max(found.width() / double(page.width()), found.height() / double(page.height()));
    EXPECT_GT(fill, 0.8) << k.name;
    // The aspect ratios expected are 2.5 for wide, 0.45 for tall and 1 for square, each within
    // 0.08.
    EXPECT_NEAR(found.width() / double(found.height()), k.width / double(k.height), 0.08) << k.name;
    const int midY = found.center().y();
    // Sampling a quarter of the width in from each side lands mid-way into each half, away from
    // the blurred seam at the centre.
    EXPECT_TRUE(Near(page.pixelColor(found.left() + found.width() / 4, midY), Qt::red)) << k.name;
    EXPECT_TRUE(Near(page.pixelColor(found.right() - found.width() / 4, midY), Qt::blue)) << k.name;
  }
}

// The print work file is our own BMP: printed from that file the picture is upright and
// not mirrored (red top-left, green top-right, blue bottom-left, white-ish grey bottom-right).
TEST(Printing, TheWorkBitmapPrintsUprightAndUnmirrored) {
  testing::EnsureOffscreenApplication();
  ASSERT_EQ(std::system("command -v pdftoppm > /dev/null"), 0) << "pdftoppm (poppler-utils) is needed";
  testing::TempFolder folder;
  // 160x100 at 24 bits; y * 2 / Height is 0 for rows 0 to 49 and 1 for rows 50 to 99, and the
  // columns split at 80 the same way.
  TDIBmp flat(160, 100, 24);
  const QColor quadrant[2][2] = {{Qt::red, Qt::green}, {Qt::blue, QColor(128, 128, 128)}};
  for (int y = 0; y < flat.Height(); ++y)
    for (int x = 0; x < flat.Width(); ++x) {
      const QColor c = quadrant[y * 2 / flat.Height()][x * 2 / flat.Width()];
      // Three bytes a pixel, written blue, green, red, the byte order of a 24-bit BMP.
      uint8_t* p = flat.ScanLine(y) + x * 3;
      p[0] = static_cast<uint8_t>(c.blue());
      p[1] = static_cast<uint8_t>(c.green());
      p[2] = static_cast<uint8_t>(c.red());
    }
  std::string bytes;
  // The picture goes through the program's own encoder and file writer and is then loaded by Qt,
  // so the test covers how Qt reads the BMP the program writes.
  ASSERT_TRUE(EncodeCapture(flat, flat, TExportFormat::Bmp, TExportOptions{}, u"", bytes));
  const std::string bmp = folder.Path("work.bmp");
  ASSERT_TRUE(WriteCaptureFile(bmp, bytes));
  const QImage image(QString::fromStdString(bmp));
  ASSERT_FALSE(image.isNull());
  const std::string pdf = folder.Path("work.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  printer.setPageOrientation(OrientationFor(image));
  ASSERT_TRUE(PrintImageFitted(printer, image));
  ASSERT_EQ(std::system(("pdftoppm -r 30 -png -singlefile '" + pdf + "' '" + folder.Path("work") + "'").c_str()), 0);
  const QImage page(QString::fromStdString(folder.Path("work.png")));
  ASSERT_FALSE(page.isNull());
  // A 160x100 picture is wider than tall, so the page must be landscape.
  EXPECT_GT(page.width(), page.height());
  const QPoint c(page.width() / 2, page.height() / 2);
  // A sixth of the page from the centre in each direction lands inside each quadrant of a picture
  // that fills most of the page.
  const int dx = page.width() / 6, dy = page.height() / 6;
  EXPECT_TRUE(Near(page.pixelColor(c.x() - dx, c.y() - dy), Qt::red));
  EXPECT_TRUE(Near(page.pixelColor(c.x() + dx, c.y() - dy), Qt::green));
  EXPECT_TRUE(Near(page.pixelColor(c.x() - dx, c.y() + dy), Qt::blue));
  EXPECT_TRUE(Near(page.pixelColor(c.x() + dx, c.y() + dy), QColor(128, 128, 128)));
}

TEST(Printing, CancellingTheDialogPrintsNothing) {
  testing::EnsureOffscreenApplication();
  testing::TempFolder folder;
  const std::string png = folder.Path("shot.png");
  ASSERT_TRUE(TwoHalves(60, 40).save(QString::fromStdString(png)));
  bool dialogShown = false;
  // The dialog is cancelled as soon as it is up.
  std::function<void()> cancel = [&] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      dialogShown = true;
      // Calling the reject slot by name acts as pressing Cancel would.
      QMetaObject::invokeMethod(dialog, "reject");
    } else {
      QTimer::singleShot(10, cancel);
    }
  };
  // The zero-delay timer can only fire once PrintPictureFile runs an event loop, that is, once it
  // is showing the dialog.
  QTimer::singleShot(0, cancel);
  EXPECT_FALSE(PrintPictureFile(png, nullptr));
  // dialogShown proves the false result came from cancelling rather than from failing to load the
  // PNG.
  EXPECT_TRUE(dialogShown);
}

TEST(Printing, NothingToPrintIsRefused) {
  testing::EnsureOffscreenApplication();
  testing::TempFolder folder;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(folder.Path("empty.pdf")));
  // A null QImage must be refused before anything is drawn.
  EXPECT_FALSE(PrintImageFitted(printer, QImage()));
  // No timer closes a dialog here, so a missing file has to be refused before any dialog is shown.
  EXPECT_FALSE(PrintPictureFile(folder.Path("missing.bmp"), nullptr));
}

}  // namespace
}  // namespace capyra
