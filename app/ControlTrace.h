#pragma once
// With the trace on, the main window tells which control has the keyboard focus, which page
// is shown and each value a list, box or bar of the Settings page takes, so that a script
// driving the window by keys can see where it is instead of counting on a tab order.

class QTabWidget;
class QWidget;

namespace capyra {

void TraceControls(QTabWidget* pages, QWidget* settingsPage);

}  // namespace capyra
