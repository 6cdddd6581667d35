/*
 * Drives TCaptureOutput through a fake desktop that records every request and returns preset
 * answers. Each test can then read back which files were written, which errors were shown and
 * whether the capture is still held. A test hands over a capture with TakeCapture, then presses
 * buttons or steps through a drag, and checks per-case folders made by the fixture. The
 * after-capture choice decides what TakeCapture does at once. The purge setting decides whether a
 * finished operation drops the capture and closes the window. Cases that need a file size limit or
 * an ordinary user run in a forked child.
 */
#include "output/CaptureOutput.h"

#include "output/CaptureNaming.h"
#include "output/MailAttachments.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/output/OutputTestSupport.h"
#include "tests/util/TempFolder.h"

namespace capyra {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Each test's private folder, with a fresh subfolder for every case.
class CaptureOutput : public ::testing::Test {
 protected:
  // The counter numbers each folder, so cases within one test never share files. The trailing "/"
  // lets file names be joined straight on.
  std::string NewFolder() {
    const std::string path = root_.Path(std::to_string(next_++));
    fs::create_directories(path);
    return path + "/";
  }

 private:
  testing::TempFolder root_;
  int next_ = 0;
};

// Records what the operations asked of the desktop.
class TFakeDesk : public TCaptureDesk {
 public:
  // Settings() hands back this copy, so tests set choices on it before constructing the output.
  TSettingsValues settings;
  std::u16string title = u"Window title", comment;
  std::string desktop, documents;
  // dialogConfirms is RunSaveDialog's answer; false acts as a cancelled dialog.
  bool thumbnail = false, tabVisible = false, windowShown = false, dialogConfirms = true;
  std::string dialogPath;
  int dialogFilter = 1;
  std::string hint = kTrayHintEmpty;
  std::vector<std::string> errors, recent, opened;
  bool noOpener = false;  // OpenFile finds nothing to open files with
  // These counters let tests check how often the clipboard, the window close and the dialog were
  // reached.
  int clipboardCopies = 0, windowCloses = 0, dialogRuns = 0, dialogFilterAsked = 0;
  std::string dialogNameProposed;

