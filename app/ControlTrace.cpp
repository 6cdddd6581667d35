#include "app/ControlTrace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTabWidget>
#include <string>

#include "platform/Trace.h"

namespace capyra {

namespace {

std::string NameOf(const QObject* o) {
  if (!o) return "none";
  return o->objectName().isEmpty() ? o->metaObject()->className() : o->objectName().toStdString();
}

void NoteValue(const QObject* control, int value) {
  TraceNote("setting", NameOf(control) + " " + std::to_string(value));
}

}  // namespace

void TraceControls(QTabWidget* pages, QWidget* settingsPage) {
  if (!TraceEnabled()) return;
  // Focus leaving the program altogether reads "none".
  QObject::connect(qApp, &QApplication::focusChanged, pages,
                   [](QWidget*, QWidget* now) { TraceNote("focus", NameOf(now)); });
  QObject::connect(pages, &QTabWidget::currentChanged, pages,
                   [pages] { TraceNote("page", NameOf(pages->currentWidget())); });
  for (QComboBox* list : settingsPage->findChildren<QComboBox*>())
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [list](int i) { NoteValue(list, i); });
  for (QCheckBox* box : settingsPage->findChildren<QCheckBox*>())
    QObject::connect(box, &QCheckBox::toggled, box, [box](bool on) { NoteValue(box, on ? 1 : 0); });
  for (QScrollBar* bar : settingsPage->findChildren<QScrollBar*>())
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [bar](int v) { NoteValue(bar, v); });
}

}  // namespace capyra
