#include "app/CapyraMainForm.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDevice>
#include <QMouseEvent>
#include <QShortcut>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <cstring>

#include "app/Artwork.h"
#include "app/CapturePage.h"
#include "app/ControlTrace.h"
#include "app/InputForm.h"
#include "app/ProgramGlobals.h"
#include "app/StartCapture.h"
#include "app/TrayCaptureDelay.h"
#include "gfx/ops/BmpLists.h"
#include "platform/Trace.h"
#include "platform/VirtualKeys.h"
#include "platform/XConnection.h"
#include "platform/XHotKeys.h"
#include "ui/HotKeyChoice.h"
#include "util/FileTools.h"
#include "util/Folders.h"
#include "util/SettingsModel.h"
#include "util/Version.h"

namespace capyra {

namespace {
const char* const kHotKeyAtomNames[3] = {"Capyra capture", "Capyra window capture", "Capyra zoom"};
// Where the About page's links lead.
const char* const kMakerUrl = "https://tindrel.example/";
const char* const kHelpUrl = "https://tindrel.example/capyra/help";
const char* const kArtistUrl = "https://tindrel.example/capyra/mascot";
const char* const kVectorLibraryUrl = "https://agg.sourceforge.net/antigrain.com/";
const char* const kSoundsUrl = "https://tindrel.example/capyra/sounds";

template <typename T>
T* Named(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QScrollBar* MakePercentBar(const char* name, int value) {
  auto* bar = Named(new QScrollBar(Qt::Horizontal), name);
  bar->setRange(kScrollMin, kScrollMax);
  bar->setSingleStep(kScrollStep);
  bar->setPageStep(kScrollStep);
  bar->setValue(value);
  return bar;
}

template <size_t N>
QComboBox* MakeList(const char* name, const std::array<const char*, N>& items, int index) {
  auto* list = Named(new QComboBox, name);
  for (const char* item : items) list->addItem(QString::fromUtf8(item));
  list->setCurrentIndex(index);
  return list;
}
}  // namespace

bool HasTouchInput() {
  for (const QInputDevice* d : QInputDevice::devices()) {
    const auto type = d->type();
    if (type == QInputDevice::DeviceType::TouchScreen || type == QInputDevice::DeviceType::Stylus ||
        type == QInputDevice::DeviceType::Airbrush) {
      return true;
    }
  }
  return false;
}

TCapyraMainForm::TCapyraMainForm() {
  setObjectName(QStringLiteral("CapyraMainForm"));
  setWindowTitle(QStringLiteral("Capyra"));
  setWindowIcon(ProgramIcon());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  SheetSelect = Named(new QTabWidget(this), "SheetSelect");
  outer->addWidget(SheetSelect);
  BuildCapturePage();
  BuildSettingsPage();
  BuildAboutPage();
  TraceControls(SheetSelect, SettingsSheet);
  connect(SheetSelect, &QTabWidget::currentChanged, this, [this] { SheetSelectChange(); });
  // Esc anywhere in the window hides it, whichever control has the focus.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setContext(Qt::WindowShortcut);
  connect(esc, &QShortcut::activated, this, &QWidget::close);

  BuildTray();
  TrayIcon->show();  // without a tray host the program runs without an icon
  capturePage_ = new TCapturePage(*this);

  xcb_connection_t* c = QtXcbConnection();
  for (int i = 0; i < 3; ++i) HotKeyIds[static_cast<size_t>(i)] = InternAtom(c, kHotKeyAtomNames[i]);
  TrayIcon->setToolTip(QStringLiteral("Capyra (empty)"));
  SheetSelect->setTabVisible(0, CaptureExists());

  ConnectSettings();
  PersistSettings(false);
  CheckStartupEntry();
  const std::string self = ProgramFile();
  ProgramFolder = ProgramDataFolder(self);
  VersionText = QString::fromStdString(GetVersionString(self, 3));
  VersionLabel->setText(QStringLiteral("Version ") + VersionText);

  // A Wayland compositor grants no global keys: its own key bindings run capyra --capture.
  if (c) {
    hotKeys_ = std::make_unique<TXHotKeys>(c, QtRootWindow(), [this](uint32_t id) {
      // Out of the native event filter first: a capture opens windows and grabs input.
      QMetaObject::invokeMethod(this, [this, id] { HotKeyPressed(id); }, Qt::QueuedConnection);
    });
    QAbstractEventDispatcher::instance()->installNativeEventFilter(hotKeys_.get());
  }
  RegisterHotKeys();
  JPGQSelChange();
  SheetSelect->setCurrentIndex(1);
}

TCapyraMainForm::~TCapyraMainForm() {
  delete LogoPanelHost;  // before the controls it shows
  SettingsDone();  // writes the settings back
  UnregisterHotKeys();
  if (auto* dispatcher = QAbstractEventDispatcher::instance(); dispatcher && hotKeys_) {
    dispatcher->removeNativeEventFilter(hotKeys_.get());
  }
  hotKeys_.reset();
}

void TCapyraMainForm::BuildCapturePage() {
  CapSheet = Named(new QWidget, "CapSheet");
  auto* grid = new QGridLayout(CapSheet);
  Label1 = Named(new QLabel(QStringLiteral("Title")), "Label1");
  Label4 = Named(new QLabel(QStringLiteral("Comment")), "Label4");
  TitleEdit = Named(new QLineEdit, "TitleEdit");
  CommentEdit = Named(new QLineEdit, "CommentEdit");
  TitleEdit->setMinimumWidth(320);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(TitleEdit, 0, 1);
  grid->addWidget(Label4, 1, 0);
  grid->addWidget(CommentEdit, 1, 1);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* caption, const char* name) {
    auto* b = Named(new QPushButton(QString::fromUtf8(caption)), name);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  ToDesktopBtn = button("To &desktop", "ToDesktopBtn");
  SaveAsBtn = button("&Save as...", "SaveAsBtn");
  EmailBtn = button("E&mail...", "EmailBtn");
  EditBtn = button("&Edit...", "EditBtn");
  PrintBtn = button("&Print...", "PrintBtn");
  ToClipboardBtn = button("To &clipboard", "ToClipboardBtn");
  DiscardBtn = button("Disca&rd", "DiscardBtn");
  SaveAsBtn->setDefault(true);
  grid->addLayout(buttons, 2, 0, 1, 2);
  SheetSelect->addTab(CapSheet, QStringLiteral("Capture"));
}

void TCapyraMainForm::BuildSettingsPage() {
  SettingsSheet = Named(new QWidget, "SettingsSheet");
  auto* columns = new QHBoxLayout(SettingsSheet);

  const TSettingsValues designed;  // what a first run shows
  CapBox = Named(new QGroupBox(QStringLiteral("Capture")), "CapBox");
  auto* cap = new QFormLayout(CapBox);
  HKLabel = Named(new QLabel(QStringLiteral("Hot key")), "HKLabel");
  CapHotKeySel = MakeList("CapHotKeySel", kHotKeyItems, designed.CapHotKeySel);
  CapCustomHotKey = Named(new THotKeyEdit, "CapCustomHotKey");
  CapCustomHotKey->SetShortCut(static_cast<uint16_t>(designed.CapCustomHotKey));
  CapCustomHotKey->setEnabled(CustomHotKeyEnabled(designed.CapHotKeySel));
  ACLabel = Named(new QLabel(QStringLiteral("After capture")), "ACLabel");
  AfterCaptureSel = MakeList("AfterCaptureSel", kAfterCaptureItems, designed.AfterCaptureSel);
  AlwaysCBBox = Named(new QCheckBox(QStringLiteral("Always copy to clipboard")), "AlwaysCBBox");
  CapCursorBox = Named(new QCheckBox(QStringLiteral("Capture mouse pointer")), "CapCursorBox");
  PurgeAfterOpBox = Named(new QCheckBox(QStringLiteral("Discard capture after operation")), "PurgeAfterOpBox");
  StartupBox = Named(new QCheckBox(QStringLiteral("Launch at startup")), "StartupBox");
  AutoTitleBox = Named(new QCheckBox(QStringLiteral("Auto title && comment")), "AutoTitleBox");
  AlwaysCBBox->setChecked(designed.AlwaysCBBox);
  CapCursorBox->setChecked(designed.CapCursorBox);
  PurgeAfterOpBox->setChecked(designed.PurgeAfterOpBox);
  // Designed checked: the check at start-up unchecks it (and deletes the entry) when the
  // entry is missing or belongs to another copy of the program.
  StartupBox->setChecked(true);
  AutoTitleBox->setChecked(designed.AutoTitleBox);
  HotKeyStateLabel = Named(new QLabel, "HotKeyStateLabel");
  HotKeyStateLabel->setWordWrap(true);
  cap->addRow(HKLabel, CapHotKeySel);
  cap->addRow(QString(), CapCustomHotKey);
  cap->addRow(QString(), HotKeyStateLabel);
  KeyBindingLabel = Named(new QLabel, "KeyBindingLabel");
  cap->addRow(KeyBindingLabel);
  ShowKeyBindingsInstead();
  cap->addRow(ACLabel, AfterCaptureSel);
  for (QCheckBox* box : {AlwaysCBBox, CapCursorBox, PurgeAfterOpBox, StartupBox, AutoTitleBox}) cap->addRow(box);
  columns->addWidget(CapBox, 0, Qt::AlignTop);

  ImageBox = Named(new QGroupBox(QStringLiteral("Target image")), "ImageBox");
  auto* img = new QFormLayout(ImageBox);
  FormatLabel = Named(new QLabel(QStringLiteral("Format")), "FormatLabel");
  FormatSel = MakeList("FormatSel", kFormatItems, designed.FormatSel);
  Label2 = Named(new QLabel(QStringLiteral("Edit format")), "Label2");
  EditFormatSel = MakeList("EditFormatSel", kFormatItems, designed.EditFormatSel);
  TransPNGBox = Named(new QCheckBox(QStringLiteral("Transparent PNG")), "TransPNGBox");
  TransPNGBox->setChecked(designed.TransPNGBox);
  ScalingLabel = Named(new QLabel, "ScalingLabel");
  ScalingSel = MakePercentBar("ScalingSel", designed.ScalingSel);
  JPGLabel = Named(new QLabel, "JPGLabel");
  JPGQSel = MakePercentBar("JPGQSel", designed.JPGQSel);
  img->addRow(FormatLabel, FormatSel);
  img->addRow(Label2, EditFormatSel);
  img->addRow(TransPNGBox);
  img->addRow(ScalingLabel);
  img->addRow(ScalingSel);
  img->addRow(JPGLabel);
  img->addRow(JPGQSel);
  columns->addWidget(ImageBox, 0, Qt::AlignTop);

  InkBox = Named(new QGroupBox(QStringLiteral("Ink")), "InkBox");
  auto* ink = new QFormLayout(InkBox);
  Label6 = Named(new QLabel(QStringLiteral("Ink color")), "Label6");
  InkColorSel = Named(new QComboBox, "InkColorSel");
  InkColorSel->addItem(QStringLiteral("Default"));
  ink->addRow(Label6, InkColorSel);
  InkBox->setVisible(designed.InkBoxVisible);
  columns->addWidget(InkBox, 0, Qt::AlignTop);

  connect(CapHotKeySel, &QComboBox::currentIndexChanged, this, [this] { DisplayHotKeyChange(); });
  connect(CapCustomHotKey, &THotKeyEdit::ShortCutChanged, this, [this] { DisplayHotKeyChange(); });
  connect(ScalingSel, &QScrollBar::valueChanged, this, [this] { JPGQSelChange(); });
  connect(JPGQSel, &QScrollBar::valueChanged, this, [this] { JPGQSelChange(); });
  SheetSelect->addTab(SettingsSheet, QStringLiteral("Settings"));
}

QLabel* TCapyraMainForm::MakeLink(const QString& text, const QString& url, const char* name) {
  auto* label = Named(new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, text.toHtmlEscaped())), name);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  label->setOpenExternalLinks(false);
  label->setCursor(Qt::UpArrowCursor);
  connect(label, &QLabel::linkActivated, this, [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
  return label;
}

void TCapyraMainForm::BuildAboutPage() {
  AboutSheet = Named(new QWidget, "AboutSheet");
  auto* row = new QHBoxLayout(AboutSheet);
  // The mascot as a one-frame strip drawn by its alpha over the panel's button-face colour.
  const QImage art = DrawMascot(92, 112);
  TDIBmp strip(art.width(), art.height(), 32);
  for (int y = 0; y < art.height(); ++y)
    std::memcpy(strip.ScanLine(y), art.constScanLine(y), static_cast<size_t>(art.width()) * 4);
  strip.SetKVCount(1);
  strip.SetDrawMode(TDIBmpDrawMode::dmAlphaBlend);
  LogoBmpList.SetGlyph(strip);
  LogoBmpList.SetPaintFlags(LogoBmpList.PaintFlags() | pfTransparent);
  LogoBmpList.SetBounds(TRect{0, 0, FrameWidth(strip), strip.Height()});
  // The panel is a window of its own among the page's standard controls: its own paint root.
  LogoPanel.SetPaintFlags(LogoPanel.PaintFlags() | pfPaintRoot);
  LogoPanel.Color = palette().color(QPalette::Button).rgb() | 0xFF000000u;
  LogoBmpList.SetParent(&LogoPanel);
  LogoPanelHost = Named(new TQtQuickControlHost(LogoPanel), "LogoPanel");
  LogoPanelHost->setFixedSize(LogoBmpList.Width(), LogoBmpList.Height());
  LogoPanelHost->setCursor(Qt::UpArrowCursor);
  LogoPanelHost->installEventFilter(this);
  row->addWidget(LogoPanelHost, 0, Qt::AlignVCenter);

  auto* text = new QVBoxLayout;
  FirstAboutLabel = Named(new QLabel(QStringLiteral("Capyra screen capture. Copyright \u00A9 Tindrel.")), "FirstAboutLabel");
  URLLabel = MakeLink(QStringLiteral("tindrel.example"), QString::fromLatin1(kMakerUrl), "URLLabel");
  Label5 = MakeLink(QStringLiteral("Help for Capyra"), QString::fromLatin1(kHelpUrl), "Label5");
  VersionLabel = Named(new QLabel(QStringLiteral("Version ")), "VersionLabel");
  Label8 = MakeLink(QStringLiteral("Mascot artwork by the Capyra team"), QString::fromLatin1(kArtistUrl), "Label8");
  Label7 = MakeLink(QStringLiteral("Vector graphics: Anti-Grain Geometry"), QString::fromLatin1(kVectorLibraryUrl), "Label7");
  LastAboutLabel = MakeLink(QStringLiteral("Sound effects synthesised for Capyra"), QString::fromLatin1(kSoundsUrl),
                            "LastAboutLabel");
  for (QLabel* l : {FirstAboutLabel, URLLabel, Label5, VersionLabel, Label8, Label7, LastAboutLabel}) text->addWidget(l);
  row->addLayout(text);
  SheetSelect->addTab(AboutSheet, QStringLiteral("About"));
}

void TCapyraMainForm::BuildTray() {
  TrayIcon = new QSystemTrayIcon(ProgramIcon(), this);
  TrayMenu = new QMenu(this);
  TrayMenu->setObjectName(QStringLiteral("TrayMenu"));
  auto item = [&](const char* caption, const char* name, TTrayCaptureDelay delay) {
    QAction* a = TrayMenu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setData(DelayMilliseconds(delay));
    return a;
  };
  CapMenu = item("Capture screen now", "CapMenu", TTrayCaptureDelay::Now);
  Capturescreenin30sec1 = item("Capture screen in 5sec", "Capturescreenin30sec1", TTrayCaptureDelay::FiveSeconds);
  DCapMenu = item("Capture screen in 30sec", "DCapMenu", TTrayCaptureDelay::ThirtySeconds);
  DCapMenu->setCheckable(true);
  SettingsMenu = item("Show settings", "SettingsMenu", TTrayCaptureDelay::None);
  N1 = TrayMenu->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  ExitMenu = item("Exit", "ExitMenu", TTrayCaptureDelay::None);
  TrayIcon->setContextMenu(TrayMenu);

  DCapTimer = new QTimer(this);
  DCapTimer->setObjectName(QStringLiteral("DCapTimer"));
  connect(DCapTimer, &QTimer::timeout, this, [this] { DCapTimerTimer(); });
  for (QAction* a : {CapMenu, Capturescreenin30sec1, DCapMenu}) {
    connect(a, &QAction::triggered, this, [this, a] { DCapMenuClick(a); });
  }
  connect(SettingsMenu, &QAction::triggered, this, [this] { SettingsMenuClick(); });
  connect(ExitMenu, &QAction::triggered, this, [this] { ExitMenuClick(); });
  connect(TrayMenu, &QMenu::aboutToShow, this, [this] { TrayMenuPopup(); });
  connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger) TrayIconClick();
    if (why == QSystemTrayIcon::DoubleClick) TrayIconDblClick();
  });
}

