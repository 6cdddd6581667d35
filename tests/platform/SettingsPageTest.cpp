// The Settings page of the real main window, on Qt's offscreen platform: settings read into
// the controls at start-up, written back when the window goes, the start-up box, the ink
// colour list and the switch that reveals it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QColorDialog>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/CapyraMainForm.h"
#include "tests/platform/OffscreenApplication.h"
#include "tests/util/TempFolder.h"
#include "util/AutostartEntry.h"
#include "util/InkColor.h"
#include "util/SettingsModel.h"
#include "util/Version.h"

// Font configuration keeps caches for the life of the process; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace capyra {
namespace {

using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// Each test gets a fresh temporary folder as HOME and XDG_CONFIG_HOME, so the settings file and
// the autostart entry land under it and no test sees another's files.
class SettingsPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureOffscreenApplication(); }

  void SetUp() override {
    ::setenv("HOME", dir_.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir_.Path("config").c_str(), 1);
    // InkColor is a process-wide value that the form changes; without this reset a colour chosen
    // in one test would carry into the next.
    InkColor = kBuiltInInkColor;
  }

  // Where the form's settings are expected, below the XDG_CONFIG_HOME set in SetUp.
  std::string SettingsPath() const { return dir_.Path("config/Capyra/registry.ini"); }
  std::string EntryPath() const { return dir_.Path("config/autostart/capyra.desktop"); }

  // The settings file must be written before the form is built, since the form reads it while it
  // is constructed. An empty argument means a first run: no file is made at all.
  std::unique_ptr<TCapyraMainForm> Start(const std::string& settings = {}) {
    if (!settings.empty()) {
      std::filesystem::create_directories(dir_.Path("config/Capyra"));
      WriteText(SettingsPath(), settings);
    }
    return std::make_unique<TCapyraMainForm>();
  }

  // Runs Action with a handler for the modal dialog it opens.
  static void WithModal(const std::function<void()>& action, const std::function<void(QWidget*)>& handler) {
    bool handled = false;
    // The zero-delay timer fires only when action enters a modal event loop, at which point the
    // active modal widget is that dialog. If action never opens one, handled stays false and the
    // check below fails.
    QTimer::singleShot(0, [&] {
      QWidget* w = QApplication::activeModalWidget();
      // An ASSERT inside the lambda only returns from the lambda, so handled stays false and the
      // outer check reports it too.
      ASSERT_NE(w, nullptr) << "no dialog opened";
      handler(w);
      handled = true;
    });
    action();
    EXPECT_TRUE(handled);
  }

  // Lines are matched whole: a newline is put before the file's text and around the needle, so
  // "JPGQSel=9" does not match "JPGQSel=90" and the file's first line can still match. The file is
  // read afresh on each call, so callers first destroy the form, which is when it writes.
  bool HasLine(const std::string& line) const {
    std::string text = "\n";
    text += ReadText(SettingsPath());
    std::string needle = "\n";
    needle += line;
    needle += '\n';
    return text.find(needle) != std::string::npos;
  }

  TempFolder dir_;
};

