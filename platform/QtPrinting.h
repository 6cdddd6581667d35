#pragma once
// Printing a picture file through the system's print dialog: the picture fitted to the
// printable area, centred, on a page turned to suit its shape.
#include <QImage>
#include <QPrinter>
#include <string>

class QWidget;

namespace capyra {

// Landscape for a picture wider than tall, else portrait.
QPageLayout::Orientation OrientationFor(const QImage& image);

// Draws Image on one page of Printer (already set up), as large as the printable area
// allows without changing its proportions, centred. False when there is nothing to draw
// or the printer cannot be started.
bool PrintImageFitted(QPrinter& printer, const QImage& image);

// Reads Path, offers the print dialog with the page turned to suit the picture, and prints
// it when the dialog is accepted. False when the file cannot be read, the dialog is
// cancelled or printing fails; nothing is shown then.
bool PrintPictureFile(const std::string& path, QWidget* parent);

}  // namespace capyra