void TCapyraMainForm::RegisterHotKeys() {
  UnregisterHotKeys();
  if (!hotKeys_) return;  // no global keys on this desktop
  std::array<THotKey, 3> keys;
  const bool any = ChooseHotKeys(CapHotKeySel->currentIndex(), CapCustomHotKey->ShortCut(), keys);
  QStringList taken;
  for (size_t i = 0; any && i < 3; ++i) {
    // A key another program holds does not stop the others.
    if (!hotKeys_->Register(HotKeyIds[i], VirtualKeyToKeysym(keys[i].VirtualKey), keys[i].Modifiers))
      taken << HotKeyName(keys[i]);
  }
  TraceNote("hotkeys", "choice " + std::to_string(CapHotKeySel->currentIndex()) + " grabs " +
                           std::to_string(hotKeys_->GrabCount()));
  ShowHotKeyState(any, taken);
}

void TCapyraMainForm::ShowHotKeyState(bool any, const QStringList& taken) {
  if (!any) {
    HotKeyStateLabel->setText(QStringLiteral("No key chosen"));
  } else if (taken.isEmpty()) {
    HotKeyStateLabel->setText(QStringLiteral("Active"));
  } else {
    HotKeyStateLabel->setText(QStringLiteral("Held by another program: ") + taken.join(QStringLiteral(", ")));
  }
  // Told once a session for each key: a message at every change of the settings would
  // only nag.
  QStringList news;
  for (const QString& key : taken) {
    if (keysToldTaken_.insert(key.toStdString()).second) news << key;
  }
  if (news.isEmpty()) return;
  const QString keysText = news.join(QStringLiteral(", "));
  TraceNote("hotkey-taken", keysText.toStdString());
  TrayIcon->showMessage(
      QStringLiteral("Capyra"),
      keysText + (news.size() > 1 ? QStringLiteral(" are") : QStringLiteral(" is")) +
          QStringLiteral(" held by another program, so Capyra cannot use ") +
          (news.size() > 1 ? QStringLiteral("them") : QStringLiteral("it")) +
          QStringLiteral(". Choose another key on the Settings page, or bind the desktop's own key to "
                         "\"capyra --capture\"."),
      QSystemTrayIcon::Warning, 15000);
}