TEST_F(SettingsPage, ControlsHaveTheirCaptionsItemsAndRanges) {
  auto form = Start();
  EXPECT_EQ(form->CapBox->title(), "Capture");
  EXPECT_EQ(form->ImageBox->title(), "Target image");
  EXPECT_EQ(form->InkBox->title(), "Ink");
  // items collects a combo box's entries in order, and expected turns a char* array into the same
  // form, so whole lists compare at once.
  auto items = [](const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
  };
  auto expected = [](const auto& array) {
    QStringList out;
    for (const char* s : array) out << QString::fromLatin1(s);
    return out;
  };
  EXPECT_EQ(items(form->CapHotKeySel), expected(kHotKeyItems));
  EXPECT_EQ(items(form->AfterCaptureSel), expected(kAfterCaptureItems));
  EXPECT_EQ(items(form->FormatSel), expected(kFormatItems));
  EXPECT_EQ(items(form->EditFormatSel), expected(kFormatItems));
  // Both scroll bars share one range and one step, used for single and page steps alike.
  for (const QScrollBar* bar : {form->JPGQSel, form->ScalingSel}) {
    EXPECT_EQ(bar->minimum(), kScrollMin);
    EXPECT_EQ(bar->maximum(), kScrollMax);
    EXPECT_EQ(bar->singleStep(), kScrollStep);
    EXPECT_EQ(bar->pageStep(), kScrollStep);
  }
  EXPECT_EQ(form->HKLabel->text(), "Hot key");
  EXPECT_EQ(form->ACLabel->text(), "After capture");
  EXPECT_EQ(form->Label6->text(), "Ink color");
  EXPECT_EQ(form->StartupBox->text(), "Launch at startup");
  // The doubled ampersand is Qt's escape for a literal & in a caption.
  EXPECT_EQ(form->AutoTitleBox->text(), "Auto title && comment");
  const QStringList ink = items(form->InkColorSel);
  ASSERT_GE(ink.size(), 3);
  EXPECT_EQ(ink.first(), "Default");
  EXPECT_TRUE(ink.contains("Green"));
  EXPECT_EQ(ink.last(), "Custom...");
}

TEST_F(SettingsPage, FirstRunShowsTheDesignedDefaults) {
  auto form = Start();
  // Index 0 of the hot key list leaves the custom key editor disabled; index 2 enables it, as the
  // next tests show.
  EXPECT_EQ(form->CapHotKeySel->currentIndex(), 0);
  EXPECT_FALSE(form->CapCustomHotKey->isEnabled());
  EXPECT_EQ(form->CapCustomHotKey->ShortCut(), kDefaultCustomHotKey);
  EXPECT_EQ(form->AfterCaptureSel->currentIndex(), 0);
  EXPECT_EQ(form->FormatSel->currentIndex(), 1);
  EXPECT_EQ(form->EditFormatSel->currentIndex(), 0);
  EXPECT_EQ(form->JPGLabel->text(), "JPG quality (90)");
  EXPECT_EQ(form->ScalingLabel->text(), "Scaling (100%)");
  EXPECT_TRUE(form->InkBox->isHidden());
  EXPECT_EQ(form->InkColorSel->currentText(), "Default");
  EXPECT_FALSE(form->StartupBox->isChecked());
  for (const QCheckBox* box : {form->AlwaysCBBox, form->PurgeAfterOpBox, form->CapCursorBox, form->AutoTitleBox,
                               form->TransPNGBox})
    EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
  // Destroying the form writes the settings, so the file is read only after this.
  form.reset();
  EXPECT_TRUE(HasLine("State=0"));
  EXPECT_TRUE(HasLine("JPGQSel=90"));
  // No position is written on a first run.
  EXPECT_FALSE(HasLine("Left=0"));  // the window manager keeps placing the window
}

