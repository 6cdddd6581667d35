// TCapyraMainForm, its settings part: loading and saving the Settings page and the window's
// placement, the start-up entry, the ink colour list and the switch that reveals it.
#include <QColorDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <cstdlib>

#include "app/CapyraMainForm.h"
#include "app/InkColorList.h"
#include "app/SettingsProblemNotice.h"
#include "platform/PlatformChoice.h"
#include "util/AutostartEntry.h"
#include "util/InkColor.h"
#include "util/KeyBindingText.h"
#include "util/RegistryStore.h"
#include "util/SettingsFileAccess.h"
#include "util/SettingsPersistence.h"

namespace capyra {

namespace {

// The form whose settings still have to be written. When the X server goes away at the end
// of a session the toolkit ends the process with exit() and no destructor runs; an exit
// handler writes the settings then.
TCapyraMainForm* g_unsavedForm = nullptr;

void SaveAtExit() {
  if (g_unsavedForm) g_unsavedForm->PersistSettings(true);
  g_unsavedForm = nullptr;
}

// Whether a window at Rect would show enough of itself on one of the screens to be grabbed.
bool ReachableOnScreen(const QRect& rect) {
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect common = s->availableGeometry().intersected(rect);
    if (common.width() >= 40 && common.height() >= 20) return true;
  }
  return false;
}

// How a key binding names this program: "capyra" when that finds this very program on the
// PATH, else its full path.
std::string ProgramCommand() {
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  const QString found = QStandardPaths::findExecutable(QStringLiteral("capyra"));
  if (!found.isEmpty() && QFileInfo(found).canonicalFilePath() == self) return "capyra";
  return self.toStdString();
}

}  // namespace

void TCapyraMainForm::ShowKeyBindingsInstead() {
  const bool wayland = ChoosePlatformFromEnvironment().Platform == TDesktopPlatform::Wayland;
  // The key choice stays, hidden, so that its setting is kept for an X11 session.
  for (QWidget* w : {static_cast<QWidget*>(HKLabel), static_cast<QWidget*>(CapHotKeySel),
                     static_cast<QWidget*>(CapCustomHotKey), static_cast<QWidget*>(HotKeyStateLabel)}) {
    w->setVisible(!wayland);
  }
  KeyBindingLabel->setVisible(wayland);
  if (!wayland) return;
  KeyBindingLabel->setText(QString::fromStdString(WaylandKeyBindingText(ProgramCommand())));
  KeyBindingLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);  // to be copied into the configuration
}

void TCapyraMainForm::ConnectSettings() {
  connect(StartupBox, &QCheckBox::clicked, this, [this] { StartupBoxClick(); });
  connect(InkColorSel, &QComboBox::activated, this, [this] { InkColorSelChange(); });
  connect(TitleEdit, &QLineEdit::textChanged, this, [this] { TitleEditChange(); });
  // The session manager asks before the session ends; the settings are safe from then on.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
    if (g_unsavedForm == this) PersistSettings(true);
  });
}

void TCapyraMainForm::SettingsDone() {
  PersistSettings(true);
  if (g_unsavedForm == this) g_unsavedForm = nullptr;
}

// "Left" and "Top" are where the window's contents are on the screen. The frame around them
// is the window manager's, and it is not known before the window is first shown, so this is
// the one position that is put back exactly at the next start.
TWindowPlacement TCapyraMainForm::CurrentPlacement() const {
  TWindowPlacement p;
  p.State = isMaximized() ? kWindowStateMaximized : kWindowStateNormal;
  const QRect r = isMaximized() ? normalGeometry() : geometry();
  p.Left = r.left();
  p.Top = r.top();
  p.Width = width();
  p.Height = height();
  p.Visible = isVisible();
  return p;
}

void TCapyraMainForm::ApplyPlacement(const TWindowPlacement& p) {
  QSize size = this->size();
  if (p.Width != width() || p.Height != height()) size = QSize(p.Width, p.Height).expandedTo(QSize(1, 1));
  // A position on a monitor that is no longer there would put the window out of reach;
  // the window manager places it then, as on the first run.
  if (p.PositionStored && ReachableOnScreen(QRect(QPoint(p.Left, p.Top), size))) {
    setGeometry(QRect(QPoint(p.Left, p.Top), size));
  } else if (size != this->size()) {
    resize(size);
  }
  if (p.State == kWindowStateMaximized) {
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
  }
  if (p.Visible && !isVisible()) {
    // Once the start-up has finished and the page is fitted.
    QMetaObject::invokeMethod(
        this,
        [this] {
          SheetSelectChange();
          show();
        },
        Qt::QueuedConnection);
  }
}

TSettingsValues TCapyraMainForm::SettingsFromControls() const {
  TSettingsValues v;
  v.CapCustomHotKey = CapCustomHotKey->ShortCut();
  v.CapHotKeySel = CapHotKeySel->currentIndex();
  v.AfterCaptureSel = AfterCaptureSel->currentIndex();
  v.FormatSel = FormatSel->currentIndex();
  v.EditFormatSel = EditFormatSel->currentIndex();
  v.JPGQSel = JPGQSel->value();
  v.ScalingSel = ScalingSel->value();
  v.InkColor = InkColor;
  v.InkBoxVisible = !InkBox->isHidden();  // isVisible() is false while the window is hidden
  v.AlwaysCBBox = AlwaysCBBox->isChecked();
  v.PurgeAfterOpBox = PurgeAfterOpBox->isChecked();
  v.CapCursorBox = CapCursorBox->isChecked();
  v.AutoTitleBox = AutoTitleBox->isChecked();
  v.TransPNGBox = TransPNGBox->isChecked();
  return v;
}