void TCapyraMainForm::UnregisterHotKeys() {
  if (hotKeys_) hotKeys_->UnregisterAll();
}

void TCapyraMainForm::HotKeyPressed(uint32_t id) {
  for (int i = 0; i < 3; ++i) {
    if (HotKeyIds[static_cast<size_t>(i)] == id) return CaptureRequested(static_cast<TCaptureRequest>(i));
  }
}

void TCapyraMainForm::CaptureRequested(TCaptureRequest request) {
  if (InputForm) {
    InputForm->Commit();  // asking again finishes the capture
  } else {
    // The requests are numbered as the hot keys are.
    StartCapture(kHotKeyCaptureModes[static_cast<size_t>(request)]);
  }
}

void TCapyraMainForm::DisplayHotKeyChange() {
  CapCustomHotKey->setEnabled(CustomHotKeyEnabled(CapHotKeySel->currentIndex()));
  RegisterHotKeys();
}

void TCapyraMainForm::JPGQSelChange() {
  ScalingLabel->setText(QString::fromStdString(ScalingLabelText(ScalingSel->value())));
  JPGLabel->setText(QString::fromStdString(JpgQualityLabelText(JPGQSel->value())));
}

void TCapyraMainForm::BringToFront() {
  show();
  raise();
  activateWindow();
}

