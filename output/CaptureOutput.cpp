/*
 * TCaptureOutput holds the images of the current capture and carries out what the user picks for
 * them: saving, mailing, editing, printing, dragging or copying. Each file action goes through
 * SaveCapture, which encodes with options taken from desk_'s settings. Most actions end in
 * AfterOperation, which discards the capture and closes the main window when PurgeAfterOpBox is
 * set.
 */
#include "output/CaptureOutput.h"

#include <algorithm>

#include "output/CaptureFile.h"
#include "output/CaptureNaming.h"
#include "output/ExportFormats.h"
#include "output/MailAttachments.h"
#include "util/Busy.h"
#include "util/FileTools.h"

namespace capyra {

void TCaptureOutput::TakeCapture(TComposedCapture&& capture) {
  captureImage_ = std::move(capture.CaptureImage);
  flatImage_ = std::move(capture.FlatImage);
  thumbnailImage_ = std::move(capture.ThumbnailImage);
  startPoint_ = capture.StartPoint;
  if (CaptureExists()) AfterCapture();
}

void TCaptureOutput::AfterCapture() {
  const TSettingsValues settings = desk_.Settings();
  // This clipboard copy comes on top of whichever follow-up is chosen below.
  if (settings.AlwaysCBBox) CopyToClipboard();
  switch (settings.AfterCaptureSel) {
    // The automatic choices run the button handlers, so they reach AfterOperation under the same
    // conditions a click would.
    case kSaveToDesktop: ToDesktopBtnClick(); break;
    case kEditWithoutAsking: EditBtnClick(); break;
    case kCopyWithoutAsking: ToClipboardBtnClick(); break;
    default:
      // A thumbnail window that is already open is left as it is, and the new thumbnail image is
      // dropped below.
      if (thumbnailImage_ && !desk_.ThumbnailExists()) desk_.CreateThumbnail(thumbnailImage_, startPoint_);
      desk_.SetCaptureTabVisible(true);
      desk_.SetTrayHint(kTrayHintFull);
      desk_.ShowCapturePage();
      break;
  }
  // No thumbnail window took the image: it is not needed any more.
  thumbnailImage_.reset();
}

void TCaptureOutput::DiscardCapture() {
  captureImage_.reset();
  flatImage_.reset();
  thumbnailImage_.reset();
  if (desk_.ThumbnailExists()) desk_.DropThumbnail();
  // With "Discard capture after operation" the window closes as well and the tab is put
  // right when it is next shown.
  if (!desk_.Settings().PurgeAfterOpBox) desk_.SetCaptureTabVisible(false);
  desk_.SetTrayHint(kTrayHintEmpty);
}

void TCaptureOutput::AfterOperation() {
  if (!desk_.Settings().PurgeAfterOpBox) return;
  DiscardCapture();
  desk_.CloseMainWindow();
}

std::string TCaptureOutput::SaveCapture(const std::string& path, TExportFormat format) {
  if (!CaptureExists() || !IsKnownFormat(format)) return {};
  TBusyScope busy;
  const TSettingsValues settings = desk_.Settings();
  TExportOptions options;
  options.ScalingPercent = settings.ScalingSel;
  options.JpegQuality = settings.JPGQSel;
  options.TransparentPng = settings.TransPNGBox;
  options.PixelsPerInch = desk_.PixelsPerInch();
  // The path that is saved and returned carries the format's extension, so it can differ from
  // path.
  const std::string target = WithFormatExtension(path, format);
  std::string bytes;
  // One error message covers both a failed encode and a failed write. The empty return tells
  // callers to stop.
  if (!EncodeCapture(*captureImage_, *flatImage_, format, options, desk_.Comment(), bytes) ||
      !WriteCaptureFile(target, bytes)) {
    desk_.ShowError(kSaveErrorText);
    return {};
  }
  return target;
}

std::string TCaptureOutput::MakeWorkFileName(TExportFormat format) {
  // Creates the work folder as a side effect, even when BeginDrag only wants a name.
  return MakeCaptureFileName(EnsureWorkFolder(desk_.DocumentsFolder()), desk_.Title(), format);
}

std::string TCaptureOutput::SaveWorkFile(TExportFormat format) { return SaveCapture(MakeWorkFileName(format), format); }

void TCaptureOutput::RemoveOldMailAttachments() {
  const std::string documents = desk_.DocumentsFolder();
  if (documents.empty()) return;
  // The call is qualified so it reaches the free function of the same name and not this member
  // again.
  capyra::RemoveOldMailAttachments(AddTrailingBackslash(documents) + kWorkFolderName + "/" + kMailFolderName);
}

void TCaptureOutput::EmailBtnClick() {
  if (!CaptureExists()) return;
  // Old attachments are cleared before the new file is written into the same mail folder.
  RemoveOldMailAttachments();
  const TExportFormat format = ExportFormatAt(desk_.Settings().FormatSel);
  const std::string folder = EnsureMailFolder(EnsureWorkFolder(desk_.DocumentsFolder()));
  const std::string path = SaveCapture(MakeCaptureFileName(folder, desk_.Title(), format), format);
  if (path.empty()) return;
  TMailMessage message;
  message.Subject = desk_.Title();
  message.FilePath = path;
  // With no mailer, the attachment file has been written but nothing is sent.
  if (!mailer_) return;
  const int result = mailer_->SendMapiMail(message);
  if (result == 0) AfterOperation();
  // A refusal is the user's own choice in the mail program; no program at all is told.
  if (result == kNoMailProgram) desk_.ShowError(kNoMailProgramText);
}

void TCaptureOutput::ToDesktopBtnClick() {
  const std::string folder = desk_.DesktopFolder();
  if (folder.empty()) {
    desk_.ShowError(kNoDesktopText);
    return;
  }
  const TExportFormat format = ExportFormatAt(desk_.Settings().FormatSel);
  const std::string written = SaveCapture(MakeCaptureFileName(folder, desk_.Title(), format), format);
  if (!written.empty()) desk_.AddToRecent(written);
  AfterOperation();
}

void TCaptureOutput::SaveAsBtnClick() {
  if (!CaptureExists()) return;
  // The setting is clamped into the format range here. The filter left by the dialog then decides
  // the format actually saved.
  const TExportFormat format = ExportFormatAt(std::clamp(desk_.Settings().FormatSel, 0, kFormatCount - 1));
  std::string chosen;
  int filter = SaveFilterOf(format);
  if (!desk_.RunSaveDialog(SaveFilterOf(format), SanitizeFileName(desk_.Title()), chosen, filter)) return;
  const std::string written = SaveCapture(chosen, ExportFormatOfSaveFilter(filter));
  if (written.empty()) return;
  desk_.AddToRecent(written);
  AfterOperation();
}

void TCaptureOutput::OpenWorkFile(TExportFormat format, const std::string& verb) {
  const std::string path = SaveWorkFile(format);
  // Nothing could open the file: the capture stays for another try.
  if (!path.empty() && !desk_.OpenFile(path, verb)) return;
  AfterOperation();
}

void TCaptureOutput::EditBtnClick() { OpenWorkFile(ExportFormatAt(desk_.Settings().EditFormatSel), "edit"); }

// Printing always goes through a BMP file, whatever format is set.
void TCaptureOutput::PrintBtnClick() { OpenWorkFile(TExportFormat::Bmp, "print"); }

std::string TCaptureOutput::BeginDrag() {
  dragFileName_.clear();
  // Only a name is made here. DragSourceDrop writes the file to the name the drop offers.
  if (CaptureExists()) dragFileName_ = MakeWorkFileName(ExportFormatAt(desk_.Settings().FormatSel));
  return dragFileName_;
}

void TCaptureOutput::DragSourceDrop(const std::string& offeredName) {
  if (offeredName.empty()) return;
  const std::string written = SaveCapture(offeredName, ExportFormatAt(desk_.Settings().FormatSel));
  // A drop does not call AfterOperation, so the capture stays after dragging.
  if (!written.empty()) desk_.AddToRecent(written);
}

void TCaptureOutput::CopyToClipboard() {
  // The clipboard gets the flat picture, and nothing happens when there is none.
  if (flatImage_) desk_.PutOnClipboard(*flatImage_);
}

void TCaptureOutput::ToClipboardBtnClick() {
  CopyToClipboard();
  AfterOperation();
}

void TCaptureOutput::DiscardBtnClick() {
  // With PurgeAfterOpBox set, AfterOperation runs the discard again on the already empty capture
  // and then closes the window.
  DiscardCapture();
  AfterOperation();
}

}  // namespace capyra