TEST_F(SettingsPage, StoredValuesReachTheControlsCheckedAndClamped) {
  // Stored values include some out of range: FormatSel=9 has no entry, JPGQSel=5 and
  // ScalingSel=250 lie outside what the controls end up showing.
  auto form = Start(
      "[Software\\Capyra\\CapyraMainForm]\nState=1\nLeft=200\nTop=150\n"
      "[Software\\Capyra]\nCapCustomHotKey=41035\nCapHotKeySel=2\nAfterCaptureSel=3\nFormatSel=9\n"
      "EditFormatSel=2\nJPGQSel=5\nScalingSel=250\nInk color=-16744448\nInkBox=1\nAlwaysCBBox=2\n"
      "PurgeAfterOpBox=0\nCapCursorBox=1\nAutoTitleBox=0\nTransPNGBox=1\n");
  EXPECT_EQ(form->CapCustomHotKey->ShortCut(), 41035);  // Alt+Shift+K
  EXPECT_EQ(form->CapHotKeySel->currentIndex(), 2);
  EXPECT_TRUE(form->CapCustomHotKey->isEnabled());
  EXPECT_EQ(form->AfterCaptureSel->currentIndex(), 3);
  // An index past the list's end leaves no entry selected rather than the nearest one.
  EXPECT_EQ(form->FormatSel->currentIndex(), -1);
  EXPECT_EQ(form->EditFormatSel->currentIndex(), 2);
  // The stored 5 becomes 10 and 250 becomes 100, and the labels follow the corrected values.
  EXPECT_EQ(form->JPGQSel->value(), 10);
  EXPECT_EQ(form->ScalingSel->value(), 100);
  EXPECT_EQ(form->JPGLabel->text(), "JPG quality (10)");
  EXPECT_EQ(form->ScalingLabel->text(), "Scaling (100%)");
  // Ink color is stored as a signed 32-bit number: -16744448 + 2^32 = 4278222848 = 0xFF008000,
  // which matches the list's Green entry.
  EXPECT_EQ(InkColor, 0xFF008000u);
  EXPECT_EQ(form->InkColorSel->currentText(), "Green");
  EXPECT_FALSE(form->InkBox->isHidden());
  // A stored 2 leaves this box unchecked, so not every non-zero value counts as checked.
  EXPECT_FALSE(form->AlwaysCBBox->isChecked());
  EXPECT_FALSE(form->PurgeAfterOpBox->isChecked());
  EXPECT_TRUE(form->CapCursorBox->isChecked());
  EXPECT_FALSE(form->AutoTitleBox->isChecked());
  EXPECT_EQ(form->pos(), QPoint(200, 150));
  EXPECT_FALSE(form->isMaximized());
}

TEST_F(SettingsPage, ChangesAreWrittenWhenTheWindowGoes) {
  auto form = Start();
  form->CapHotKeySel->setCurrentIndex(2);
  EXPECT_TRUE(form->CapCustomHotKey->isEnabled());  // DisplayHotKeyChange
  // 0x4000 | 0x2000 | 0x70 = 0x6070 = 24688, the number expected in the file below.
  form->CapCustomHotKey->SetShortCut(0x4000 | 0x2000 | 0x70);
  form->JPGQSel->setValue(40);
  EXPECT_EQ(form->JPGLabel->text(), "JPG quality (40)");
  form->ScalingSel->setValue(60);
  EXPECT_EQ(form->ScalingLabel->text(), "Scaling (60%)");
  form->TransPNGBox->setChecked(false);
  form->AfterCaptureSel->setCurrentIndex(1);
  // The position given here is what must come back as Left and Top.
  form->move(321, 123);
  form.reset();
  // AlwaysCBBox was not touched, yet its default is written as well.
  for (const char* line : {"State=0", "Left=321", "Top=123", "CapCustomHotKey=24688", "CapHotKeySel=2",
                           "AfterCaptureSel=1", "JPGQSel=40", "ScalingSel=60", "TransPNGBox=0", "AlwaysCBBox=1"})
    EXPECT_TRUE(HasLine(line)) << line << " in\n" << ReadText(SettingsPath());
}

TEST_F(SettingsPage, APositionOutOfReachIsNotUsedNorKept) {
  // The stored coordinates are far beyond any screen; the window is placed elsewhere, the values
  // are dropped on saving, and State is still written.
  auto form = Start("[Software\\Capyra\\CapyraMainForm]\nState=0\nLeft=50000\nTop=40000\n[Software\\Capyra]\n");
  EXPECT_NE(form->pos(), QPoint(50000, 40000));
  form.reset();
  EXPECT_FALSE(HasLine("Left=50000"));
  EXPECT_FALSE(HasLine("Top=40000"));
  EXPECT_TRUE(HasLine("State=0"));
}