void TCapyraMainForm::TrayIconClick() {
  if (isVisible()) BringToFront();
}

void TCapyraMainForm::TrayIconDblClick() {
  if (HasTouchInput()) {
    if (InputForm) {
      InputForm->Commit();
    } else {
      StartCapture(TCaptureMode::Screen);
    }
    return;
  }
  if (isVisible()) {
    hide();
    return;
  }
  SheetSelectChange();
  BringToFront();
}

void TCapyraMainForm::TrayMenuPopup() {
  DCapMenu->setChecked(DCapTimer->isActive());
  if (TraceEnabled()) {
    QStringList captions;
    for (const QAction* a : TrayMenu->actions()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    TraceNote("tray-menu", captions.join(QLatin1Char('|')).toStdString());
    TraceNote("tray-menu-delayed-capture", DCapMenu->isChecked() ? "pending" : "idle");
    // After the menu is up and holds the keyboard: tests type into it from then on.
    QTimer::singleShot(0, this, [] { TraceMark("tray-menu-shown"); });
  }
}

void TCapyraMainForm::DCapMenuClick(QAction* item) {
  // One timer for the three items: choosing any item while a capture is pending cancels it.
  DCapTimer->setInterval(item->data().toInt());  // the item's delay in milliseconds
  if (DCapTimer->isActive()) {
    DCapTimer->stop();
  } else {
    DCapTimer->start();
  }
}

void TCapyraMainForm::DCapTimerTimer() {
  DCapTimer->stop();
  StartCapture(TCaptureMode::Screen);
}

void TCapyraMainForm::SettingsMenuClick() {
  BringToFront();
  SheetSelect->setCurrentIndex(1);
  SheetSelectChange();
}

// exit(), not quit(): quit() first asks every window to close, and this window only hides,
// which would cancel the exit while it is shown.
void TCapyraMainForm::ExitMenuClick() { QCoreApplication::exit(0); }

void TCapyraMainForm::SheetSelectChange() {
  // The window takes the size of the active page: the other pages do not count.
  QWidget* page = SheetSelect->currentWidget();
  if (!page) return;
  for (int i = 0; i < SheetSelect->count(); ++i) {
    QWidget* w = SheetSelect->widget(i);
    const auto policy = w == page ? QSizePolicy::Preferred : QSizePolicy::Ignored;
    w->setSizePolicy(policy, policy);
  }
  layout()->activate();
  // What the tab control adds around a page (tabs and frame), from the size hints: the
  // sizes the widgets have now may be stale (a hidden window, a page shown the first time).
  // The tab control's own hint holds the largest page whose tab shows.
  QSize pages;
  for (int i = 0; i < SheetSelect->count(); ++i) {
    if (SheetSelect->isTabVisible(i)) pages = pages.expandedTo(SheetSelect->widget(i)->sizeHint());
  }
  const QSize chrome = SheetSelect->sizeHint() - pages;
  const QSize wanted = page->sizeHint().expandedTo(page->minimumSizeHint()) + chrome;
  setFixedSize(wanted.expandedTo(QSize(SheetSelect->tabBar()->sizeHint().width(), 0)));
}

void TCapyraMainForm::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
}

