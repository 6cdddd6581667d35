#pragma once
// One Qt application on the offscreen platform for the whole test program: widgets and
// painters need it, and Qt allows only one per process.
#include <QApplication>

namespace capyra::testing {

inline void EnsureOffscreenApplication() {
  if (qApp) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "capyra_tests_platform";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the test program
}

}  // namespace capyra::testing
