/*
 * Drives the setup window through its own buttons and fields, then checks what that leaves behind:
 * files, settings, links, scripts, labels and the Steps list. A typical test plants a starting
 * state on disk and in the settings, opens the window, clicks Install and compares; the click
 * returns when the steps have run, so results are read straight after it. The starting state has
 * to stand before Open(), because the window decides while it opens between a new installation, an
 * update and a take-over. UpdateTest plants a copy of the current generation, TakeOverTest one of
 * the previous generation. Waits, started programs and message boxes are read from the fixture's
 * lists.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "Ansi.h"
#include "Main.h"
#include "QuickTaps.h"
#include "SetupFixture.h"
#include "USetupTools.h"
#include "platform/core/ElfImage.h"
#include "platform/core/ProgramLayout.h"

using namespace setuptest;

namespace {
// The Exec value of a desktop entry back to its one argument.
std::string ExecArgument(const std::string &entry) {
  // Any count other than one is reported but does not stop the test. With no argument the result
  // is an empty string, which keeps front() off an empty vector and lets the caller's comparison
  // fail as well.
  const std::vector<std::string> arguments = ExecArguments(entry);
  EXPECT_EQ(arguments.size(), 1u);
  return arguments.empty() ? std::string() : arguments.front();
}

// Replaces the installed program by a script that writes its arguments into out.
void RecordingProgram(const std::string &exePath, const std::string &out) {
  // $0 is the path the program was called by, so the first line of out is that path and each
  // argument follows on a line of its own: printf repeats its format for every word. The
  // redirection truncates out, so a second run replaces the record of the first.
  WriteAll(exePath, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > " + ShellQuote(out) + "\n");
  ::chmod(exePath.c_str(), 0755);
}

QString ErrorText(TFormSetup &f) {
  return f.lblError->Caption();
}
}  // namespace

TEST_F(SetupTest, NewInstallationFaceShowsDefaultsEnglishAndTheAgreement) {
  TFormSetup &f = Open();
  EXPECT_EQ(f.pc->ActivePageIndex(), 0);
  EXPECT_EQ(f.nbTop->ActivePageIndex(), 0);
  EXPECT_EQ(f.lblTop1->Caption(), "Shop Catalogue Installation");
  EXPECT_EQ(f.Caption(), "Shop Catalogue Installation");
  EXPECT_TRUE(f.lblUpd->Caption().isEmpty());
  // The default folders stand in the fields without a slash at the end, while AppDir() and
  // DataDir() end with one; it is added here to compare the two.
  EXPECT_EQ(f.edtAppDir->Path() + "/", AppDir());
  EXPECT_EQ(f.edtDataDir->Path() + "/", DataDir());
  EXPECT_EQ(f.Language, 44);
  EXPECT_TRUE(f.findChild<QRadioButton *>("rb2")->isChecked());
  EXPECT_EQ(f.cbLaunch->Caption(), "Start Shop Catalogue");
  EXPECT_EQ(f.img->toolTip(), "17");
  const QStringList memo = f.MemoLicenseAgree->toPlainText().split('\n');
  EXPECT_EQ(memo.size(), 112);
  EXPECT_TRUE(memo[0].endsWith(" SOFTWARE LICENCEAGREEMENT"));
  EXPECT_TRUE(memo[1].isEmpty());
  EXPECT_FALSE(f.InstalledFound);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(SetupTest, LanguageButtonsLeaveOnlyTheLastClickedTicked) {
  TFormSetup &f = Open();
  QTest::mouseClick(f.findChild<QRadioButton *>("rb7"), Qt::LeftButton);
  EXPECT_EQ(f.Language, 46);
  QTest::mouseClick(f.findChild<QRadioButton *>("rb1"), Qt::LeftButton);
  EXPECT_EQ(f.Language, 49);
  // rb2 is ticked when the window opens and rb7 by the first click, so going through all seven
  // buttons proves that both were cleared again and not just that rb1 is on.
  for (int i = 1; i <= 7; ++i)
    EXPECT_EQ(f.findChild<QRadioButton *>(QString("rb%1").arg(i))->isChecked(), i == 1) << i;
}

TEST_F(SetupTest, WithoutAdminRightsTheMessageShowsAndTheWindowCloses) {
  // Set before Open(), since the check runs while the window opens. Both faces are tried,
  // installing and uninstalling, and each one has to show the message, which makes two equal texts
  // below.
  IsAdminHandler = [] { return false; };
  for (bool uninstall : {false, true}) {
    TFormSetup &f = Open(uninstall);
    EXPECT_FALSE(f.isVisible()) << uninstall;
  }
  const QString text =
      "You don't have admin rights on this computer.This is necessary to install into the program folder.\r"
      "Please re-start this application as Administrator.";
  EXPECT_EQ(boxes.Texts(), QStringList({text, text}));
  EXPECT_FALSE(fs::exists(AppDir()));
}

TEST_F(SetupTest, NewInstallationWritesProgramCatalogueSettingsLinksAndScripts) {
  TFormSetup &f = Open();
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);

  EXPECT_EQ(f.lblSuccess->Caption(), "Installation successful");
  EXPECT_FALSE(f.lblError->isVisible());
  const std::string exe = AppDir() + "VIMORA.EXE";
  // The distributable is image, record and catalogue one behind the other. The installed program
  // is its front part, image and record, and the catalogue becomes a file of its own in the data
  // folder.
  EXPECT_EQ(ReadFileBytes(exe), image + record);
  EXPECT_EQ(ModeOf(exe), 0755u);
  EXPECT_EQ(ReadFileBytes(DataDir() + "db61.zip"), catalogue);
  // The program is first written as .tmp and takes its final name by a rename, so no .tmp file is
  // left after success. The log-off signal is for running copies of an installed program, and none
  // was found here.
  EXPECT_FALSE(fs::exists(exe + ".tmp"));
  EXPECT_FALSE(fs::exists(DataDir() + "LogOff.intern"));
  EXPECT_TRUE(f.cbDesktopIcon->isVisible() && f.cbDesktopIcon->isChecked());
  EXPECT_TRUE(f.cbLaunch->isVisible());
  EXPECT_FALSE(f.cbLaunch->isChecked());
  EXPECT_TRUE(f.btnClose->isEnabled());
  // The whole list is compared, so the order counts too: both folders exist before the copies
  // start, and the program is renamed into place after the catalogue was copied. The number behind
  // "rename EXE" is the attempt, so 1 means the first one succeeded.
  EXPECT_EQ(f.Steps,
            QStringList({"get install parameter", QString::fromStdString("create directory " + AppDir()),
                         QString::fromStdString("create directory " + DataDir()), "copy files",
                         "copy application", "copy data", "rename EXE: 1", "create start menu",
                         "create program link", "write registry keys", "write uninstall info",
                         "create uninstall link", "Installation successful"}));
  EXPECT_EQ(f.ProgressBar->Position(), 100);

  EXPECT_EQ(ReadSetting("Directory"), AppDir());
  EXPECT_EQ(ReadSetting("DataPath"), DataDir());
  EXPECT_EQ(ReadSetting("Language"), "44");
  const std::string key = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Shop Catalogue";
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, key, "DisplayName"), kProduct);
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, key, "UninstallString"), "\"" + exe + "\" -UNINSTALL");

  EXPECT_EQ(ExecArgument(ReadFileBytes(Menu() + "Shop Catalogue.desktop")), exe);
  // A link's Exec value holds one argument, which ExecArgument checks. The entries that need -POS
  // or -UNINSTALL therefore name a script, and the script adds the argument.
  EXPECT_EQ(ExecArgument(ReadFileBytes(Menu() + "Shop Catalogue POS Screen.desktop")),
            AppDir() + "StartPOS.BAT");
  EXPECT_EQ(ExecArgument(ReadFileBytes(Menu() + "Uninstall Shop Catalogue.desktop")),
            AppDir() + "UnInstall.BAT");
  EXPECT_NE(
      ReadFileBytes(Menu() + "Uninstall Shop Catalogue.desktop").find("\nName=Uninstall Shop Catalogue\n"),
      std::string::npos);
  for (const char *script : {"UnInstall.BAT", "StartPOS.BAT"}) {
    EXPECT_EQ(ModeOf(AppDir() + script), 0755u) << script;
    // rfind with position 0 can match at the very start of the text and nowhere else, so a result
    // of 0 means the file begins with this line.
    EXPECT_EQ(ReadFileBytes(AppDir() + script).rfind("#!/bin/sh\n", 0), 0u) << script;
  }

  // Finish: the desktop link, nothing started (no copy was found).
  QTest::mouseClick(f.btnClose, Qt::LeftButton);
  // The desktop link is made by the click on Finish and not by one of the install steps, so it can
  // be checked only from here on. The start entry was left unticked, hence the empty list of
  // started programs.
  EXPECT_EQ(ExecArgument(ReadFileBytes((root / "Desktop" / "Shop Catalogue.desktop").string())), exe);
  EXPECT_TRUE(launched.empty());
  EXPECT_FALSE(f.isVisible());
}

TEST_F(SetupTest, AssembledDistributableOfTheBuiltProgramInstallsImageAndRecord) {
  // The real program with the build's default record and a real archive.
  const std::string zipPath = testsupport::SampleCatalogueDir() + "db61.zip";
  const std::string vimora = testsupport::BinaryDir() + "/vimora";
  const std::string dist = (root / "dist" / "vimora-setup").string();
  // ASSERT and not EXPECT: without the assembled file the rest of the test has nothing to work on.
  ASSERT_EQ(testsupport::RunTool("paramrec", {"assemble", "--program", vimora, "--catalogue", zipPath, "--out", dist},
                                 {.out = "", .err = ""}),
            0);
  ProgramFilePathHandler = [dist] { return dist; };
  // The size of the program image alone, without what was appended to it. This is also the offset
  // at which the parameter record starts.
  const auto bare = elfimage::BareImageSize(dist);
  ASSERT_TRUE(bare.has_value());

  // The window is made by hand here because its record starts at the end of the real program, an
  // offset known only at run time. The record's place has to be set before show().
  form = std::make_unique<TFormSetup>();
  form->SetParameterRecord(static_cast<std::int32_t>(*bare));
  form->show();
  // The clock is virtual: work the window puts off until after show() runs when the clock is moved
  // on. Parameter is read after that.
  clock.Advance(100);
  const std::string product = AnsiToQString(form->Parameter.ProductName.str()).toStdString();
  QTest::mouseClick(form->btnInstall, Qt::LeftButton);
  ASSERT_EQ(form->lblSuccess->Caption(), "Installation successful") << ErrorText(*form).toStdString();

  const std::string distBytes = ReadFileBytes(dist);
  // Image plus record. What lies behind this offset in the distributable is the catalogue, which
  // must not end up in the installed program.
  const std::size_t programPart = static_cast<std::size_t>(*bare) + kParameterRecordSize;
  const std::string exe = form->ExePath;
  // Product and base name are taken from the record the window has read and not from the fixture's
  // constants, since this distributable carries the build's default record.
  EXPECT_EQ(exe, (root / "opt" / product).string() + "/" + form->Parameter.ProgramBaseName.str() + ".EXE");
  EXPECT_EQ(ReadFileBytes(exe), distBytes.substr(0, programPart));
  EXPECT_EQ(ReadFileBytes((root / "varlib" / product / "db61.zip").string()), ReadFileBytes(zipPath));
  // The installed file is a catalogue program: shorter than the setup threshold,
  // with the version stamp of the build.
  EXPECT_LT(static_cast<std::int64_t>(fs::file_size(exe)), programlayout::SetupThreshold(*bare));
  EXPECT_EQ(GetFileVersionText(exe), GetFileVersionText(vimora));
}

TEST_F(SetupTest, ScriptsAndLinksNameAProgramFolderWithBlanksQuotesAndDollarsExactly) {
  TFormSetup &f = Open();
  // Each special character breaks a different kind of careless quoting: the blank splits words,
  // the single quote ends a quoted shell word, the dollar sign and backticks are expanded inside
  // double quotes, and the percent sign starts a field code in an Exec value.
  const std::string folder = (root / "opt" / "Shop's \"Cat\" $HOME `x` 100%").string();
  f.edtAppDir->SetText(folder);
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << ErrorText(f).toStdString();
  const std::string exe = folder + "/VIMORA.EXE";
  EXPECT_EQ(ExecArgument(ReadFileBytes(Menu() + "Shop Catalogue.desktop")), exe);

  // Both scripts run the program with their one argument, from any folder.
  const std::string out = (root / "args.txt").string();
  // Done after the installation, so the scripts under test are the installed ones and only the
  // program they call is replaced by the recorder.
  RecordingProgram(exe, out);
  for (const auto &[script, argument] :
       {std::pair{"UnInstall.BAT", "-UNINSTALL"}, std::pair{"StartPOS.BAT", "-POS"}}) {
    // Started with root as the working folder, so a script that relies on standing in its own
    // folder fails. A script still running at the time limit ends the test.
    ASSERT_NE(testsupport::RunProgram(folder + "/" + script, {}, {}, 20000, root.string()),
              testsupport::kStillRunning)
        << script;
    // For UnInstall.BAT the file must hold two lines, the full program path and -UNINSTALL. A
    // wrongly split path or an extra argument would change the lines or add one.
    EXPECT_EQ(Lines(ReadFileBytes(out)), std::vector<std::string>({exe, argument})) << script;
  }
}

TEST_F(SetupTest, NetworkInstallationKeepsTheCatalogueInTheProgramFolder) {
  TFormSetup &f = Open();
  // Ticked before the install click. The catalogue then goes beside the program, the separate data
  // folder is not even created, and both settings name the same folder.
  f.cbNetwork->SetChecked(true);
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful");
  EXPECT_EQ(ReadFileBytes(AppDir() + "db61.zip"), catalogue);
  EXPECT_FALSE(fs::exists(DataDir()));
  EXPECT_EQ(ReadSetting("DataPath"), ReadSetting("Directory"));
}

namespace {
// Both folders end with a slash, as AppDir() and DataDir() return them, so file names are appended
// directly.
struct Installed {
  std::string app, data;
};
}  // namespace

// Starts from an installed copy that has its program, its catalogue and its folder settings.
// InstallOld() has to run before Open(), or the window shows the face for a new installation.
class UpdateTest : public SetupTest {
 protected:
  // An installed copy of this generation, as a finished installation leaves it.
  Installed InstallOld(bool sameFolder = false) {
    Installed in{AppDir(), sameFolder ? AppDir() : DataDir()};
    WriteAll(in.app + "VIMORA.EXE", "old program");
    WriteAll(in.data + "db61.zip", "old catalogue");
    WriteSetting("Directory", in.app);
    // With sameFolder the setting names a folder in which no catalogue was put, while the
    // catalogue lies beside the program. The window must then take the program's folder as data
    // folder instead of believing the setting.
    WriteSetting("DataPath", sameFolder ? (root / "elsewhere").string() : in.data);
    return in;
  }
};

TEST_F(UpdateTest, InstalledCopyIsFoundWithItsFoldersAndLanguage) {
  // One installed state and the language the window should then show; a null language stands for a
  // setting that does not exist.
  struct Case {
    bool sameFolder;
    const char *language;
    int expected;
  };
  // A stored language is taken over, 39 as 39 and 49 as 49, and without the entry the default of
  // 44 stays. The last case also checks a catalogue lying beside the program.
  for (const Case c : {Case{false, "39", 39}, Case{false, nullptr, 44}, Case{true, "49", 49}}) {
    const Installed in = InstallOld(c.sameFolder);
    // The entry has to be deleted and not just left unwritten: the case before stored "39", which
    // would otherwise be found again.
    if (c.language)
      WriteSetting("Language", c.language);
    else
      RegDeleteEntry(HKEY_CURRENT_USER, SettingsKey(), "Language");
    TFormSetup &f = Open();
    EXPECT_TRUE(f.InstalledFound);
    EXPECT_FALSE(f.OlderInstallation);
    EXPECT_EQ(f.nbTop->ActivePageIndex(), 1);
    EXPECT_EQ(f.lblTop1->Caption(), "Shop Catalogue Update");
    // Folders taken from the settings keep their final slash, so unlike the defaults of a new
    // installation they are compared as they are.
    EXPECT_EQ(f.edtUAppDir->Path(), in.app);
    EXPECT_EQ(f.edtUDataDir->Path(), in.data) << c.sameFolder;
    EXPECT_EQ(f.edtAppDir->Path(), in.app);
    EXPECT_EQ(f.edtDataDir->Path(), in.data);
    EXPECT_EQ(f.Language, c.expected);
    // The Update page's fields are copied on as they change.
    f.edtUDataDir->SetText("/somewhere/else");
    EXPECT_EQ(f.edtDataDir->Text(), "/somewhere/else");
  }
}

TEST_F(UpdateTest, ProgramWithoutCatalogueBesideItCountsAsNotInstalled) {
  // The program file and both folder settings are there, but db61.zip is in neither folder. A copy
  // counts as installed only with its catalogue.
  WriteAll(AppDir() + "VIMORA.EXE", "old program");
  WriteSetting("Directory", AppDir());
  WriteSetting("DataPath", DataDir());
  TFormSetup &f = Open();
  EXPECT_FALSE(f.InstalledFound);
  EXPECT_EQ(f.lblTop1->Caption(), "Shop Catalogue Installation");
}

TEST_F(UpdateTest, LanguageThatIsNoNumberFailsTheSetUpWithItsPrefix) {
  InstallOld();
  WriteSetting("Language", "english");
  Open();
  // Exactly one message box. Only its prefix is compared, because the rest is the text of the
  // conversion error.
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_TRUE(boxes.Texts()[0].startsWith("Error during set captions: ")) << boxes.Texts()[0].toStdString();
}

// The program started at Finish works in its own folder, not in the one the
// installer was started from (a stick or disc that must come out again).
TEST_F(SetupTest, ProgramStartedAtFinishWorksInItsOwnFolder) {
  const std::string program = (root / "opt" / "started by" / "VIMORA.EXE").string();
  const std::string out = (root / "where.txt").string();
  WriteAll(program, "#!/bin/sh\npwd > " + ShellQuote(out) + "\n");
  ::chmod(program.c_str(), 0755);
  TFormSetup::StartInstalledProgram(program);
  // The program runs on its own, so its output is polled for up to 2000 rounds of 10 ms, about 20
  // seconds. The loop waits for content and not for the file, as the shell creates the file before
  // pwd writes into it.
  for (int i = 0; i < 2000 && ReadFileBytes(out).empty(); ++i) QTest::qWait(10);
  EXPECT_EQ(ReadFileBytes(out), (root / "opt" / "started by").string() + "\n");
}

TEST_F(UpdateTest, SecondReplaceAttemptSucceedsAndTheLogOffSignalStaysForRunningCopies) {
  const Installed in = InstallOld();
  TFormSetup &f = Open();
  // The copy must have been found before its program file is taken away below; otherwise the test
  // would run a new installation instead of an update.
  ASSERT_TRUE(f.InstalledFound);
  // The program file is held (a folder in its place) until the first wait.
  fs::remove(in.app + "VIMORA.EXE");
  // A file cannot be renamed over a folder, so the replace fails for as long as this one stands.
  WriteAll(in.app + "VIMORA.EXE/held", "x");
  bool signalled = false;
  // Called at each wait between attempts, with n as the number of the wait. The signal is looked
  // at first and the folder removed after it, which shows that running copies were told to close
  // before the retry.
  onWait = [&](int n) {
    signalled = fs::exists(in.data + "LogOff.intern");
    if (n == 1) fs::remove_all(in.app + "VIMORA.EXE");
  };
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << ErrorText(f).toStdString();
  EXPECT_TRUE(signalled);
  // One failed attempt makes one wait of 3100 ms, and the second attempt then finds the name free.
  EXPECT_EQ(waits, std::vector<int>({3100}));
  EXPECT_TRUE(f.Steps.contains("rename EXE: 1"));
  EXPECT_TRUE(f.Steps.contains("rename EXE: 2"));
  EXPECT_TRUE(fs::exists(in.data + "LogOff.intern"));
  EXPECT_EQ(ReadFileBytes(in.app + "VIMORA.EXE"), image + record);
  EXPECT_EQ(ReadFileBytes(in.data + "db61.zip"), catalogue);
  // The reverse of a new installation: after an update the start is ticked and the desktop link is
  // not.
  EXPECT_TRUE(f.cbLaunch->isChecked());
  EXPECT_FALSE(f.cbDesktopIcon->isChecked());
  // No folder is created for an update.
  EXPECT_FALSE(f.Steps.join("|").contains("create directory"));

  QTest::mouseClick(f.btnClose, Qt::LeftButton);
  EXPECT_EQ(launched, std::vector<std::string>({in.app + "VIMORA.EXE"}));
  EXPECT_FALSE(fs::exists(root / "Desktop" / "Shop Catalogue.desktop"));
}

// The replace never fails here, so the installer never waits for running
// copies: each learns of the update at its next poll, after the installer is
// done, and the program started at Finish is left running.
TEST_F(UpdateTest, RunningCopiesCloseAtTheirNextPollAfterTheUpdateAndTheNewProgramStays) {
  const Installed in = InstallOld();
  // Makes a window that acts as a running copy of the installed program. Its start timer is
  // switched off so that the normal start-up stays out of the test, and its log-off poll is
  // switched on by hand.
  auto copy = [&] {
    auto main = std::make_unique<TFormMain>();
    main->tmrStart->SetEnabled(false);
    main->ExeDir = in.app;
    main->DataPath = in.data;
    main->show();
    main->tmrLogOff->SetEnabled(true);
    return main;
  };
  std::vector<std::unique_ptr<TFormMain>> running;
  running.push_back(copy());
  // The second copy starts a second after the first, so their polls are out of step: one of them
  // alone noticing the signal would not be enough.
  clock.Advance(1000);
  running.push_back(copy());
  clock.Advance(1000);
  TFormSetup &f = Open();
  ASSERT_TRUE(f.InstalledFound);
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << ErrorText(f).toStdString();
  // The replace succeeded at the first attempt. Nothing gave the running copies time to close, so
  // they depend on the signal outlasting the installer.
  EXPECT_TRUE(waits.empty());
  clock.Advance(500);
  QTest::mouseClick(f.btnClose, Qt::LeftButton);
  ASSERT_EQ(launched.size(), 1u);
  std::unique_ptr<TFormMain> started = copy();
  // Called by hand because the start timer is off. A fresh signal has to survive it: were it
  // erased here, the two older copies would not learn of the update.
  started->EraseLeftUpdateFiles();  // its start-up
  EXPECT_TRUE(fs::exists(in.data + "LogOff.intern"));

  // Long enough for each copy to poll at least once. The older two close, while the one started
  // after the update sees the same file and must stay open.
  clock.Advance(3000);
  EXPECT_FALSE(running[0]->isVisible());
  EXPECT_FALSE(running[1]->isVisible());
  EXPECT_TRUE(started->isVisible());
  // Ten minutes on the signal is stale, and the next poll erases it.
  clock.Advance(10 * 60 * 1000);
  EXPECT_TRUE(started->isVisible());
  EXPECT_FALSE(fs::exists(in.data + "LogOff.intern"));
}

TEST_F(UpdateTest, LockedProgramFileFailsAfterThreeAttemptsAndKeepsTheTmpFile) {
  const Installed in = InstallOld();
  TFormSetup &f = Open();
  ASSERT_TRUE(f.InstalledFound);
  // Nothing removes this folder during the test, so every attempt fails.
  fs::remove(in.app + "VIMORA.EXE");
  WriteAll(in.app + "VIMORA.EXE/held", "x");
  // Each failed attempt writes the signal anew: made an hour old after each
  // wait, it is fresh again at the next one (on the program's clock).
  std::vector<qint64> signalAges;
  const QString signal = QString::fromStdString(in.data + "LogOff.intern");
  onWait = [&](int) {
    // The age in seconds, positive when the file is older than the program's clock. Setting the
    // file back by 3600 seconds afterwards makes a signal that is not rewritten show up as an age
    // of about an hour at the next wait.
    signalAges.push_back(QFileInfo(signal).lastModified().secsTo(seams::Now()));
    QFile file(signal);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(seams::Now().addSecs(-3600), QFileDevice::FileModificationTime));
  };
  // The waits go through the sleep seam: the virtual clock records them.
  TFormSetup::ReplaceWaitHandler = [&](int ms) {
    waits.push_back(ms);
    seams::Sleep(ms);
    onWait(0);
  };
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);

  EXPECT_EQ(f.lblSuccess->Caption(), "Installation not successful");
  EXPECT_EQ(f.lblSuccess->Font().Color(), 0x0000FFu);
  EXPECT_TRUE(f.lblError->isVisible());
  EXPECT_TRUE(ErrorText(f).startsWith("rename EXE error: ")) << ErrorText(f).toStdString();
  EXPECT_TRUE(
      ErrorText(f).contains(": Unable to overwrite application " + QString::fromStdString(in.app) +
                            "VIMORA.EXE.\n\r Please make sure that: \n\r - all users have logged out"));
  EXPECT_TRUE(ErrorText(f).endsWith(" - you have write access into that directory"));
  // A wait follows every failed attempt, the third one included, and only then does the
  // installation give up.
  EXPECT_EQ(waits, std::vector<int>({3100, 3100, 3100}));
  // Counts the waits of 3100 ms during which no window messages were handled, that is plain
  // sleeps. Other entries in the clock's list are passed over.
  int sleeps = 0;
  for (const auto &w : clock.Waits())
    if (w.ms == 3100 && !w.handledMessages) ++sleeps;
  EXPECT_EQ(sleeps, 3);
  ASSERT_EQ(signalAges.size(), 3u);
  // A rewritten signal is as old as the wait just slept, 3.1 seconds; the limit of 4 leaves room
  // for whole-second rounding.
  for (const qint64 age : signalAges) EXPECT_TRUE(age >= 0 && age <= 4) << age;
  // Cuts each step text at its first colon: "rename EXE: 2" becomes "rename EXE", and an error
  // keeps just "rename EXE error". What remains shows that attempt and error alternate three
  // times.
  QStringList renames;
  for (const QString &s : f.Steps)
    if (s.startsWith("rename EXE")) renames << s.section(':', 0, 0);
  EXPECT_EQ(renames, QStringList({"rename EXE", "rename EXE error", "rename EXE", "rename EXE error",
                                  "rename EXE", "rename EXE error"}));
  EXPECT_TRUE(f.Steps.contains("rename EXE: 3"));
  EXPECT_FALSE(f.Steps.contains("rename EXE: 4"));
  EXPECT_TRUE(fs::exists(in.data + "LogOff.intern"));
  // The complete new program stays behind under its .tmp name. The catalogue is already the new
  // one, because it is copied before the rename.
  EXPECT_EQ(ReadFileBytes(in.app + "VIMORA.EXE.tmp"), image + record);
  EXPECT_EQ(ReadFileBytes(in.data + "db61.zip"), catalogue);
  EXPECT_FALSE(f.cbLaunch->isVisible());
  EXPECT_FALSE(f.cbDesktopIcon->isVisible());
  EXPECT_TRUE(f.btnClose->isEnabled());

  QTest::mouseClick(f.btnClose, Qt::LeftButton);
  // After a failed installation Finish just closes: no program is started and no link is made.
  EXPECT_TRUE(launched.empty());
  EXPECT_FALSE(fs::exists(root / "Desktop" / "Shop Catalogue.desktop"));
}

// During the waits of a failing replace the step label holds a file error with
// the program's full path for seconds: it is shown whole, clear of whatever
// else the page shows then.
TEST_F(UpdateTest, LongStepTextIsShownWholeWhileTheReplaceWaits) {
  const Installed in = InstallOld();
  TFormSetup &f = Open();
  fs::remove(in.app + "VIMORA.EXE");
  WriteAll(in.app + "VIMORA.EXE/held", "x");
  // Counts the waits whose checks ran to the end. An ASSERT inside the lambda leaves only the
  // lambda, and without this count a handler that is not called would go unnoticed.
  int checked = 0;
  onWait = [&](int) {
    TLabel *step = f.lblSuccess;
    ASSERT_TRUE(step->Caption().startsWith("rename EXE error: Cannot write file \"" + QString::fromStdString(in.app)))
        << step->Caption().toStdString();
    // The first line makes sure that the longest unbreakable piece of the text fits into the
    // width, the second that the text wrapped at that width fits into the height.
    EXPECT_LE(step->minimumSizeHint().width(), step->width());
    EXPECT_LE(step->heightForWidth(step->width()), step->height());
    // Direct children only: their geometry is in the coordinates of the same page as the label's,
    // so the rectangles can be compared.
    for (QWidget *other : f.tsEnd->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      if (other == step || !other->isVisible()) continue;
      EXPECT_FALSE(other->geometry().intersects(step->geometry())) << other->objectName().toStdString();
    }
    ++checked;
  };
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  EXPECT_EQ(checked, 3);
  EXPECT_EQ(f.lblSuccess->Caption(), "Installation not successful");
}

// Starts from a copy of the previous generation, which is found through its own registry key and
// not through the current settings.
class TakeOverTest : public SetupTest {
 protected:
  std::string OldFolder() const { return (root / "old" / "Shop").string(); }
  // Plants the old program, its registry entry and the data folder. d8 is the content of D8.DAT,
  // with two special values: an empty string writes no file at all, and the word "empty" writes a
  // file of length zero. No db61.zip is written, so this does not count as a copy of the current
  // generation.
  void InstallPrevious(const std::string &d8) {
    WriteAll(OldFolder() + "/VIMORA.EXE", "previous generation");
    RegWriteString(HKEY_CURRENT_USER, OldInstallKey(), kProduct, OldFolder());
    fs::create_directories(DataDir());
    if (!d8.empty() || d8 == "empty") WriteAll(DataDir() + "D8.DAT", d8 == "empty" ? "" : d8);
  }
};

TEST_F(TakeOverTest, PreviousGenerationIsTakenOverWithItsLanguageAndLogOffMesFiles) {
  std::string d8(613, '\0');
  // The language is one byte at offset 351 of the settings file, here 49. The rest of the 613
  // bytes is zero.
  d8[351] = 49;
  InstallPrevious(d8);
  WriteAll(OldFolder() + "/LogOff.MES", "stale");
  TFormSetup &f = Open();
  EXPECT_TRUE(f.InstalledFound);
  EXPECT_TRUE(f.OlderInstallation);
  EXPECT_EQ(f.lblTop1->Caption(), "Shop Catalogue Update");
  EXPECT_EQ(f.edtUAppDir->Path(), OldFolder());
  EXPECT_EQ(f.edtUDataDir->Path() + "/", DataDir());
  // The window still shows its default here. The language of the old settings file is taken over
  // during the installation, which is why 49 is stored further down.
  EXPECT_EQ(f.Language, 44);

  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << ErrorText(f).toStdString();
  EXPECT_EQ(ReadSetting("Language"), "49");
  EXPECT_EQ(ReadSetting("Directory"), OldFolder() + "/");
  EXPECT_EQ(ReadFileBytes(OldFolder() + "/VIMORA.EXE"), image + record);
  // The previous generation is signalled with LogOff.MES in both the data and the program folder,
  // and not with LogOff.intern. The size of zero shows that the planted file with "stale" in it
  // was written anew.
  EXPECT_TRUE(fs::exists(DataDir() + "LogOff.MES"));
  EXPECT_EQ(fs::file_size(DataDir() + "LogOff.MES"), 0u);
  EXPECT_TRUE(fs::exists(OldFolder() + "/LogOff.MES"));
  EXPECT_EQ(fs::file_size(OldFolder() + "/LogOff.MES"), 0u);
  EXPECT_FALSE(fs::exists(DataDir() + "LogOff.intern"));
  EXPECT_FALSE(f.Steps.contains("write log off file"));
}

TEST_F(TakeOverTest, MissingSettingsFileKeepsTheChosenLanguage) {
  // Only the old program and its registry entry are planted, without D8.DAT. There is no language
  // to take over, so the window's 44 is stored.
  InstallPrevious("");
  TFormSetup &f = Open();
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << ErrorText(f).toStdString();
  EXPECT_EQ(ReadSetting("Language"), "44");
}

// A damaged settings file can hold any number where the language stands; the
// catalogue has no captions for one it does not offer (the page to change the
// language then has no link either).
TEST_F(TakeOverTest, LanguageFieldThatNamesNoOfferedLanguageKeepsTheChosenOne) {
  // field is an int because 200 and 255 do not fit into a signed char; the cast below stores their
  // low eight bits, which is the byte wanted in the file.
  struct Case {
    int field;
    const char *installed;
  };
  // 46 and 31 are offered languages and are stored as they are. 7, 200 and 255 are not, so the
  // window's 44 is kept for them.
  const Case cases[] = {{46, "46"}, {31, "31"}, {7, "44"}, {200, "44"}, {255, "44"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.field);
    std::string d8(613, '\0');
    d8[351] = static_cast<char>(c.field);
    InstallPrevious(d8);
    // The take-over of the case before is no copy of this generation again.
    fs::remove(DataDir() + "db61.zip");
    TFormSetup &f = Open();
    ASSERT_TRUE(f.OlderInstallation);
    QTest::mouseClick(f.btnInstall, Qt::LeftButton);
    ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << ErrorText(f).toStdString();
    EXPECT_EQ(ReadSetting("Language"), c.installed);
  }
}

TEST_F(SetupTest, FailuresShowTheStepAndTheMessage) {
  // prepare spoils one field of the freshly opened window, and expected builds the full error text
  // from the paths of this run.
  struct Case {
    const char *name;
    std::function<void(SetupTest &, TFormSetup &)> prepare;
    std::function<QString(SetupTest &)> expected;
  };
  // A regular file in the middle of a path: no folder can be created below it, whatever rights the
  // test runs with.
  const std::string blocker = (root / "blocker").string();
  WriteAll(blocker, "a file, not a folder");
  const Case cases[] = {
      {"program folder under a file",
       [&](SetupTest &, TFormSetup &f) { f.edtAppDir->SetText(blocker + "/app"); },
       [&](SetupTest &) {
         const QString d = QString::fromStdString(blocker + "/app/");
         return "create directory " + d + ": Unable to create directory " + d;
       }},
      {"data folder under a file",
       [&](SetupTest &, TFormSetup &f) { f.edtDataDir->SetText(blocker + "/data"); },
       [&](SetupTest &) {
         const QString d = QString::fromStdString(blocker + "/data/");
         return "create directory " + d + ": Unable to create directory " + d;
       }},
      {"relative folder", [&](SetupTest &, TFormSetup &f) { f.edtAppDir->SetText("relative/app"); },
       [&](SetupTest &) {
         // A relative folder is refused in the first step, before any folder is created. The
         // message shows the path with its final slash already added.
         return QString("get install parameter: Not a full folder path: \"relative/app/\"");
       }},
  };
  for (const Case &c : cases) {
    TFormSetup &f = Open();
    c.prepare(*this, f);
    QTest::mouseClick(f.btnInstall, Qt::LeftButton);
    EXPECT_EQ(f.lblSuccess->Caption(), "Installation not successful") << c.name;
    // The error label holds the failed step, a colon and the message. When a folder cannot be
    // created, its path therefore appears twice, once in the step and once in the message.
    EXPECT_EQ(ErrorText(f), c.expected(*this)) << c.name;
    EXPECT_TRUE(f.lblError->isVisible()) << c.name;
    EXPECT_FALSE(f.cbDesktopIcon->isVisible()) << c.name;
  }
}

TEST_F(TakeOverTest, DamagedSettingsFileFailsTheTakeOver) {
  // D8.DAT exists with length zero. That is treated as damage and stops the installation, whereas
  // a file that does not exist is accepted.
  InstallPrevious("empty");
  TFormSetup &f = Open();
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  EXPECT_EQ(f.lblSuccess->Caption(), "Installation not successful");
  EXPECT_EQ(
      ErrorText(f),
      "get install parameter: Parameter file is damaged, unable to continue application. Please reinstall "
      "this software");
  // The failure comes in the first step, before anything is written, so the old program is
  // untouched.
  EXPECT_EQ(ReadFileBytes(OldFolder() + "/VIMORA.EXE"), "previous generation");
}

TEST_F(UpdateTest, InstalledProgramFileWithoutCatalogueIsRefusedAndTheCatalogueStays) {
  const Installed in = InstallOld();
  // Image and record with nothing behind them, the same bytes as an installed program file.
  // Someone may start such a file as an installer, and it has no catalogue to install.
  const std::string bare = (root / "dist" / "installed.bin").string();
  WriteAll(bare, image + record);
  ProgramFilePathHandler = [bare] { return bare; };
  TFormSetup &f = Open();
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  EXPECT_EQ(f.lblSuccess->Caption(), "Installation not successful");
  EXPECT_TRUE(
      ErrorText(f).startsWith("get install parameter: No catalogue archive behind the parameter record in "))
      << ErrorText(f).toStdString();
  // Refused before the first write: running copies were not told to close.
  EXPECT_FALSE(fs::exists(in.data + "LogOff.intern"));
  EXPECT_FALSE(f.Steps.contains("write log off file"));
  EXPECT_EQ(ReadFileBytes(in.data + "db61.zip"), "old catalogue");
  EXPECT_EQ(ReadFileBytes(in.app + "VIMORA.EXE"), "old program");
}

// A distributable whose catalogue does not open (another password, a damaged
// entry, a download cut inside the archive, no archive at all) never replaces
// the one in use.
TEST_F(UpdateTest, CatalogueThatDoesNotOpenIsRefusedAndTheOldInstallationStays) {
  // Builds a sample archive with the given options and returns its bytes; without options the
  // archive is sound.
  const auto sample = [](const std::vector<std::string> &options) {
    return testsupport::ReadFileBytes(testsupport::SampleCatalogueDir(options) + "db61.zip");
  };
  const std::string whole = sample({});
  struct Case {
    const char *what;
    std::string bytes;
    const char *says;
  };
  for (const Case &c : {Case{"wrong password", sample({"--damage", "wrong-password"}), "Wrong password"},
                        Case{"damaged entry", sample({"--damage", "damaged-entry"}), ""},
                        Case{"cut off", whole.substr(0, whole.size() / 2), ""},
                        Case{"no archive", Bytes(3000, 7), ""}}) {
    const Installed in = InstallOld();
    // MakeDistributable puts the current catalogue member into the file, so the member has to be
    // set first and the file made before the window opens.
    catalogue = c.bytes;
    MakeDistributable(kProduct, kBase);
    TFormSetup &f = Open();
    QTest::mouseClick(f.btnInstall, Qt::LeftButton);
    EXPECT_EQ(f.lblSuccess->Caption(), "Installation not successful") << c.what;
    EXPECT_TRUE(ErrorText(f).startsWith(
        QString::fromStdString("copy data: The catalogue archive in " + distributable + " cannot be used: ")))
        << ErrorText(f).toStdString();
    // One wrong password in 256 passes the one-byte check and reads as damaged data.
    const bool passedCheck = std::string(c.says) == "Wrong password" && ErrorText(f).contains("is damaged");
    EXPECT_TRUE(ErrorText(f).contains(c.says) || passedCheck) << ErrorText(f).toStdString();
    // Compared inside EXPECT_TRUE so that a failure does not print whole archives and programs.
    EXPECT_TRUE(ReadFileBytes(in.data + "db61.zip") == "old catalogue") << c.what;
    // The new catalogue is written under the name .part and takes the real name only when it is
    // complete and opens. After a refusal neither that file nor a changed catalogue may remain.
    EXPECT_FALSE(fs::exists(in.data + "db61.zip.part")) << c.what;
    EXPECT_TRUE(ReadFileBytes(in.app + "VIMORA.EXE") == "old program") << c.what;
    // Closes this window before the next case plants the old installation again and makes another
    // distributable.
    form.reset();
  }
}

TEST_F(UpdateTest, CatalogueCopyThatFailsMidwayLeavesTheOldCatalogueWhole) {
  const Installed in = InstallOld();
  // These bytes are no archive, but that does not matter here: the write fails before the copy
  // could be checked.
  catalogue = Bytes(9000, 5);
  MakeDistributable(kProduct, kBase);
  TFormSetup &f = Open();
  // Files may grow to 6000 bytes: the program part fits, the catalogue does not.
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Only the soft limit is lowered, so it can be raised again without special rights. A write
  // beyond it would normally end the process with SIGXFSZ; with that signal ignored it returns an
  // error instead, which the installer then has to handle.
  struct rlimit small = saved;
  small.rlim_cur = 6000;
  ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit holds for the whole test process, so it covers just this click and is put back
  // before any other file is written.
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(f.lblSuccess->Caption(), "Installation not successful");
  EXPECT_TRUE(ErrorText(f).startsWith("copy data: Write error in ")) << ErrorText(f).toStdString();
  EXPECT_EQ(ReadFileBytes(in.data + "db61.zip"), "old catalogue");
  EXPECT_FALSE(fs::exists(in.data + "db61.zip.part"));
  EXPECT_EQ(ReadFileBytes(in.app + "VIMORA.EXE"), "old program");
}

namespace {
// True when /proc/locks shows a process waiting for a flock on folder.
bool SomeoneWaitsToLock(const std::string &folder) {
  struct stat st {};
  // A folder that cannot be looked up counts as one nobody waits for.
  if (::stat(folder.c_str(), &st) != 0) return false;
  // Each line names the file as major:minor:inode, the device in hex.
  char file[64];
  // Device 8:1 with inode 1234 gives " 08:01:1234 ". The blanks on both sides keep it from
  // matching inside a longer number such as 12345.
  std::snprintf(file, sizeof file, " %02x:%02x:%llu ", ::major(st.st_dev), ::minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  // The arrow marks a request that is blocked behind another lock. The holder's own line has no
  // arrow, so the lock being held is not mistaken for someone waiting.
  for (std::string line; std::getline(locks, line);)
    if (line.find("-> FLOCK") != std::string::npos && line.find(file) != std::string::npos) return true;
  return false;
}
}  // namespace

// A copy of the program that stores its indexes into the catalogue archive
// holds the data folder's lock while it writes, and its file takes the
// archive's name at the end. The update's new catalogue waits for that write,
// so the store of a copy about to close for the update cannot put the old
// catalogue back.
TEST_F(UpdateTest, NewCatalogueWaitsForTheStoreOfARunningCopy) {
  const Installed in = InstallOld();
  TFormSetup &f = Open();
  ASSERT_TRUE(f.InstalledFound);
  const std::string archive = in.data + "db61.zip";
  // Shared between the test and the thread. locked says that the thread has the lock, installDone
  // that the click has returned, and installWaited keeps whether the installer was seen waiting.
  std::atomic<bool> locked{false}, installDone{false}, installWaited{false};
  std::thread copy([&] {
    // Plays the running copy. Its lock is a shared one, so the installer is held up only if it
    // asks for an exclusive lock on the same folder.
    const int folder = ::open(in.data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::flock(folder, LOCK_SH);
    // Set after the lock is taken: the test clicks Install only once it sees this, so the
    // installer cannot get to the folder first.
    locked = true;
    while (!installDone && !SomeoneWaitsToLock(in.data)) std::this_thread::yield();
    // The loop ends when the installer is seen waiting or when it has finished. In the second case
    // it did not respect the lock, and the flag stays false instead of the thread waiting forever.
    installWaited = !installDone;
    // The store writes beside the archive and renames over it while the lock is still held;
    // closing the folder then releases the lock. An installer that waited writes after this and
    // its catalogue is the one that stays.
    WriteAll(archive + ".stored", "old catalogue with its indexes");
    std::rename((archive + ".stored").c_str(), archive.c_str());
    ::close(folder);
  });
  while (!locked) std::this_thread::yield();
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  // Has to come before join(): the thread's loop ends on this flag if the installer did not wait.
  installDone = true;
  copy.join();
  ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << ErrorText(f).toStdString();
  EXPECT_TRUE(installWaited);
  EXPECT_TRUE(ReadFileBytes(archive) == catalogue) << "the old catalogue came back";
}

TEST_F(SetupTest, WindowTooSmallForThePageLosesItsSizeLimits) {
  TFormSetup &normal = Open();
  EXPECT_EQ(normal.minimumSize(), QSize(560, 450));
  EXPECT_EQ(normal.maximumSize(), QSize(750, 750));

  // Made by hand so that the window can be resized between show() and the delayed work that looks
  // at its size. The assignment destroys the first window, so normal must not be used from here
  // on.
  form = std::make_unique<TFormSetup>();
  form->SetParameterRecord(kImageSize);
  form->show();
  form->resize(560, 450);
  clock.Advance(100);
  // Zero and QWIDGETSIZE_MAX are Qt's own defaults and mean no limits at all.
  EXPECT_EQ(form->minimumSize(), QSize(0, 0));
  EXPECT_EQ(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(SetupTest, CopyProgressDropsTheFractionAndEndsAtHundred) {
  TFormSetup &f = Open();
  const std::string source = (root / "source.bin").string();
  WriteAll(source, Bytes(1025, 9));
  // CopyPayloadPart reads from this member at its current position, so it can be tested alone,
  // without running an installation.
  f.SourceFile = std::make_unique<TFileStream>(source, fmOpenRead);
  // A bar that already stands at 0 sends no valueChanged for 0. Starting at 50 makes the reset at
  // the beginning of the copy visible.
  f.ProgressBar->SetPosition(50);
  std::vector<int> positions;
  QObject::connect(f.ProgressBar, &QProgressBar::valueChanged, [&](int v) { positions.push_back(v); });
  const std::string target = (root / "out").string() + "/";
  fs::create_directories(target);
  // The 1025 bytes go over in blocks of 512, 512 and 1, so the bar moves three times after its
  // reset and reaches 100 with the last single byte.
  f.CopyPayloadPart(target, "part.bin", 1025);
  // 512 of 1025 is 49.95, 1024 of 1025 is 99.9.
  EXPECT_EQ(positions, std::vector<int>({0, 49, 99, 100}));
  EXPECT_EQ(f.lblFile->Caption(), QString::fromStdString(target + "part.bin"));
  EXPECT_EQ(ReadFileBytes(target + "part.bin"), Bytes(1025, 9));
  EXPECT_EQ(f.Copied, 1025);
  // The next part goes on where this one stopped; a source that ends early fails.
  f.SourceFile->SetPosition(1000);
  EXPECT_THROW(f.CopyPayloadPart(target, "rest.bin", 100), EInOutError);
  EXPECT_FALSE(fs::exists(target + "rest.bin"));
}
// The install runs with the window's messages handled, so a key or tap that
// arrives meanwhile (the same key pressed twice, a double click) reaches the
// window while the steps run. It changes nothing: the steps run once, and the
// copy goes on to its end (a second run during the copy took the first one's
// files away, and the installer crashed half way).
TEST_F(SetupTest, InstallButtonPressedAgainWhileTheStepsRunDoesNothing) {
  for (const char *during : {"get install parameter", "copy application", "copy data", "rename EXE: 1",
                             "create start menu", "write registry keys"}) {
    SCOPED_TRACE(during);
    // Clears what the round before has installed, so that each round runs all the steps of a new
    // installation.
    for (const char *d : {"opt", "varlib", "data", "config"}) fs::remove_all(root / d);
    TFormSetup &f = Open();
    f.activateWindow();
    f.btnInstall->setFocus();
    // Queues itself again with a zero timer until the wanted step is the latest one, then presses
    // everything once and is not queued again. It can run during the installation only because the
    // steps handle window messages, and it stops once success is reported.
    std::function<void()> pressAgain = [&] {
      if (f.Steps.isEmpty() || f.Steps.last() != during) {
        if (!f.Steps.contains("Installation successful")) QTimer::singleShot(0, pressAgain);
        return;
      }
      // There may be no focused widget at that moment, so the window itself takes the key then, as
      // a real key press would at least reach the window.
      QWidget *focus = QApplication::focusWidget();
      QTest::keyClick(focus ? focus : static_cast<QWidget *>(&f), Qt::Key_Space);
      QTest::keyClick(f.btnInstall, Qt::Key_Space);
      QTest::mouseClick(f.btnInstall, Qt::LeftButton);
      QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    };
    // Queued before the click, because mouseClick does not return until the installation is over.
    QTimer::singleShot(0, pressAgain);
    QTest::mouseClick(f.btnInstall, Qt::LeftButton);
    ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << ErrorText(f).toStdString();
    // A second run would have added its own first step to the same list. Cancel was pressed as
    // well, so the window still being visible shows that it was ignored too.
    EXPECT_EQ(f.Steps.count("get install parameter"), 1);
    EXPECT_EQ(f.Steps.count("Installation successful"), 1);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(ReadFileBytes(AppDir() + "VIMORA.EXE") == image + record);
    EXPECT_TRUE(ReadFileBytes(DataDir() + "db61.zip") == catalogue);
    EXPECT_FALSE(fs::exists(AppDir() + "VIMORA.EXE.tmp"));
    RegDeleteEntry(HKEY_CURRENT_USER, SettingsKey(), std::string());
  }
}

// With the keyboard alone: Enter (either key) presses the button that has the
// focus, on every page; in a folder field it presses nothing.
TEST_F(SetupTest, EnterPressesTheFocusedButton) {
  for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(enter == Qt::Key_Return ? "Return" : "Enter");
    for (const char *d : {"opt", "varlib", "data", "config", "Desktop"}) fs::remove_all(root / d);
    TFormSetup &f = Open();
    // Enter in the folder field must not start the installation, so the first page is still the
    // active one.
    QTest::keyClick(f.edtAppDir, enter);
    EXPECT_EQ(f.pc->ActivePageIndex(), 0);
    QTest::keyClick(f.btnInstall, enter);
    ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << ErrorText(f).toStdString();
    QTest::keyClick(f.btnClose, enter);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(fs::exists(root / "Desktop" / "Shop Catalogue.desktop"));

    QTest::keyClick(Open().btnCancel, enter);
    EXPECT_FALSE(form->isVisible());
    QTest::keyClick(Open(true).btnCancel2, enter);
    EXPECT_FALSE(form->isVisible());
    // Enter on the Cancel button of the uninstall page only closes the window; the program
    // installed above is still there.
    EXPECT_TRUE(fs::exists(AppDir() + "VIMORA.EXE"));
    // The reply for the question asked while uninstalling, given in advance because the key press
    // below does not return before the question is answered.
    boxes.Answer(mrNo);
    QTest::keyClick(Open(true).btnUninstall, enter);
    EXPECT_EQ(form->lblUninstallInfo->Caption(), "Almost finished, waiting for customer reply.");
    EXPECT_FALSE(fs::exists(DataDir() + "db61.zip"));
    EXPECT_FALSE(form->isVisible());
    fs::remove_all(fs::path(form->BatchPath).parent_path());
  }
}

// Finish tapped twice quickly starts the program once.
TEST_F(SetupTest, FinishTappedTwiceQuicklyStartsTheProgramOnce) {
  TFormSetup &f = Open();
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << ErrorText(f).toStdString();
  // A new installation leaves this unticked, so without this line nothing would be started and the
  // count below could not tell one start from two.
  f.cbLaunch->SetChecked(true);
  testsupport::QuickTaps(f.btnClose, 2, 40);
  EXPECT_EQ(launched.size(), 1u);
  EXPECT_FALSE(f.isVisible());
}
