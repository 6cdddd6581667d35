#include "app/CapturePage.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <ctime>

#include "app/CapyraMainForm.h"
#include "app/DesktopClipboard.h"
#include "app/InputForm.h"
#include "app/ProgramGlobals.h"
#include "output/ExportFormats.h"
#include "platform/QtFileDrag.h"
#include "platform/QtPrinting.h"
#include "platform/Trace.h"
#include "platform/wayland/WlCaptureDrag.h"
#include "platform/wayland/WlThumbSurface.h"
#include "platform/XWindowBackground.h"
#include "platform/XWindowManagerRequests.h"
#include "util/Folders.h"
#include "util/RecentFiles.h"
#include "util/Version.h"

namespace capyra {

namespace {

// The save dialog's types, in the order of the format index.
const char* const kSaveFilters[kFormatCount] = {"Portable Network Graphics (*.png)",
                                                "JPEG Image File (*.jpg *.jpeg)", "Bitmaps (*.bmp)"};

const char* MimeTypeOf(const std::string& path) {
  const std::string ext = path.substr(path.rfind('.') == std::string::npos ? path.size() : path.rfind('.'));
  if (WithFormatExtension(ext, TExportFormat::Png) == ext) return "image/png";
  if (WithFormatExtension(ext, TExportFormat::Jpg) == ext) return "image/jpeg";
  return "image/bmp";
}

}  // namespace

bool TCapyraMainForm::CaptureExists() const { return capturePage_ && capturePage_->Output.CaptureExists(); }

void TCapyraMainForm::TakeCapture(TComposedCapture&& capture) { capturePage_->Output.TakeCapture(std::move(capture)); }

void TCapyraMainForm::DiscardCapture() {
  if (capturePage_) capturePage_->Output.DiscardCapture();
}

TCapturePage::TCapturePage(TCapyraMainForm& form) : QObject(&form), Thumbs(form), form_(form) {
  BuildThumbMenu();
  // Made now, with a plain background, so that it never shows the thumbnail through
  // itself before its first paint.
  SetOpaqueWindowBackground(*ThumbMenu);
  Thumbs.Menu = ThumbMenu;
  ConnectButtons();
  // Attachments of earlier sessions that their mail programs have long read.
  Output.RemoveOldMailAttachments();
  // Dragging the thumbnail drags the capture out as a file.
  Thumbs.StartDragOut = [this] {
    QObject* source = Thumbs.Current();
    // The Wayland thumbnail is no Qt window: its drag starts on its own connection.
    if (auto* surface = dynamic_cast<TWlThumbSurface*>(source)) {
      const TWlDragStart start = surface->DragStart();
      TraceNote("drag-out", start.Display ? "started" : "impossible");
      RunWlCaptureDrag(start, Output);
      TraceNote("drag-out", "over");
      return;
    }
    RunCaptureDrag(source ? source : &form_, Output);
  };
}

void TCapturePage::BuildThumbMenu() {
  ThumbMenu = new QMenu(&form_);
  ThumbMenu->setObjectName(QStringLiteral("ThumbMenu"));
  auto item = [&](const char* caption, void (TCaptureOutput::*handler)()) {
    QAction* a = ThumbMenu->addAction(QString::fromUtf8(caption));
    connect(a, &QAction::triggered, this, [this, handler] { (Output.*handler)(); });
    return a;
  };
  item("To &Desktop", &TCaptureOutput::ToDesktopBtnClick);
  item("&Save as...", &TCaptureOutput::SaveAsBtnClick);
  item("E&mail...", &TCaptureOutput::EmailBtnClick);
  item("&Edit...", &TCaptureOutput::EditBtnClick);
  item("&Print...", &TCaptureOutput::PrintBtnClick);
  item("To &clipboard", &TCaptureOutput::ToClipboardBtnClick);
  ThumbMenu->addSeparator();
  item("Disca&rd", &TCaptureOutput::DiscardBtnClick);
}

void TCapturePage::ConnectButtons() {
  auto on = [&](QPushButton* b, void (TCaptureOutput::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { (Output.*handler)(); });
  };
  on(form_.ToDesktopBtn, &TCaptureOutput::ToDesktopBtnClick);
  on(form_.SaveAsBtn, &TCaptureOutput::SaveAsBtnClick);
  on(form_.EmailBtn, &TCaptureOutput::EmailBtnClick);
  on(form_.EditBtn, &TCaptureOutput::EditBtnClick);
  on(form_.PrintBtn, &TCaptureOutput::PrintBtnClick);
  on(form_.ToClipboardBtn, &TCaptureOutput::ToClipboardBtnClick);
  on(form_.DiscardBtn, &TCaptureOutput::DiscardBtnClick);
  // Enter in either text field runs the default button, Save as.
  for (QLineEdit* edit : {form_.TitleEdit, form_.CommentEdit})
    connect(edit, &QLineEdit::returnPressed, this, [this] { Output.SaveAsBtnClick(); });
}

TSettingsValues TCapturePage::Settings() const { return form_.SettingsFromControls(); }
std::u16string TCapturePage::Title() const { return form_.TitleEdit->text().toStdU16String(); }
std::u16string TCapturePage::Comment() const { return form_.CommentEdit->text().toStdU16String(); }

double TCapturePage::PixelsPerInch() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : 96.0;
}