TEST_F(SettingsPage, SwitchPhraseInLowerCaseRevealsTheInkGroupForGood) {
  auto form = Start();
  // One character short of the switch text: no dialog opens and the group stays hidden.
  form->TitleEdit->setText(QStringLiteral("yljk nj ngi hiqtt"));  // not yet the phrase
  EXPECT_TRUE(form->InkBox->isHidden());
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Completing the text opens a modal message box from within the text-change handling, which
  // WithModal's timer catches and accepts.
  WithModal([&] { form->TitleEdit->setText(QStringLiteral("yljk nj ngi hiqtt!")); },
            [&](QWidget* w) {
              auto* box = qobject_cast<QMessageBox*>(w);
              ASSERT_NE(box, nullptr);
              caption = box->windowTitle();
              text = box->text();
              icon = box->icon();
              box->accept();
            });
  EXPECT_EQ(caption, "Success");
  EXPECT_EQ(text, "See the settings tab to define the annotation ink color.");
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_FALSE(form->InkBox->isHidden());
  // The title edit is emptied once the switch has taken effect.
  EXPECT_EQ(form->TitleEdit->text(), "");
  form.reset();
  EXPECT_TRUE(HasLine("InkBox=1"));
  // Still there after a restart.
  auto again = Start();
  EXPECT_FALSE(again->InkBox->isHidden());
}

TEST_F(SettingsPage, InkColourListSetsTheInkColour) {
  auto form = Start();
  QComboBox* list = form->InkColorSel;
  auto choose = [&](const QString& text) {
    const int i = list->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    list->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
    // emitted by hand to act as the user would.
    emit list->activated(i);
  };
  choose("Green");
  EXPECT_EQ(InkColor, 0xFF008000u);
  choose("Default");
  EXPECT_EQ(InkColor, kBuiltInInkColor);
  choose("Navy");
  EXPECT_EQ(InkColor, 0xFF000080u);

  // The custom entry asks for a colour.
  WithModal([&] { choose("Custom..."); },
            [](QWidget* w) {
              auto* dialog = qobject_cast<QColorDialog*>(w);
              ASSERT_NE(dialog, nullptr);
              dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
              dialog->accept();
            });
  EXPECT_EQ(InkColor, 0xFF123456u);
  EXPECT_EQ(list->currentText(), "Custom (#123456)");
  // Cancelling keeps the colour and its entry.
  WithModal([&] { choose("Custom..."); }, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(InkColor, 0xFF123456u);
  EXPECT_EQ(list->currentText(), "Custom (#123456)");
  form.reset();
  // Written as a signed 32-bit number: 0xFF123456 is 4279383126, minus 2^32 gives -15584170.
  EXPECT_TRUE(HasLine("Ink color=" + std::to_string(static_cast<int32_t>(0xFF123456u))));
}

TEST_F(SettingsPage, StartupBoxWritesAndDeletesTheEntryAtOnce) {
  auto form = Start();
  ASSERT_FALSE(form->StartupBox->isChecked());
  // click toggles the box and emits clicked as a user's click does; the entry is written at once,
  // not when the form goes.
  form->StartupBox->click();
  EXPECT_TRUE(form->StartupBox->isChecked());
  const std::string text = ReadText(EntryPath());
  // The Exec line must be exactly the one TAutostartEntry expects for this test program's file.
  EXPECT_NE(text.find("Exec=" + TAutostartEntry(EntryPath(), ProgramFile()).ExpectedExec() + "\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Name=Capyra by Tindrel\n"), std::string::npos);
  form->StartupBox->click();
  EXPECT_FALSE(form->StartupBox->isChecked());
  EXPECT_FALSE(std::filesystem::exists(EntryPath()));
}

TEST_F(SettingsPage, StartupBoxStaysUncheckedWhenTheEntryCannotBeWritten) {
  // A plain file stands where the config folder should be, so no autostart folder can be created
  // below it.
  WriteText(dir_.Path("config-file"), "x");
  ::setenv("XDG_CONFIG_HOME", dir_.Path("config-file").c_str(), 1);  // no folder can be made below it
  auto form = Start();
  form->StartupBox->click();
  EXPECT_FALSE(form->StartupBox->isChecked());
}

TEST_F(SettingsPage, StartupEntryIsCheckedAtStart) {
  const TAutostartEntry ours(EntryPath(), ProgramFile());
  // Ours in other letter case: counts as set and is kept.
  std::string exec = ours.ExpectedExec();
  // Upper-casing the Exec line shows the match ignores letter case; the file must also stay byte
  // for byte as written.
  for (char& c : exec) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string text = "[Desktop Entry]\nType=Application\nName=Capyra by Tindrel\nExec=" + exec + "\n";
  std::filesystem::create_directories(dir_.Path("config/autostart"));
  WriteText(EntryPath(), text);
  {
    auto form = Start();
    EXPECT_TRUE(form->StartupBox->isChecked());
  }
  EXPECT_EQ(ReadText(EntryPath()), text);
  // One left by a copy at another path: removed, box unchecked.
  WriteText(EntryPath(), "[Desktop Entry]\nType=Application\nExec=/elsewhere/capyra /Tray\n");
  auto form = Start();
  EXPECT_FALSE(form->StartupBox->isChecked());
  EXPECT_FALSE(std::filesystem::exists(EntryPath()));
}

TEST_F(SettingsPage, AStoredVisibleWindowIsShownAfterStartUp) {
  // Visible=1 does not show the window during construction; it appears only once queued events
  // run.
  auto form = Start("[Software\\Capyra\\CapyraMainForm]\nVisible=1\n");
  EXPECT_FALSE(form->isVisible());
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->isVisible());
}

