#pragma once
// The Capture page's desktop side: what the output operations ask of the main window, the
// clipboard, the save dialog and the recent-files list, and the buttons and the
// thumbnail's menu that run them.
#include <QMenu>
#include <QObject>

#include "app/ThumbHost.h"
#include "output/CaptureOutput.h"
#include "platform/XdgMailer.h"

namespace capyra {

class TCapyraMainForm;

class TCapturePage : public QObject, public TCaptureDesk {
  Q_OBJECT
 public:
  explicit TCapturePage(TCapyraMainForm& form);

  TXdgMailer Mailer;
  TCaptureOutput Output{*this, &Mailer};
  // The thumbnail window beside the main window.
  TThumbHost Thumbs;
  // The thumbnail window's pop-up menu: the page's operations.
  QMenu* ThumbMenu;

  TSettingsValues Settings() const override;
  std::u16string Title() const override;
  std::u16string Comment() const override;
  double PixelsPerInch() const override;
  std::string DesktopFolder() const override;
  std::string DocumentsFolder() const override;
  bool ThumbnailExists() const override;
  void CreateThumbnail(std::unique_ptr<TDIB>& image, TPointF start) override;
  void DropThumbnail() override;
  void SetCaptureTabVisible(bool visible) override;
  void ShowCapturePage() override;
  void CloseMainWindow() override;
  void SetTrayHint(const std::string& hint) override;
  void ShowError(const std::string& text) override;
  void PutOnClipboard(const TDIB& flat) override;
  void AddToRecent(const std::string& path) override;
  bool RunSaveDialog(int filterIndex, const std::string& proposedName, std::string& path, int& chosenFilter) override;
  bool OpenFile(const std::string& path, const std::string& verb) override;

 private:
  void BuildThumbMenu();
  void ConnectButtons();

  TCapyraMainForm& form_;
};

}  // namespace capyra
