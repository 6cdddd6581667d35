#include "app/SettingsProblemNotice.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/CapyraMainForm.h"
#include "app/ProgramGlobals.h"
#include "output/CaptureOutput.h"

namespace capyra {

namespace {

bool g_told = false;

void ShowWhenNoOverlay(const QString& text) {
  // The overlay holds the keyboard and covers every window; the box waits for it to close.
  if (InputForm) {
    QTimer::singleShot(250, qApp, [text] { ShowWhenNoOverlay(text); });
    return;
  }
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kErrorCaption), text, QMessageBox::Ok,
                  MainForm && MainForm->isVisible() ? MainForm : nullptr);
  box.exec();
}

}  // namespace

void TellSettingsProblemOnce(const std::string& problem) {
  if (problem.empty() || g_told) return;
  g_told = true;
  const QString text = QString::fromStdString(problem + " The program uses its default settings where it could not read them.");
  // From the event loop: the start-up goes on meanwhile (hot keys, tray).
  QTimer::singleShot(0, qApp, [text] { ShowWhenNoOverlay(text); });
}

}  // namespace capyra