TEST_F(SettingsPage, UnwritableSettingsFolderKeepsTheProgramRunning) {
  // The same plain file blocks the settings folder, so saving on destruction fails.
  WriteText(dir_.Path("config-file"), "x");
  ::setenv("XDG_CONFIG_HOME", dir_.Path("config-file").c_str(), 1);
  auto form = Start();
  form->JPGQSel->setValue(30);
  form.reset();  // the save fails quietly
  // The blocking file is unchanged, so nothing was written through or over it.
  EXPECT_EQ(ReadText(dir_.Path("config-file")), "x");
}

// On Wayland no key can be taken: the key choice gives way to the commands to bind and
// sway's lines for them, while its setting is still read and written for X11 sessions.
TEST_F(SettingsPage, WaylandShowsTheCommandsToBindInPlaceOfTheKeyChoice) {
  // Both platforms run in one test, forced through CAPYRA_PLATFORM; the stored key choice is read
  // and saved under each.
  for (const char* platform : {"x11", "wayland"}) {
    SCOPED_TRACE(platform);
    ::setenv("CAPYRA_PLATFORM", platform, 1);
    const bool wayland = std::string(platform) == "wayland";
    {
      auto form = Start("[Software\\Capyra]\nCapHotKeySel=2\n");
      EXPECT_EQ(form->KeyBindingLabel->isHidden(), !wayland);
      // The four key-choice widgets are hidden exactly when the platform is Wayland, the opposite
      // of the binding label.
      for (QWidget* w : {static_cast<QWidget*>(form->HKLabel), static_cast<QWidget*>(form->CapHotKeySel),
                         static_cast<QWidget*>(form->CapCustomHotKey),
                         static_cast<QWidget*>(form->HotKeyStateLabel)}) {
        EXPECT_EQ(w->isHidden(), wayland) << w->objectName().toStdString();
      }
      const QString text = form->KeyBindingLabel->text();
      if (wayland) {
        // This test program is not on the PATH as capyra: it is named by its full path.
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        for (const QString& part : {self + " --capture", self + " --capture-window", self + " --capture-zoom",
                                    "bindsym Print exec " + self + " --capture"}) {
          EXPECT_TRUE(text.contains(part)) << part.toStdString() << " not in " << text.toStdString();
        }
      }
      // The stored index is still loaded on Wayland even though the list is hidden.
      EXPECT_EQ(form->CapHotKeySel->currentIndex(), 2);
    }
    // Read after the form's scope ends, when it has written the settings back.
    EXPECT_NE(ReadText(SettingsPath()).find("CapHotKeySel=2"), std::string::npos);
  }
  ::unsetenv("CAPYRA_PLATFORM");
}

}  // namespace
}  // namespace capyra
