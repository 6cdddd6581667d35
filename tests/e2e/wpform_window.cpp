// A framework form in a real window, for desktop tests: a 200 x 100 client area in
// 0x336699 inside a drawn frame of 4 pixels, client limits 100 x 60 to 400 x 300, sizing in
// steps of 10, screen snapping on, client placed at (100, 100). It prints the frame's two
// bevel colours ("bevel R G B R G B", light then dark) and, with "--modal", shows the form
// modally and prints "modal result N" when the loop ends.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "platform/QtDisplayMetrics.h"
#include "platform/QtWPFormWindow.h"
#include "ui/WallPaper.h"

namespace {

void PrintRgb(uint32_t c) { std::printf(" %u %u %u", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    std::fprintf(stderr, "needs the xcb platform on an X display\n");
    return 2;
  }
  const bool modal = argc > 1 && std::strcmp(argv[1], "--modal") == 0;
  // Positions are kept reachable within the work areas of all screens.
  capyra::ConfigureDesktopWorkAreaFromScreens();

  capyra::TWPForm form;
  form.Color = 0xFF336699;
  form.SetWindowBorder(capyra::TRect{4, 4, 4, 4});
  form.SetMinMax(capyra::TRect{100, 60, 400, 300});
  form.SizingSnap = capyra::TPoint{10, 10};
  form.SetBounds(capyra::TRect{100, 100, 300, 200});
  capyra::TQtWPFormWindow window(form);
  window.setWindowTitle(QStringLiteral("Form test window"));

  std::printf("bevel");
  PrintRgb(capyra::BevelLight(form.Color));
  PrintRgb(capyra::BevelDark(form.Color));
  std::printf("\n");
  std::fflush(stdout);
  if (modal) {
    std::printf("modal result %d\n", window.ShowModal());
    return 0;
  }
  window.show();
  return app.exec();
}