std::string TCapturePage::DesktopFolder() const { return GetSpecialFolder(TSpecialFolder::Desktop); }
std::string TCapturePage::DocumentsFolder() const { return GetSpecialFolder(TSpecialFolder::Documents); }

bool TCapturePage::ThumbnailExists() const { return Thumbs.ThumbnailExists(); }
void TCapturePage::CreateThumbnail(std::unique_ptr<TDIB>& image, TPointF start) {
  Thumbs.CreateThumbnail(image, start);
}
void TCapturePage::DropThumbnail() { Thumbs.DropThumbnail(); }

void TCapturePage::SetCaptureTabVisible(bool visible) {
  form_.SheetSelect->setTabVisible(0, visible);
  form_.SheetSelectChange();
}

void TCapturePage::ShowCapturePage() {
  form_.SheetSelect->setCurrentIndex(0);
  form_.SheetSelectChange();
  // Kept where it was; a window never placed is left to the window manager, which pinning
  // the placeholder position would defeat (its title bar off the top of the screen).
  const bool placed = form_.HasPlacement();
  TraceNote("placement", placed ? "kept" : "left to the window manager");
  const QPoint place = form_.pos();
  form_.show();
  form_.raise();
  form_.activateWindow();
  if (placed) form_.move(place);
  form_.raise();
  Thumbs.ArrangeThumbnail();
  form_.TitleEdit->setFocus();
  form_.TitleEdit->selectAll();
  // Once the overlay has let go of keyboard and pointer and left the screen (a window
  // manager whose focus follows the pointer hands the focus to the window under it then),
  // the window is activated for the key or click that confirmed the capture.
  QTimer::singleShot(0, &form_, [this] {
    if (!form_.isVisible()) return;
    ActivateForUserInput(static_cast<xcb_window_t>(form_.winId()), LastUserInputTime());
    Thumbs.ArrangeThumbnail();
  });
}

void TCapturePage::CloseMainWindow() {
  form_.close();
  form_.SheetSelectChange();
}

void TCapturePage::SetTrayHint(const std::string& hint) { form_.TrayIcon->setToolTip(QString::fromStdString(hint)); }

void TCapturePage::ShowError(const std::string& text) {
  // A "without asking" operation fails while the overlay is still open: it holds the
  // keyboard and the pointer and covers every window, so it steps aside for the box (it
  // closes right afterwards anyway).
  if (InputForm) {
    InputForm->releaseKeyboard();
    InputForm->releaseMouse();
    InputForm->hide();
  }
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kErrorCaption), QString::fromStdString(text),
                  QMessageBox::Ok, form_.isVisible() ? &form_ : nullptr);
  box.exec();
}

void TCapturePage::PutOnClipboard(const TDIB& flat) { PutPictureOnClipboard(flat); }

void TCapturePage::AddToRecent(const std::string& path) {
  TraceMark("file-written");  // called once the file is complete under its final name
  const std::string self = ProgramFile();
  AddRecentFile(RecentFilesPath(), TRecentFile{path, MimeTypeOf(path), "Capyra", "'" + self + " %u'",
                                                static_cast<int64_t>(std::time(nullptr))});
}

bool TCapturePage::RunSaveDialog(int filterIndex, const std::string& proposedName, std::string& path,
                                 int& chosenFilter) {
  QFileDialog dialog(form_.isVisible() ? &form_ : nullptr);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const char* f : kSaveFilters) filters << QString::fromLatin1(f);
  dialog.setNameFilters(filters);
  const int index = std::clamp(filterIndex, 1, kFormatCount) - 1;
  dialog.selectNameFilter(filters[index]);
  // UpdateDefaultExt: the suffix follows the chosen type.
  auto updateDefaultExt = [&dialog, filters](const QString& filter) {
    const int i = std::max<int>(0, static_cast<int>(filters.indexOf(filter)));
    dialog.setDefaultSuffix(QString::fromLatin1(FormatExtension(ExportFormatAt(i)) + 1));
  };
  updateDefaultExt(filters[index]);
  connect(&dialog, &QFileDialog::filterSelected, &dialog, updateDefaultExt);
  dialog.selectFile(QString::fromStdString(proposedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().first().toStdString();
  chosenFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (chosenFilter < 1) chosenFilter = index + 1;
  return true;
}

bool TCapturePage::OpenFile(const std::string& path, const std::string& verb) {
  // "edit": the desktop's application for the file's type; "print": the print dialog.
  // openUrl fails at once when there is no launcher at all (xdg-open missing).
  if (verb == "edit" && !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)))) {
    ShowError(kNoEditorText);
    return false;
  }
  if (verb == "print") PrintPictureFile(path, form_.isVisible() ? &form_ : nullptr);
  return true;
}

}  // namespace capyra
