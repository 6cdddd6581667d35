/*
 * Reads a picture file, lets the user pick a printer in the print dialog with the page already
 * turned to the picture's shape, then scales the picture into the printable area and centres it on
 * a single page.
 */
#include "platform/QtPrinting.h"

#include <QPainter>
#include <QPrintDialog>

namespace capyra {

// A square picture, whose width equals its height, counts as portrait.
QPageLayout::Orientation OrientationFor(const QImage& image) {
  return image.width() > image.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

bool PrintImageFitted(QPrinter& printer, const QImage& image) {
  if (image.isNull()) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  // The painter's origin is the printable area's corner.
  const QSize fitted = image.size().scaled(area.size(), Qt::KeepAspectRatio);
  // For example, a 400×200 picture in a 1000×800 area scales to 1000×500, the largest size that
  // keeps 2:1 and fits, and is placed at (0, 150).
  const QRect target(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2), fitted);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image);
  // The result of end() tells whether the page was finished.
  return painter.end();
}

bool PrintPictureFile(const std::string& path, QWidget* parent) {
  const QImage image(QString::fromStdString(path));
  if (image.isNull()) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(OrientationFor(image));
  printer.setDocName(QString::fromStdString(path).section(QLatin1Char('/'), -1));
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  return PrintImageFitted(printer, image);
}

}  // namespace capyra