void TCapyraMainForm::SettingsToControls(const TSettingsValues& v) {
  // The hot keys are registered once loading is done, not for every control set here.
  const QSignalBlocker b1(CapHotKeySel), b2(CapCustomHotKey), b3(ScalingSel), b4(JPGQSel);
  CapCustomHotKey->SetShortCut(static_cast<uint16_t>(v.CapCustomHotKey));
  CapHotKeySel->setCurrentIndex(v.CapHotKeySel);
  AfterCaptureSel->setCurrentIndex(v.AfterCaptureSel);
  FormatSel->setCurrentIndex(v.FormatSel);
  EditFormatSel->setCurrentIndex(v.EditFormatSel);
  JPGQSel->setValue(v.JPGQSel);
  ScalingSel->setValue(v.ScalingSel);
  InkColor = v.InkColor;
  SelectInkListColor(InkColorSel, InkColorToPlatformColor(InkColor), inkDefaultColor_);
  InkBox->setVisible(v.InkBoxVisible);
  AlwaysCBBox->setChecked(v.AlwaysCBBox);
  PurgeAfterOpBox->setChecked(v.PurgeAfterOpBox);
  CapCursorBox->setChecked(v.CapCursorBox);
  AutoTitleBox->setChecked(v.AutoTitleBox);
  TransPNGBox->setChecked(v.TransPNGBox);
  CapCustomHotKey->setEnabled(CustomHotKeyEnabled(CapHotKeySel->currentIndex()));
}

void TCapyraMainForm::PersistSettings(bool save) {
  const std::string path = RegistryFilePath();
  TRegistryStore store;
  store.LoadFile(path);  // saving keeps whatever else the file holds
  if (!save) {
    // The "Default" entry stands for the ink colour the program starts with.
    inkDefaultColor_ = InkColorToPlatformColor(InkColor);
    FillInkColorList(InkColorSel, inkDefaultColor_);
    TWindowPlacement placement = CurrentPlacement();
    TSettingsValues values = SettingsFromControls();
    LoadPersistedSettings(store, placement, values);  // a failed read keeps the rest as designed
    TellSettingsProblemOnce(SettingsFileProblem(path));
    ApplyPlacement(placement);
    SettingsToControls(values);
    // From now on the controls hold the settings to keep.
    static bool exitHandlerInstalled = false;
    if (!exitHandlerInstalled) exitHandlerInstalled = std::atexit(SaveAtExit) == 0;
    g_unsavedForm = this;
    return;
  }
  // A window never placed this session still has the toolkit's placeholder position;
  // writing it would pin the window there instead of letting the window manager choose.
  const unsigned what = HasPlacement() ? kPlaceLeftTop : 0;
  if (what == 0) {
    // Also a stored position that was out of reach is not kept.
    const std::string key = FormPlacementKey(kSettingsKey, kMainFormComponentName);
    store.DeleteValue(key, "Left");
    store.DeleteValue(key, "Top");
  }
  SavePersistedSettings(store, CurrentPlacement(), SettingsFromControls(), what);
  store.SaveFile(path);  // a failure was told at start-up (TellSettingsProblemOnce)
}

bool TCapyraMainForm::UpdateStartupEntry(TStartupOp op) {
  return capyra::UpdateStartupEntry(TAutostartEntry::ForThisProgram(), op);
}

void TCapyraMainForm::CheckStartupEntry() {
  const QSignalBlocker block(StartupBox);
  StartupBox->setChecked(CheckStartupEntryAtLaunch(TAutostartEntry::ForThisProgram()));
}

void TCapyraMainForm::StartupBoxClick() {
  const TAutostartEntry entry = TAutostartEntry::ForThisProgram();
  UpdateStartupEntry(StartupBox->isChecked() ? TStartupOp::Write : TStartupOp::Delete);
  // The box shows what is really there, also when the entry could not be written.
  const QSignalBlocker block(StartupBox);
  StartupBox->setChecked(entry.IsSet());
}

void TCapyraMainForm::InkColorSelChange() {
  const int index = InkColorSel->currentIndex();
  if (IsCustomColorChooser(InkColorSel, index)) {
    const QColor chosen = QColorDialog::getColor(
        QColor::fromRgb(static_cast<QRgb>(InkColor & 0xFFFFFF)), this, QStringLiteral("Ink color"));
    if (chosen.isValid()) InkColor = 0xFF000000u | (chosen.rgb() & 0xFFFFFFu);
    SelectInkListColor(InkColorSel, InkColorToPlatformColor(InkColor), inkDefaultColor_);
    return;
  }
  InkColor = InkColorFromListColor(InkListColorAt(InkColorSel, index), inkDefaultColor_);
}

void TCapyraMainForm::TitleEditChange() {
  if (!IsInkSwitchPhrase(TitleEdit->text().toUpper().toStdString())) return;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Success"),
                  QStringLiteral("See the settings tab to define the annotation ink color."), QMessageBox::Ok, this);
  box.exec();
  InkBox->setVisible(true);
  TitleEdit->clear();
  if (SheetSelect->currentIndex() == 1) SheetSelectChange();
}

}  // namespace capyra