void TCapyraMainForm::showEvent(QShowEvent* e) {
  everShown_ = true;
  SheetSelect->setTabVisible(0, CaptureExists());
  QWidget::showEvent(e);
  if (capturePage_) capturePage_->Thumbs.MainShown(true);
}

void TCapyraMainForm::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // A spontaneous hide (the window was iconified) leaves the thumbnail where it is.
  if (capturePage_ && !e->spontaneous()) capturePage_->Thumbs.MainShown(false);
}

void TCapyraMainForm::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Back in this window: the thumbnail beside it breathes again.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && capturePage_) capturePage_->Thumbs.WakeThumb();
}

void TCapyraMainForm::mousePressEvent(QMouseEvent* e) {
  // Every free spot of the window moves it, as its caption would.
  if (e->button() == Qt::LeftButton && windowHandle()) {
    windowHandle()->startSystemMove();
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

bool TCapyraMainForm::eventFilter(QObject* watched, QEvent* e) {
  // The logo is a link: a press on it does not move the window, its release opens the page.
  if (watched == LogoPanelHost && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)) {
    const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
    if (LogoPanel.ControlAt(TPoint{p.x(), p.y()}) != &LogoBmpList) return false;
    if (e->type() == QEvent::MouseButtonRelease) QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerUrl)));
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace capyra
