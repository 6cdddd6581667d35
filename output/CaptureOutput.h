#pragma once
// The current capture and what happens to it: the after-capture policy, discarding, and
// the output operations of the Capture page and the thumbnail's menu (To desktop, Save
// as, Edit, Print, To clipboard, Discard). The desktop side is reached through TCaptureDesk.
#include <memory>
#include <string>

#include "capture/CaptureComposition.h"
#include "gfx/DIBmp.h"
#include "output/ExportFormats.h"
#include "output/Mailer.h"
#include "util/SettingsModel.h"

namespace capyra {

inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kSaveErrorText = "Could not save the capture.";
inline constexpr const char* kNoDesktopText = "Could not find the desktop folder.";
inline constexpr const char* kNoEditorText = "No program is set up to open the capture.";
inline constexpr const char* kNoMailProgramText = "No e-mail program is set up to send the capture.";
inline constexpr const char* kTrayHintEmpty = "Capyra (empty)";
inline constexpr const char* kTrayHintFull = "Capyra (full)";

enum TAfterCaptureChoice : int {
  kBringWindow = 0,
  kSaveToDesktop = 1,
  kEditWithoutAsking = 2,
  kCopyWithoutAsking = 3,
};

class TCaptureDesk {
 public:
  virtual ~TCaptureDesk() = default;

  // Read when an operation runs: the settings' controls and the Capture page's fields.
  virtual TSettingsValues Settings() const = 0;
  virtual std::u16string Title() const = 0;
  virtual std::u16string Comment() const = 0;
  virtual double PixelsPerInch() const = 0;
  // Folder lookups; empty when there is none.
  virtual std::string DesktopFolder() const = 0;
  virtual std::string DocumentsFolder() const = 0;

  // The thumbnail window: whether one exists; creating one that takes Image over (and
  // leaves it empty) and flies from Start; dropping the current one with its hide
  // animation.
  virtual bool ThumbnailExists() const = 0;
  virtual void CreateThumbnail(std::unique_ptr<TDIB>& image, TPointF start) = 0;
  virtual void DropThumbnail() = 0;

  // The main window: the Capture tab shown or hidden (then the page selection is
  // re-evaluated); the window brought forward on the Capture page with the title selected
  // and the thumbnail beside it; the window closed (hidden).
  virtual void SetCaptureTabVisible(bool visible) = 0;
  virtual void ShowCapturePage() = 0;
  virtual void CloseMainWindow() = 0;
  virtual void SetTrayHint(const std::string& hint) = 0;

  // A message box with the caption "Error" and an error icon.
  virtual void ShowError(const std::string& text) = 0;
  // Puts the 24-bit picture on the clipboard, replacing what was there.
  virtual void PutOnClipboard(const TDIB& flat) = 0;
  // Adds a written file to the desktop's recent files.
  virtual void AddToRecent(const std::string& path) = 0;
  // The save dialog, opened with the filter (1 PNG, 2 JPG, 3 BMP) and the proposed name.
  // False when cancelled; else the chosen path and filter.
  virtual bool RunSaveDialog(int filterIndex, const std::string& proposedName, std::string& path,
                             int& chosenFilter) = 0;
  // Opens the file with the desktop's application for "edit" or "print". False when there
  // is no way to open it; the user has been told then (kNoEditorText).
  virtual bool OpenFile(const std::string& path, const std::string& verb) = 0;
};

class TCaptureOutput {
 public:
  // Without a mailer e-mail fails silently, as with no mail program.
  explicit TCaptureOutput(TCaptureDesk& desk, TMailer* mailer = nullptr) : desk_(desk), mailer_(mailer) {}

  // The three images; a capture exists exactly when CaptureImage is set.
  bool CaptureExists() const { return captureImage_ != nullptr; }
  const TDIBmp* CaptureImage() const { return captureImage_.get(); }
  const TDIBmp* FlatImage() const { return flatImage_.get(); }
  const TDIB* ThumbnailImage() const { return thumbnailImage_.get(); }

  // Takes the composed images over (after dropping any held capture) and applies the
  // after-capture policy.
  void TakeCapture(TComposedCapture&& capture);
  void AfterCapture();
  void DiscardCapture();
  void AfterOperation();

  // Writes the current capture to Path in Format (the extension is appended unless
  // present). Returns the path written, or empty when nothing was written: without a
  // capture or with an unknown format silently, else after "Could not save the capture.".
  std::string SaveCapture(const std::string& path, TExportFormat format);
  // The work folder's file name for Format, and that file written (empty on failure).
  std::string MakeWorkFileName(TExportFormat format);
  std::string SaveWorkFile(TExportFormat format);
  // Removes e-mail attachments older than a day; run at start-up and before each mail.
  void RemoveOldMailAttachments();

  // The operations, named after the buttons that run them.
  void ToDesktopBtnClick();
  void SaveAsBtnClick();
  // The capture in the chosen format, attached to a new message titled like the capture.
  // Only a message the mail program took counts as done; the attachment stays for it.
  void EmailBtnClick();
  void EditBtnClick();
  void PrintBtnClick();
  void ToClipboardBtnClick();
  void DiscardBtnClick();
  void CopyToClipboard();

  // Drag-out as a file. BeginDrag chooses the name the drag offers (in the work folder,
  // in the chosen format; empty without a capture) and keeps it in DragFileName; nothing
  // is written yet. DragSourceDrop writes the file offered under that name when the drop
  // happens (a target may read it only after the drag has ended) and adds it to the recent
  // files; EndDrag clears the name, dropped or cancelled. A drag never discards the capture.
  std::string BeginDrag();
  void DragSourceDrop(const std::string& offeredName);
  void EndDrag() { dragFileName_.clear(); }
  const std::string& DragFileName() const { return dragFileName_; }

 private:
  void OpenWorkFile(TExportFormat format, const std::string& verb);

  TCaptureDesk& desk_;
  TMailer* mailer_;
  std::string dragFileName_;
  std::unique_ptr<TDIBmp> captureImage_, flatImage_;
  std::unique_ptr<TDIB> thumbnailImage_;
  TPointF startPoint_;
};

}  // namespace capyra
