#pragma once
// TCapyraMainForm: the main window (pages Capture, Settings and About), the owner of the
// tray icon with its menu, the delayed-capture timer and the three global hot keys.
// It is hidden most of the time; closing it only hides it.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <array>
#include <set>
#include <string>
#include <memory>

#include "app/HotKeyEdit.h"
#include "platform/QtQuickControlHost.h"
#include "ui/CommonQuickControls.h"
#include "ui/WPControl.h"
#include "util/AutostartEntry.h"
#include "util/CommandLine.h"
#include "util/SettingsPersistence.h"

namespace capyra {

class TXHotKeys;
class TCapturePage;
struct TComposedCapture;

class TCapyraMainForm : public QWidget {
  Q_OBJECT
 public:
  // What a hot key, or the command line through the running instance, asks for: a new
  // capture, or the open one finished.
  void CaptureRequested(TCaptureRequest request);
  // Whether the window has a position of its own: placed by the window manager at least
  // once or given one. Before that its position is the toolkit's placeholder (0, 0).
  bool HasPlacement() const { return testAttribute(Qt::WA_Moved) || everShown_ || isVisible(); }
  TCapyraMainForm();
  ~TCapyraMainForm() override;  // FormDestroy

  void RegisterHotKeys();
  void UnregisterHotKeys();
  // Save false: read the settings and the window's placement from the per-user store;
  // true: write them back.
  void PersistSettings(bool save);
  // Op 0 deletes the start-up entry, 1 writes it, 2 answers whether it is set.
  bool UpdateStartupEntry(TStartupOp op);
  void SheetSelectChange();
  // The current capture (app/CapturePage.cpp): whether one is held; taking a composed one
  // over, which applies the after-capture policy; dropping it.
  bool CaptureExists() const;
  void TakeCapture(TComposedCapture&& capture);
  void DiscardCapture();
  TCapturePage& CapturePage() { return *capturePage_; }

  // Pages and controls, named as the rest of the program refers to them.
  QTabWidget* SheetSelect;
  QWidget *CapSheet, *SettingsSheet, *AboutSheet;
  // Capture page.
  QLabel *Label1, *Label4;
  QLineEdit *TitleEdit, *CommentEdit;
  QPushButton *ToDesktopBtn, *SaveAsBtn, *EmailBtn, *EditBtn, *PrintBtn, *ToClipboardBtn, *DiscardBtn;
  // Settings page.
  QGroupBox *CapBox, *ImageBox, *InkBox;
  QLabel *HKLabel, *ACLabel, *FormatLabel, *Label2, *ScalingLabel, *JPGLabel, *Label6;
  QComboBox *CapHotKeySel, *AfterCaptureSel, *FormatSel, *EditFormatSel, *InkColorSel;
  THotKeyEdit* CapCustomHotKey;
  QLabel* HotKeyStateLabel;  // whether the chosen keys are the program's
  QLabel* KeyBindingLabel;   // on Wayland, in place of the key choice: what to bind
  QCheckBox *AlwaysCBBox, *CapCursorBox, *PurgeAfterOpBox, *StartupBox, *AutoTitleBox, *TransPNGBox;
  QScrollBar *ScalingSel, *JPGQSel;
  // About page.
  // The logo panel and the logo in it are the framework's controls, shown by a host widget.
  TWPControl LogoPanel;
  TQuickBmpList LogoBmpList;
  TQtQuickControlHost* LogoPanelHost;
  QLabel *FirstAboutLabel, *URLLabel, *Label5, *VersionLabel, *Label8, *Label7, *LastAboutLabel;
  QString VersionText;
  // Tray.
  QSystemTrayIcon* TrayIcon;
  QMenu* TrayMenu;
  QAction *CapMenu, *Capturescreenin30sec1, *DCapMenu, *SettingsMenu, *N1, *ExitMenu;
  QTimer* DCapTimer;
  std::array<uint32_t, 3> HotKeyIds{};

 protected:
  void closeEvent(QCloseEvent* e) override;  // FormClose
  void showEvent(QShowEvent* e) override;    // FormShow
  void hideEvent(QHideEvent* e) override;    // FormHide
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;  // the logo is a link too

 private:
  friend class TCapturePage;
  void BuildCapturePage();
  void BuildSettingsPage();
  // On Wayland no key can be taken: the key choice gives way to the commands to bind.
  void ShowKeyBindingsInstead();
  void BuildAboutPage();
  void BuildTray();
  QLabel* MakeLink(const QString& text, const QString& url, const char* name);

  void HotKeyPressed(uint32_t id);
  // The Settings page's word on the keys, and the user told once about a key taken.
  void ShowHotKeyState(bool any, const QStringList& taken);
  void TrayIconClick();
  void TrayIconDblClick();
  void TrayMenuPopup();
  void DCapMenuClick(QAction* item);
  void DCapTimerTimer();
  void SettingsMenuClick();
  void ExitMenuClick();
  void DisplayHotKeyChange();
  void JPGQSelChange();
  void BringToFront();

  // The settings part (CapyraMainForm_Settings.cpp).
  void ConnectSettings();
  void CheckStartupEntry();
  void SettingsDone();
  TWindowPlacement CurrentPlacement() const;
  void ApplyPlacement(const TWindowPlacement& placement);
  TSettingsValues SettingsFromControls() const;
  void SettingsToControls(const TSettingsValues& values);
  void StartupBoxClick();
  void InkColorSelChange();
  void TitleEditChange();

  std::unique_ptr<TXHotKeys> hotKeys_;
  std::set<std::string> keysToldTaken_;  // keys held by another program, told about once
  TCapturePage* capturePage_ = nullptr;  // a child object
  uint32_t inkDefaultColor_ = 0;  // what the "Default" ink entry stands for (platform form)
  bool everShown_ = false;        // placed by the window manager at least once
};

// Touch screen or pen present: then a double-click on the tray icon captures.
bool HasTouchInput();

}  // namespace capyra