  TSettingsValues Settings() const override { return settings; }
  std::u16string Title() const override { return title; }
  std::u16string Comment() const override { return comment; }
  double PixelsPerInch() const override { return 96; }
  std::string DesktopFolder() const override { return desktop; }
  std::string DocumentsFolder() const override { return documents; }
  bool ThumbnailExists() const override { return thumbnail; }
  // The image handed over is freed here, so the output no longer holds a thumbnail image
  // afterwards. The flag records that a thumbnail now exists.
  void CreateThumbnail(std::unique_ptr<TDIB>& image, TPointF) override {
    image.reset();
    thumbnail = true;
  }
  void DropThumbnail() override { thumbnail = false; }
  void SetCaptureTabVisible(bool visible) override { tabVisible = visible; }
  void ShowCapturePage() override { windowShown = true; }
  void CloseMainWindow() override {
    windowShown = false;
    ++windowCloses;
  }
  void SetTrayHint(const std::string& h) override { hint = h; }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void PutOnClipboard(const TDIB&) override { ++clipboardCopies; }
  void AddToRecent(const std::string& path) override { recent.push_back(path); }
  // Records the filter index and proposed name the output asked for, then answers with the preset
  // path and filter. The return value tells whether the user confirmed.
  bool RunSaveDialog(int filterIndex, const std::string& proposedName, std::string& path, int& chosen) override {
    ++dialogRuns;
    dialogFilterAsked = filterIndex;
    dialogNameProposed = proposedName;
    path = dialogPath;
    chosen = dialogFilter;
    return dialogConfirms;
  }
  // Each request is logged as "verb path" whether or not it succeeds. noOpener turns the answer
  // into a failure.
  bool OpenFile(const std::string& path, const std::string& verb) override {
    opened.push_back(verb + " " + path);
    return !noOpener;
  }
};

// A 40 x 30 capture with a 32-bit image and a 24-bit flat copy, both filled. The thumbnail image
// is left unfilled because the fake only frees it.
TComposedCapture SmallCapture() {
  TComposedCapture c;
  c.CaptureImage = std::make_unique<TDIBmp>(40, 30, 32);
  FillPicture(*c.CaptureImage, false);
  c.FlatImage = std::make_unique<TDIBmp>(40, 30, 24);
  FillPicture(*c.FlatImage, false);
  c.ThumbnailImage = std::make_unique<TDIB>(58, 48, 32);
  return c;
}

// choice goes to AfterCaptureSel. copies, held, thumbnail, shown and hint are what TakeCapture
// must leave behind. The two counts are the files in the desktop folder and in the work folder.
struct PolicyCase {
  const char* name;
  int choice;
  bool alwaysCopy, purge;
  int copies;
  bool held, thumbnail, shown;
  const char* hint;
  size_t desktopFiles;
  size_t workFiles;
};

TEST_F(CaptureOutput, AfterCapturePolicy) {
  // Choice 0 and the unknown 9 keep the capture, make a thumbnail, show the window and set the
  // full hint. 1 saves to the desktop, 2 writes a work file, and 3 copies to the clipboard.
  // AlwaysCBBox adds one copy first, so choice 3 with it counts two. Under purge, choices 1, 2 and
  // 3 drop the capture; without purge, 1 and 3 keep it.
  const PolicyCase cases[] = {
      {"bring window", 0, true, true, 1, true, true, true, kTrayHintFull, 0, 0},
      {"bring window, no copy", 0, false, true, 0, true, true, true, kTrayHintFull, 0, 0},
      {"unknown choice", 9, true, false, 1, true, true, true, kTrayHintFull, 0, 0},
      {"save to desktop", 1, true, true, 1, false, false, false, kTrayHintEmpty, 1, 0},
      {"save to desktop, keep", 1, false, false, 0, true, false, false, kTrayHintEmpty, 1, 0},
      {"edit", 2, false, true, 0, false, false, false, kTrayHintEmpty, 0, 1},
      {"copy twice", 3, true, true, 2, false, false, false, kTrayHintEmpty, 0, 0},
      {"copy, keep", 3, false, false, 1, true, false, false, kTrayHintEmpty, 0, 0},
  };
  for (const PolicyCase& k : cases) {
    // Separate desktop and documents folders keep the two file counts from mixing.
    const std::string desktop = NewFolder(), documents = NewFolder();
    TFakeDesk desk;
    desk.desktop = desktop;
    desk.documents = documents;
    desk.settings.AfterCaptureSel = k.choice;
    desk.settings.AlwaysCBBox = k.alwaysCopy;
    desk.settings.PurgeAfterOpBox = k.purge;
    TCaptureOutput output(desk);
    output.TakeCapture(SmallCapture());
    EXPECT_EQ(desk.clipboardCopies, k.copies) << k.name;
    EXPECT_EQ(output.CaptureExists(), k.held) << k.name;
    EXPECT_EQ(desk.thumbnail, k.thumbnail) << k.name;
    EXPECT_EQ(desk.windowShown, k.shown) << k.name;
    EXPECT_EQ(desk.hint, k.hint) << k.name;
    EXPECT_EQ(FilesIn(desktop).size(), k.desktopFiles) << k.name;
    EXPECT_EQ(FilesIn(documents + kWorkFolderName).size(), k.workFiles) << k.name;
    // The thumbnail image is either taken over or dropped.
    EXPECT_EQ(output.ThumbnailImage(), nullptr) << k.name;
    EXPECT_TRUE(desk.errors.empty()) << k.name;
  }
}

enum class Op { ToDesktop, ToDesktopFails, SaveAs, SaveAsCancelled, SaveAsFails, Edit, EditFails, Print, Clipboard, Discard };

struct OperationCase {
  const char* name;
  Op op;
  bool keptWithPurge;
  size_t errors;
};

// keptWithPurge marks the operations that still hold the capture with purge set: a cancelled or
// failing Save As. A failing To desktop or Edit drops it all the same, and each failure shows one
// error.
TEST_F(CaptureOutput, AfterOperationDiscardsAsEachOperationSays) {
  const OperationCase cases[] = {
      {"to desktop", Op::ToDesktop, false, 0},
      {"to desktop failing", Op::ToDesktopFails, false, 1},
      {"save as", Op::SaveAs, false, 0},
      {"save as cancelled", Op::SaveAsCancelled, true, 0},
      {"save as failing", Op::SaveAsFails, true, 1},
      {"edit", Op::Edit, false, 0},
      {"edit failing", Op::EditFails, false, 1},
      {"print", Op::Print, false, 0},
      {"to clipboard", Op::Clipboard, false, 0},
      {"discard", Op::Discard, false, 0},
  };
  for (bool purge : {true, false}) {
    for (const OperationCase& k : cases) {
      const std::string folder = NewFolder();
      TFakeDesk desk;
      desk.settings.PurgeAfterOpBox = purge;
      desk.settings.AlwaysCBBox = false;
      desk.desktop = folder;
      desk.documents = folder;
      // The failing cases point the dialog path, desktop or documents into a "missing" folder that
      // is never created, so the write cannot succeed.
      desk.dialogPath = folder + "chosen";
      TCaptureOutput output(desk);
      output.TakeCapture(SmallCapture());
      ASSERT_TRUE(output.CaptureExists());
      switch (k.op) {
        case Op::ToDesktop: output.ToDesktopBtnClick(); break;
        case Op::ToDesktopFails:
          desk.desktop = folder + "missing/";
          output.ToDesktopBtnClick();
          break;
        case Op::SaveAs: output.SaveAsBtnClick(); break;
        case Op::SaveAsCancelled:
          desk.dialogConfirms = false;
          output.SaveAsBtnClick();
          break;
        case Op::SaveAsFails:
          desk.dialogPath = folder + "missing/chosen";
          output.SaveAsBtnClick();
          break;
        case Op::Edit: output.EditBtnClick(); break;
        case Op::EditFails:
          desk.documents = folder + "missing";
          output.EditBtnClick();
          break;
        case Op::Print: output.PrintBtnClick(); break;
        case Op::Clipboard: output.ToClipboardBtnClick(); break;
        case Op::Discard: output.DiscardBtnClick(); break;
      }
      // Discard drops the capture in both settings. For the rest, a cancelled Save As under purge
      // gives !true || true, so it is kept; a plain Save As under purge gives false || false, so
      // it is dropped.
      const bool kept = k.op != Op::Discard && (!purge || k.keptWithPurge);
      EXPECT_EQ(output.CaptureExists(), kept) << k.name << (purge ? " (purge)" : "");
      EXPECT_EQ(desk.errors.size(), k.errors) << k.name;
      for (const std::string& e : desk.errors) EXPECT_EQ(e, kSaveErrorText) << k.name;
      // The window closes only when purge itself dropped the capture. Discard without purge drops
      // it without closing.
      EXPECT_EQ(desk.windowCloses, purge && !k.keptWithPurge ? 1 : 0) << k.name;
      // Once the capture is dropped, the tray hint is back to empty and no thumbnail remains.
      if (!kept) {
        EXPECT_EQ(desk.hint, kTrayHintEmpty) << k.name;
        EXPECT_FALSE(desk.thumbnail) << k.name;
      }
    }
  }
}

TEST_F(CaptureOutput, ToDesktopNamesFilesAfterTheTitle) {
  const std::string desktop = NewFolder();
  TFakeDesk desk;
  desk.desktop = desktop;
  desk.settings.PurgeAfterOpBox = false;
  // The colon and question mark are removed, leaving "My window" with its space. Purge is off, so
  // the capture survives the first click. The second click finds "My window.jpg" and writes "_2".
  // Both paths go to recent in order.
  desk.title = u"My: window?";
  TCaptureOutput output(desk);
  output.TakeCapture(SmallCapture());
  output.ToDesktopBtnClick();
  output.ToDesktopBtnClick();
  EXPECT_EQ(FilesIn(desktop), (std::vector<std::string>{"My window.jpg", "My window_2.jpg"}));
  EXPECT_EQ(desk.recent, (std::vector<std::string>{desktop + "My window.jpg", desktop + "My window_2.jpg"}));
  // Reading the file back as JPEG shows that the full 40 x 30 capture was written, not the
  // thumbnail.
  const TDecoded d = ReadJpeg([&] {
    std::ifstream in(desktop + "My window.jpg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  EXPECT_EQ(d.width, 40);
  EXPECT_EQ(d.height, 30);
}

// An empty desktop folder gets its own message rather than the save error, and the capture stays.
TEST_F(CaptureOutput, NoDesktopFolderIsReportedAndKeepsTheCapture) {
  TFakeDesk desk;
  desk.desktop = "";
  TCaptureOutput output(desk);
  output.TakeCapture(SmallCapture());
  output.ToDesktopBtnClick();
  EXPECT_EQ(desk.errors, (std::vector<std::string>{kNoDesktopText}));
  EXPECT_TRUE(output.CaptureExists());
}

struct SaveAsCase {
  const char* name;
  std::string chosen;
  int filter;
  std::string written;
};

TEST_F(CaptureOutput, SaveAsKeepsAcceptedExtensionsAndProposesTheTitle) {
  // The dialog filter is FormatSel plus one, so FormatSel 2 asks for filter 3. The chosen filter
  // then decides the format: 1 writes PNG and keeps .PNG; 2 writes JPEG, keeping .jpeg but
  // appending .jpg after .png; 3 appends .bmp.
  const SaveAsCase cases[] = {
      {"jpeg kept", "shot.jpeg", 2, "shot.jpeg"},
      {"png as jpg", "shot.png", 2, "shot.png.jpg"},
      {"bmp appended", "shot", 3, "shot.bmp"},
      {"png", "shot.PNG", 1, "shot.PNG"},
  };
  for (const SaveAsCase& k : cases) {
    const std::string folder = NewFolder();
    TFakeDesk desk;
    desk.settings.FormatSel = 2;
    desk.settings.PurgeAfterOpBox = false;
    desk.title = u"a/b:c*d?";
    desk.dialogPath = folder + k.chosen;
    desk.dialogFilter = k.filter;
    TCaptureOutput output(desk);
    output.TakeCapture(SmallCapture());
    output.SaveAsBtnClick();
    EXPECT_EQ(desk.dialogFilterAsked, 3) << k.name;
    // The proposed name is the sanitized title alone, with no folder and no extension.
    EXPECT_EQ(desk.dialogNameProposed, "abcd") << k.name;
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{k.written}) << k.name;
  }
}

// Runs Body in a child process and returns its exit code; the child may change its
// limits and identity without touching the test process.
template <typename Body>
int InChild(const Body& body) {
  const pid_t pid = ::fork();
  // _exit leaves out the exit handlers the child inherited through fork, so only the returned code
  // reaches the parent.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal has no exit status, so it reports 100, which differs from every
  // code the bodies return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// 0 when the save failed with the message, left no file and kept the capture as the
// after-operation table says (To desktop discards with "Discard capture after operation").
int SaveFailsCleanly(TFakeDesk& desk, const std::string& folder, const std::string& sub) {
  TCaptureOutput output(desk);
  output.TakeCapture(SmallCapture());
  output.ToDesktopBtnClick();
  // Each check returns its own code (1 to 3), so a failing test shows which one failed.
  if (desk.errors != std::vector<std::string>{kSaveErrorText}) return 1;
  if (!FilesIn(folder + sub).empty()) return 2;
  // Under purge a failed desktop save still drops the capture, as in the "to desktop failing" row.
  if (output.CaptureExists() != !desk.settings.PurgeAfterOpBox) return 3;
  return 0;
}

TEST_F(CaptureOutput, FullFileSystemLeavesNoPartialFile) {
  const std::string folder = NewFolder();
  TFakeDesk desk;
  desk.desktop = folder;
  desk.settings.FormatSel = 2;  // a BMP of 40 x 30 is larger than the limit
  const int code = InChild([&] {
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the child. With the signal
    // ignored, the write fails with an error, which the save must report.
    std::signal(SIGXFSZ, SIG_IGN);
    // 1000 bytes is less than the 1200 pixels of a 40 x 30 image need at three or four bytes each,
    // so the write fails partway.
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return SaveFailsCleanly(desk, folder, "");
  });
  EXPECT_EQ(code, 0);
  // Checked again in the parent: no partial file survives once the child has gone.
  EXPECT_TRUE(FilesIn(folder).empty());
}

TEST_F(CaptureOutput, ReadOnlyDesktopIsReported) {
  for (bool purge : {true, false}) {
    const std::string folder = NewFolder();
    fs::create_directory(folder + "Desktop");
    // Read and search bits only, so files in the folder can be listed but none created.
    fs::permissions(folder + "Desktop", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                   fs::perms::group_exec | fs::perms::others_read |
                                                   fs::perms::others_exec);
    ::chmod(folder.c_str(), 0755);
    TFakeDesk desk;
    desk.desktop = folder + "Desktop/";
    desk.settings.PurgeAfterOpBox = purge;
    const int code = InChild([&] {
      // The superuser may write anywhere; the check needs an ordinary user.
      if (::geteuid() == 0 && ::setuid(65534) != 0) return 50;
      return SaveFailsCleanly(desk, folder, "Desktop");
    });
    EXPECT_EQ(code, 0) << "purge " << purge;
  }
}

TEST_F(CaptureOutput, MissingDocumentsFolderFailsTheWorkFile) {
  const std::string folder = NewFolder();
  TFakeDesk desk;
  // EnsureWorkFolder creates only one level, so under this never-made folder no work file can be
  // written. Nothing is opened, nothing lands on disk and the capture stays.
  desk.documents = folder + "Documents";
  desk.settings.PurgeAfterOpBox = false;
  TCaptureOutput output(desk);
  output.TakeCapture(SmallCapture());
  output.EditBtnClick();
  EXPECT_EQ(desk.errors, std::vector<std::string>{kSaveErrorText});
  EXPECT_TRUE(desk.opened.empty());
  EXPECT_TRUE(FilesIn(folder).empty());
  EXPECT_TRUE(output.CaptureExists());
}

// With nothing to open the file, Edit keeps the capture although "Discard capture after
// operation" is set: the user can save it another way.
TEST_F(CaptureOutput, EditWithNothingToOpenTheFileKeepsTheCapture) {
  for (const bool noOpener : {false, true}) {
    TFakeDesk desk;
    desk.documents = NewFolder();
    desk.settings.PurgeAfterOpBox = true;
    desk.noOpener = noOpener;
    TCaptureOutput output(desk);
    output.TakeCapture(SmallCapture());
    output.EditBtnClick();
    // OpenFile is asked once in both cases. Only its answer decides whether purge drops the
    // capture and closes the window.
    EXPECT_EQ(desk.opened.size(), 1u) << noOpener;
    EXPECT_EQ(output.CaptureExists(), noOpener) << noOpener;
    EXPECT_EQ(desk.windowCloses, noOpener ? 0 : 1) << noOpener;
  }
}

TEST_F(CaptureOutput, EditAndPrintOpenTheirWorkFiles) {
  const std::string folder = NewFolder();
  TFakeDesk desk;
  desk.documents = folder;
  desk.settings.PurgeAfterOpBox = false;
  // With these settings Edit writes its work file as .jpg and Print as .bmp, each opened with its
  // own verb.
  desk.settings.EditFormatSel = 1;
  desk.settings.FormatSel = 0;
  TCaptureOutput output(desk);
  output.TakeCapture(SmallCapture());
  output.EditBtnClick();
  output.PrintBtnClick();
  const std::string work = folder + "My Screen Captures/";
  EXPECT_EQ(desk.opened, (std::vector<std::string>{"edit " + work + "Window title.jpg", "print " + work + "Window title.bmp"}));
}

// Answers every message with Result and notes what the mail program would have found.
class TFakeMailer : public TMailer {
 public:
  // result is what every SendMapiMail call returns.
  int result = 0;
  std::vector<TMailMessage> messages;
  std::vector<bool> attachmentPresent;
  int SendMapiMail(const TMailMessage& message) override {
    messages.push_back(message);
    // The attachment is checked while the mailer is called, so a missing or empty file shows up as
    // false.
    attachmentPresent.push_back(fs::is_regular_file(message.FilePath) && fs::file_size(message.FilePath) > 0);
    return result;
  }
};

struct MailCase {
  const char* name;
  bool withMailer;
  int result;
  bool purge, kept;
  std::vector<std::string> errors;
};

TEST_F(CaptureOutput, EmailAttachesTheCaptureAndCountsOnlyATakenMessage) {
  // Quotes, substitutions, backticks and a newline in the title must reach the subject exactly as
  // given.
  const std::u16string hostile = u"\"; touch pwned; $(touch pwned2) `touch pwned3` -x\n'q'";
  // Only result 0 counts as a taken message, so only it lets purge drop the capture and close the
  // window. A refusal (1) and a failure (-1) keep the capture. kNoMailProgram also keeps it, with
  // its own message. Without any mailer nothing is reported and the capture stays, but the
  // attachment is still written.
  const MailCase cases[] = {
      {"taken", true, 0, true, false, {}},
      {"taken, keep", true, 0, false, true, {}},
      {"refused", true, 1, true, true, {}},
      {"mail program failed", true, -1, true, true, {}},
      {"no mail program", true, kNoMailProgram, true, true, {kNoMailProgramText}},
      {"no mailer at all", false, 0, true, true, {}},
  };
  for (const MailCase& k : cases) {
    const std::string documents = NewFolder();
    TFakeDesk desk;
    desk.documents = documents;
    desk.title = hostile;
    // FormatSel 1 gives the attachment a .jpg extension.
    desk.settings.FormatSel = 1;
    desk.settings.AlwaysCBBox = false;
    desk.settings.PurgeAfterOpBox = k.purge;
    TFakeMailer mailer;
    mailer.result = k.result;
    TCaptureOutput output(desk, k.withMailer ? &mailer : nullptr);
    output.TakeCapture(SmallCapture());
    output.EmailBtnClick();
    EXPECT_EQ(output.CaptureExists(), k.kept) << k.name;
    EXPECT_EQ(desk.errors, k.errors) << k.name;
    EXPECT_EQ(desk.windowCloses, k.kept ? 0 : 1) << k.name;
    const std::string mailFolder = documents + kWorkFolderName + "/" + kMailFolderName + "/";
    // The attachment stays for the mail program whatever it answered; nothing else is
    // written to the work folder.
    const std::vector<std::string> attached = FilesIn(mailFolder);
    ASSERT_EQ(attached.size(), 1u) << k.name;
    EXPECT_EQ(fs::path(attached[0]).extension(), ".jpg") << k.name;
    // The work folder holds only the mail subfolder, so no other file was left behind.
    EXPECT_EQ(FilesIn(documents + kWorkFolderName), std::vector<std::string>{kMailFolderName}) << k.name;
    if (!k.withMailer) continue;
    ASSERT_EQ(mailer.messages.size(), 1u) << k.name;
    const TMailMessage& m = mailer.messages[0];
    EXPECT_EQ(m.Subject, hostile) << k.name;
    EXPECT_EQ(m.FilePath, mailFolder + attached[0]) << k.name;
    EXPECT_TRUE(mailer.attachmentPresent[0]) << k.name;
    // Only the subject and the attachment path are filled in.
    EXPECT_TRUE(m.Body.empty() && m.RecipientAddress.empty() && m.SenderAddress.empty()) << k.name;
  }
}

TEST_F(CaptureOutput, EmailThatCannotBeWrittenIsReportedAndNotSent) {
  const std::string folder = NewFolder();
  TFakeDesk desk;
  // The documents folder does not exist, so the attachment cannot be written. The mailer is never
  // called, and the capture stays although purge is set.
  desk.documents = folder + "missing";
  desk.settings.PurgeAfterOpBox = true;
  TFakeMailer mailer;
  TCaptureOutput output(desk, &mailer);
  output.TakeCapture(SmallCapture());
  output.EmailBtnClick();
  EXPECT_EQ(desk.errors, std::vector<std::string>{kSaveErrorText});
  EXPECT_TRUE(mailer.messages.empty());
  EXPECT_TRUE(output.CaptureExists());
}

TEST_F(CaptureOutput, TwoMailsWithOneTitleKeepBothAttachments) {
  const std::string folder = NewFolder();
  TFakeDesk desk;
  desk.documents = folder;
  desk.settings.PurgeAfterOpBox = false;
  desk.settings.FormatSel = 0;
  TFakeMailer mailer;
  TCaptureOutput output(desk, &mailer);
  output.TakeCapture(SmallCapture());
  output.EmailBtnClick();
  output.EmailBtnClick();
  ASSERT_EQ(mailer.messages.size(), 2u);
  // Two mails with one title get distinct attachment names, so the first file is still there for
  // its mail program.
  EXPECT_NE(mailer.messages[0].FilePath, mailer.messages[1].FilePath);
  EXPECT_TRUE(fs::exists(mailer.messages[0].FilePath));
  EXPECT_TRUE(fs::exists(mailer.messages[1].FilePath));
}

// Files are backdated with last_write_time. Files directly in the mail folder older than a day (48
// and 25 hours) go, while 23 hours and newer stay. Nothing inside a subfolder or in the work
// folder itself is removed.
TEST_F(CaptureOutput, OnlyAttachmentsOlderThanADayAreRemoved) {
  const std::string documents = NewFolder();
  const std::string work = documents + kWorkFolderName + "/";
  const std::string mail = work + kMailFolderName + "/";
  fs::create_directories(mail + "kept folder");
  const auto now = fs::file_time_type::clock::now();
  struct Entry {
    std::string path;
    std::chrono::hours age;
    bool remains;
  };
  const Entry entries[] = {
      {mail + "two days.png", std::chrono::hours(48), false},
      {mail + "a day and an hour.jpg", std::chrono::hours(25), false},
      {mail + "just under a day.png", std::chrono::hours(23), true},
      {mail + "new.png", std::chrono::hours(0), true},
      {mail + "kept folder/old inside.png", std::chrono::hours(72), true},
      {work + "old edit file.png", std::chrono::hours(72), true},
  };
  for (const Entry& e : entries) {
    std::ofstream(e.path) << "x";
    fs::last_write_time(e.path, now - e.age);
  }
  // A link to an old file elsewhere: neither it nor its target goes.
  fs::create_symlink(work + "old edit file.png", mail + "link.png");
  // The cleanup runs once from RemoveOldMailAttachments and once as part of EmailBtnClick. The
  // second pass first recreates the two-day file, since the first pass removed it.
  for (bool atStartUp : {true, false}) {
    TFakeDesk desk;
    desk.documents = documents;
    desk.settings.PurgeAfterOpBox = false;
    TFakeMailer mailer;
    TCaptureOutput output(desk, &mailer);
    if (atStartUp) {
      output.RemoveOldMailAttachments();
    } else {
      std::ofstream(mail + "two days.png") << "x";
      fs::last_write_time(mail + "two days.png", now - std::chrono::hours(48));
      output.TakeCapture(SmallCapture());
      output.EmailBtnClick();
    }
    // The 25-hour file, gone after the first pass and not recreated, must still be absent in the
    // second.
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(e.path), e.remains) << e.path << (atStartUp ? " at start-up" : " at mail");
    EXPECT_TRUE(fs::is_symlink(mail + "link.png"));
  }
}

// A drag is B(egin), D(rop) and E(nd); "BE" is a cancelled drag.
struct DragCase {
  const char* name;
  std::vector<const char*> drags;
  std::vector<std::string> offered, written;
};

TEST_F(CaptureOutput, DragOffersANameAndWritesItOnlyAtTheDrop) {
  // BeginDrag offers a unique name but writes nothing; the drop writes it and adds it to recent. A
  // cancelled drag writes nothing, so the next offer repeats the same name. After a drop the next
  // offer counts on to _2. A drop after EndDrag still writes the name already handed out.
  const DragCase cases[] = {
      {"dropped", {"BDE"}, {"Window title.bmp"}, {"Window title.bmp"}},
      {"cancelled", {"BE"}, {"Window title.bmp"}, {}},
      {"two dropped", {"BDE", "BDE"}, {"Window title.bmp", "Window title_2.bmp"}, {"Window title.bmp", "Window title_2.bmp"}},
      {"cancelled, then dropped", {"BE", "BDE"}, {"Window title.bmp", "Window title.bmp"}, {"Window title.bmp"}},
      {"read after the end", {"BED"}, {"Window title.bmp"}, {"Window title.bmp"}},
  };
  for (const DragCase& k : cases) {
    const std::string documents = NewFolder();
    const std::string work = documents + kWorkFolderName + "/";
    TFakeDesk desk;
    desk.documents = documents;
    desk.settings.FormatSel = 2;
    // Purge is on, yet no drag step drops the capture or closes the window.
    desk.settings.PurgeAfterOpBox = true;
    TCaptureOutput output(desk);
    output.TakeCapture(SmallCapture());
    std::vector<std::string> offered, written;
    std::string name;
    for (const char* drag : k.drags) {
      for (const char* step = drag; *step; ++step) {
        if (*step == 'B') {
          name = output.BeginDrag();
          // DragFileName holds the offered name until EndDrag clears it, and the file must not
          // exist before the drop.
          EXPECT_EQ(output.DragFileName(), name) << k.name;
          EXPECT_FALSE(fs::exists(name)) << k.name;
          offered.push_back(fs::path(name).filename().string());
        } else if (*step == 'D') {
          output.DragSourceDrop(name);
        } else {
          output.EndDrag();
          EXPECT_EQ(output.DragFileName(), "") << k.name;
        }
      }
    }
    // recent lists the files the drops wrote, in order.
    for (const std::string& path : desk.recent) written.push_back(fs::path(path).filename().string());
    EXPECT_EQ(offered, k.offered) << k.name;
    EXPECT_EQ(written, k.written) << k.name;
    EXPECT_EQ(FilesIn(work), k.written) << k.name;
    EXPECT_TRUE(output.CaptureExists()) << k.name;
    EXPECT_EQ(desk.windowCloses, 0) << k.name;
    EXPECT_TRUE(desk.errors.empty()) << k.name;
  }
}

// With no capture BeginDrag returns "". Dropping that name writes nothing, adds nothing to recent
// and shows no error.
TEST_F(CaptureOutput, DragWithoutACaptureOffersNothing) {
  const std::string documents = NewFolder();
  TFakeDesk desk;
  desk.documents = documents;
  TCaptureOutput output(desk);
  EXPECT_EQ(output.BeginDrag(), "");
  output.DragSourceDrop(output.DragFileName());
  EXPECT_TRUE(desk.recent.empty());
  EXPECT_TRUE(desk.errors.empty());
}

TEST_F(CaptureOutput, NothingToDoWithoutACapture) {
  const std::string folder = NewFolder();
  TFakeDesk desk;
  desk.desktop = folder;
  desk.settings.PurgeAfterOpBox = false;
  TCaptureOutput output(desk);
  // Without a capture, SaveCapture returns "". Save As and the clipboard copy stop before reaching
  // the dialog or the clipboard, and no error is shown.
  EXPECT_EQ(output.SaveCapture(folder + "x", TExportFormat::Png), "");
  output.SaveAsBtnClick();
  output.CopyToClipboard();
  EXPECT_EQ(desk.dialogRuns, 0);
  EXPECT_EQ(desk.clipboardCopies, 0);
  EXPECT_TRUE(desk.errors.empty());
  output.TakeCapture(SmallCapture());
  // An unknown format writes nothing and says nothing.
  EXPECT_EQ(output.SaveCapture(folder + "x", ExportFormatAt(3)), "");
  EXPECT_TRUE(desk.errors.empty());
  EXPECT_TRUE(FilesIn(folder).empty());
}

}  // namespace
}  // namespace capyra
