
#include "SetupFixture.h"
#include "USetupTools.h"
#include "platform/core/FileLock.h"

using namespace setuptest;

namespace {
// The data files the uninstaller deletes by name during the click. Installed adds others to the
// same folder, which have to stay.
const char *const kDataFiles[] = {"D8.DAT", "D8.BAK", "db61.zip", "images.zip", "manual.htm", "config.ini"};
const char *const kUninstallKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Shop Catalogue";
}  // namespace

class UninstallTest : public SetupTest {
 protected:
  // What an installation leaves, plus files the catalogue made itself.
  void Installed(const std::string &app, const std::string &data, bool desktopLink = true) {
    WriteAll(app + "VIMORA.EXE", "program");
    WriteAll(app + "UnInstall.BAT", "#!/bin/sh\n");
    WriteAll(app + "StartPOS.BAT", "#!/bin/sh\n");
    WriteAll(app + "notes.txt", "kept");
    for (const char *name : kDataFiles) WriteAll(data + name, name);
    WriteAll(data + "LogOff.intern", "");
    WriteAll(data + "4711.jpg", "picture");
    // Left by every copy that stored a downloaded picture.
    WriteAll(data + "images.zip.lock", "");
    WriteAll(Menu() + "Shop Catalogue.desktop", "[Desktop Entry]\n");
    if (desktopLink) WriteAll((root / "Desktop" / "Shop Catalogue.desktop").string(), "[Desktop Entry]\n");
    RegWriteString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", kProduct);
    WriteSetting("Directory", app);
    WriteSetting("DataPath", data);
  }
  std::vector<std::string> BatchLines() { return Lines(ReadFileBytes(form->UninstallBatchPath())); }
};

TEST_F(UninstallTest, PageAsksAndCancelCloses) {
  TFormSetup &f = Open(true);
  EXPECT_EQ(f.pc->ActivePageIndex(), 2);
  EXPECT_EQ(f.lblTop1->Caption(), "Shop Catalogue");
  EXPECT_TRUE(f.lblUpd->Caption().isEmpty());
  EXPECT_EQ(f.Caption(), "FormSetup");
  EXPECT_EQ(f.lblUninstallInfo->Caption(), "This will delete the application on this computer.");
  EXPECT_EQ(f.lblUninstSure->Caption(), "Are you sure?");
  QTest::mouseClick(f.btnCancel2, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());
}

TEST_F(UninstallTest, RemovalDeletesDataEntryGroupAndLinkAndDefersTheProgramFolder) {
  const std::string app = AppDir(), data = DataDir();
  Installed(app, data);
  TFormSetup &f = Open(true);
  boxes.Answer(mrNo);
  QTest::mouseClick(f.btnUninstall, Qt::LeftButton);

  ASSERT_EQ(boxes.Texts(), QStringList({"The program folder is deleted to complete the uninstall.\rYes: delete it "
                                        "now.\rNo: delete it at the next log-on."}));
  EXPECT_EQ(boxes.Shown()[0].type, mtConfirmation);
  EXPECT_EQ(boxes.Shown()[0].buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));
  EXPECT_EQ(reboots, 0);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.lblUninstallInfo->Caption(), "Almost finished, waiting for customer reply.");
  for (const char *name : kDataFiles) EXPECT_FALSE(fs::exists(data + name)) << name;
  EXPECT_FALSE(fs::exists(data + "images.zip.lock"));
  EXPECT_TRUE(fs::exists(data + "LogOff.intern"));
  EXPECT_TRUE(fs::exists(data + "4711.jpg"));
  EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).KeyExists(kUninstallKey));
  EXPECT_FALSE(fs::exists(Menu()));
  EXPECT_TRUE(fs::exists(root / "data" / "Trash" / "files" / "Shop Catalogue" / "Shop Catalogue.desktop"));
  EXPECT_FALSE(fs::exists(root / "Desktop" / "Shop Catalogue.desktop"));
  EXPECT_TRUE(fs::exists(app + "VIMORA.EXE"));
  EXPECT_TRUE(fs::exists(app + "UnInstall.BAT"));

  // The script lies alone in a private folder of the state folder, which a
  // boot leaves alone.
  const std::string batch = f.UninstallBatchPath();
  const std::string folder = fs::path(batch).parent_path().string() + "/";
  EXPECT_EQ(folder.rfind((root / "state").string() + "/vimora-uninstall-", 0), 0u) << batch;
  EXPECT_EQ(fs::path(batch).filename(), "uninstall2.bat");
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(batch), 0700u);
  const std::string menu = (root / "data" / "applications" / kProduct).string();
  EXPECT_EQ(BatchLines(),
            std::vector<std::string>(
                {"#!/bin/sh", "if ! [ " + ShellQuote(app + "VIMORA.EXE") + " -nt " + ShellQuote(batch) + " ]; then",
                 "  for f in " + ShellQuote(app + "VIMORA.EXE") + " " + ShellQuote(app + "VIMORA.EXE.tmp") + " " +
                     ShellQuote(app + "UnInstall.BAT") + " " + ShellQuote(app + "StartPOS.BAT") + " " +
                     ShellQuote(app + "VIMORA.png") + " " + ShellQuote(app + "VIMORA.EXE.part") + " " +
                     ShellQuote(app + "VIMORA.EXE.tmp.part") + "; do",
                 "    [ \"$f\" -nt " + ShellQuote(batch) + " ] || rm -f -- \"$f\"", "  done",
                 "  rmdir -- " + ShellQuote(app), "fi", "rmdir -- " + ShellQuote(menu),
                 "rm -f -- " + ShellQuote(batch), "rmdir -- " + ShellQuote(folder)}));

  // The next log-on runs it once: the autostart entry removes itself first.
  const std::string entry = (root / "config" / "autostart" / "vimora-runonce-Shop Catalogue.desktop").string();
  ASSERT_EQ(RunOnceEntryPath(kProduct), entry);
  EXPECT_NE(ReadFileBytes(entry).find("Exec=\"/bin/sh\" \"-c\" "), std::string::npos);
  const std::vector<std::string> command = RunOnceCommand(entry, batch);
  ASSERT_FALSE(command.empty());
  ASSERT_NE(testsupport::RunProgram(command[0], {command.begin() + 1, command.end()}, {}, 20000, root.string()),
            testsupport::kStillRunning);
  // The program files go, other files and the folder that still holds them
  // stay, and the script and its folder are gone.
  for (const char *name : {"VIMORA.EXE", "UnInstall.BAT", "StartPOS.BAT"})
    EXPECT_FALSE(fs::exists(app + name)) << name;
  EXPECT_TRUE(fs::exists(app + "notes.txt"));
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(fs::exists(folder));
}

// Every desktop entry written (the menu links, the desktop link, the log-on
// entry of a removal) passes the desktop's own check, for a program folder
// with signs that need quoting.
TEST_F(UninstallTest, EveryDesktopEntryPassesTheValidator) {
  const std::string validator = "/usr/bin/desktop-file-validate";
  if (!fs::exists(validator)) GTEST_SKIP() << "desktop-file-utils is not installed";
  const std::string app = (root / "opt" / "Shop's \"Ink\" $HOME `x` 100% \\ ;#=[a]").string() + "/";
  TFormSetup &f = Open();
  f.edtAppDir->SetText(QString::fromStdString(app));
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << f.lblError->Caption().toStdString();
  QTest::mouseClick(f.btnClose, Qt::LeftButton);
  const std::string report = (root / "validator.txt").string();
  int validated = 0;
  auto validate = [&](const std::string &entry) {
    ++validated;
    ASSERT_TRUE(fs::exists(entry)) << entry;
    EXPECT_EQ(testsupport::RunProgram(validator, {entry}, {"/dev/null", report, report}, 20000), 0)
        << entry << "\n" << ReadFileBytes(report) << ReadFileBytes(entry);
  };
  for (const auto &e : fs::directory_iterator(Menu())) validate(e.path().string());
  validate((root / "Desktop" / "Shop Catalogue.desktop").string());
  boxes.Answer(mrNo);
  QTest::mouseClick(Open(true).btnUninstall, Qt::LeftButton);
  validate(RunOnceEntryPath(kProduct));
  EXPECT_EQ(validated, 5);
}

// An install killed half way leaves its part files in the program folder (the
// next install would replace them); a removal asked for instead takes them
// with the folder.
TEST_F(UninstallTest, PartFilesOfAKilledInstallGoWithTheProgramFolder) {
  const std::string app = AppDir();
  Installed(app, DataDir());
  fs::remove(app + "notes.txt");
  WriteAll(app + "VIMORA.EXE.tmp.part", "half a program");
  WriteAll(app + "VIMORA.EXE.part", "half a program");
  TFormSetup &f = Open(true);
  boxes.Answer(mrYes);
  QTest::mouseClick(f.btnUninstall, Qt::LeftButton);
  ASSERT_EQ(reboots, 1);
  ASSERT_FALSE(rebootCommand.empty());
  ASSERT_NE(testsupport::RunProgram(rebootCommand[0], {rebootCommand.begin() + 1, rebootCommand.end()}, {}, 20000),
            testsupport::kStillRunning);
  EXPECT_FALSE(fs::exists(app));
}

namespace {
// Runs an argument list as the log-on would, from the given folder.
void RunLogOn(const std::vector<std::string> &command, const fs::path &from) {
  ASSERT_FALSE(command.empty());
  ASSERT_NE(testsupport::RunProgram(command[0], {command.begin() + 1, command.end()}, {}, 20000, from.string()),
            testsupport::kStillRunning);
}
}  // namespace

// A removal waits for the next log-on; whatever happens until then, it never
// deletes an installation made after it and is not lost when the temporary
// folder is emptied.
TEST_F(UninstallTest, PendingRemovalKeepsANewerInstallationAndSurvivesAnEmptiedTemporaryFolder) {
  enum class Then { Reinstall, EmptyTemporaryFolder, NewerProgramByHand, Nothing };
  struct Case {
    const char *what;
    Then then;
    bool programStays;
  };
  const Case cases[] = {
      {"installed again at once", Then::Reinstall, true},
      {"temporary folder emptied at boot", Then::EmptyTemporaryFolder, false},
      {"a newer program put there without the installer", Then::NewerProgramByHand, true},
      {"nothing in between", Then::Nothing, false},
  };
  const std::string app = AppDir(), entry = RunOnceEntryPath(kProduct);
  auto install = [&] {
    TFormSetup &f = Open();
    QTest::mouseClick(f.btnInstall, Qt::LeftButton);
    ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << f.lblError->Caption().toStdString();
    QTest::mouseClick(f.btnClose, Qt::LeftButton);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    install();
    boxes.Answer(mrNo);
    TFormSetup &u = Open(true);
    QTest::mouseClick(u.btnUninstall, Qt::LeftButton);
    const std::string script = u.UninstallBatchPath();
    ASSERT_TRUE(fs::exists(entry));
    ASSERT_TRUE(fs::exists(script));
    switch (c.then) {
      case Then::Reinstall:
        install();
        // The removal is cancelled before anything is copied: entry and script.
        EXPECT_FALSE(fs::exists(entry));
        EXPECT_FALSE(fs::exists(script));
        EXPECT_FALSE(fs::exists(fs::path(script).parent_path()));
        break;
      case Then::EmptyTemporaryFolder:
        for (const auto &e : fs::directory_iterator(root / "tmp")) fs::remove_all(e.path());
        break;
      case Then::NewerProgramByHand:
        WriteAll(app + "VIMORA.EXE", "newer program");
        fs::last_write_time(app + "VIMORA.EXE", fs::last_write_time(script) + std::chrono::minutes(1));
        break;
      case Then::Nothing:
        break;
    }
    // The log-on runs whatever entry is left; even the script of a cancelled
    // one finds nothing to run.
    RunLogOn(RunOnceCommand(entry, script), root);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(script));
    EXPECT_EQ(fs::exists(app + "VIMORA.EXE"), c.programStays);
    if (c.then == Then::Reinstall) {
      EXPECT_EQ(ReadFileBytes(app + "VIMORA.EXE"), image + record);
      EXPECT_TRUE(fs::exists(app + "UnInstall.BAT"));
      EXPECT_TRUE(fs::exists(Menu() + "Shop Catalogue.desktop"));
    }
    if (!c.programStays) {
      EXPECT_FALSE(fs::exists(app));
    }
  }
}

// Another product installed into the folder before the log-on writes scripts
// under the same names as ours: the removal takes our program and leaves
// everything the other install wrote.
TEST_F(UninstallTest, PendingRemovalLeavesTheFilesOfAnotherProductInstalledIntoTheFolder) {
  const std::string app = AppDir(), entry = RunOnceEntryPath(kProduct);
  TFormSetup &f = Open();
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << f.lblError->Caption().toStdString();
  boxes.Answer(mrNo);
  TFormSetup &u = Open(true);
  QTest::mouseClick(u.btnUninstall, Qt::LeftButton);
  const std::string script = u.UninstallBatchPath();
  ASSERT_TRUE(fs::exists(entry));
  // Time passes before the other install (within one tick of the file clock
  // its files would look as old as the script).
  for (const auto &e : fs::directory_iterator(app)) fs::last_write_time(e, e.last_write_time() - std::chrono::minutes(1));
  fs::last_write_time(script, fs::last_write_time(script) - std::chrono::minutes(1));

  MakeDistributable("Other Catalogue", "OTHER");
  TFormSetup &o = Open();
  o.edtAppDir->SetText(QString::fromStdString(app));
  QTest::mouseClick(o.btnInstall, Qt::LeftButton);
  ASSERT_EQ(o.lblSuccess->Caption(), "Installation successful") << o.lblError->Caption().toStdString();
  form.reset();

  RunLogOn(RunOnceCommand(entry, script), root);
  EXPECT_FALSE(fs::exists(app + "VIMORA.EXE"));
  EXPECT_FALSE(fs::exists(app + "VIMORA.png"));
  for (const char *name : {"OTHER.EXE", "OTHER.png", "UnInstall.BAT", "StartPOS.BAT"})
    EXPECT_TRUE(fs::exists(app + name)) << name;
  EXPECT_NE(ReadFileBytes(app + "UnInstall.BAT").find(ShellQuote(app + "OTHER.EXE")), std::string::npos);
  EXPECT_FALSE(fs::exists(script));
}

// Staff who run the removal again before the next log-on leave one script
// waiting, and nothing of the first behind once it has run.
TEST_F(UninstallTest, RemovalRunTwiceBeforeTheLogOnLeavesOneScript) {
  const std::string app = AppDir(), entry = RunOnceEntryPath(kProduct);
  Installed(app, DataDir());
  std::string script;
  for (int run = 0; run < 2; ++run) {
    boxes.Answer(mrNo);
    TFormSetup &u = Open(true);
    QTest::mouseClick(u.btnUninstall, Qt::LeftButton);
    script = u.UninstallBatchPath();
  }
  auto waiting = [&] {
    std::vector<std::string> folders;
    for (const auto &e : fs::directory_iterator(root / "state")) folders.push_back(e.path().string() + "/");
    return folders;
  };
  EXPECT_EQ(waiting(), std::vector<std::string>({fs::path(script).parent_path().string() + "/"}));
  RunLogOn(RunOnceCommand(entry, script), root);
  EXPECT_FALSE(fs::exists(app + "VIMORA.EXE"));
  EXPECT_TRUE(waiting().empty());
}

// The log-on runs every entry of the autostart folder once. A removal asked
// for after an install into another folder (the first one's catalogue was gone,
// so the installer offered its default folders) waits beside the first: both
// program folders go, and nothing of either removal stays. An install into the
// first folder again cancels its removal alone.
TEST_F(UninstallTest, RemovalsOfTwoFoldersBeforeTheLogOnRemoveBoth) {
  const std::string first = (root / "opt" / "Old place").string() + "/";
  const fs::path autostart = root / "config" / "autostart";
  for (const bool reinstallFirst : {false, true}) {
    SCOPED_TRACE(reinstallFirst ? "the first folder installed again" : "nothing in between");
    Installed(first, DataDir());
    boxes.Answer(mrNo);
    QTest::mouseClick(Open(true).btnUninstall, Qt::LeftButton);

    auto install = [&](const std::string &folder) {
      TFormSetup &f = Open();
      EXPECT_FALSE(f.InstalledFound);
      if (!folder.empty()) f.edtAppDir->SetText(QString::fromStdString(folder));
      QTest::mouseClick(f.btnInstall, Qt::LeftButton);
      EXPECT_EQ(f.lblSuccess->Caption(), "Installation successful") << f.lblError->Caption().toStdString();
      QTest::mouseClick(f.btnClose, Qt::LeftButton);
      return f.AppDir;
    };
    const std::string second = install("");
    ASSERT_NE(second, first);
    ASSERT_TRUE(fs::exists(first + "VIMORA.EXE"));
    boxes.Answer(mrNo);
    QTest::mouseClick(Open(true).btnUninstall, Qt::LeftButton);
    if (reinstallFirst) install(first);
    form.reset();

    std::vector<std::string> entries;
    for (const auto &e : fs::directory_iterator(autostart)) entries.push_back(e.path().string());
    EXPECT_EQ(entries.size(), reinstallFirst ? 1u : 2u);
    for (const std::string &entry : entries) RunLogOn(ExecArguments(ReadFileBytes(entry)), root);
    EXPECT_EQ(fs::exists(first + "VIMORA.EXE"), reinstallFirst);
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::is_empty(autostart));
    EXPECT_TRUE(fs::is_empty(root / "state"));
    fs::remove_all(first);
  }
}

TEST_F(UninstallTest, NetworkInstallationWithAWeirdFolderIsRemovedWholeByTheScript) {
  const std::string app = (root / "opt" / "it's \"$HOME\" *").string() + "/";
  Installed(app, app, false);
  TFormSetup &f = Open(true);
  boxes.Answer(mrYes);
  QTest::mouseClick(f.btnUninstall, Qt::LeftButton);
  EXPECT_EQ(reboots, 1);
  for (const char *name : kDataFiles) EXPECT_FALSE(fs::exists(app + name)) << name;
  fs::remove(app + "notes.txt");
  fs::remove(app + "LogOff.intern");
  fs::remove(app + "4711.jpg");
  // A file of the same pattern beside the folder must survive.
  WriteAll((root / "opt" / "other.exe").string(), "not ours");
  WriteAll(app + "other.exe", "not the installed program");
  ASSERT_FALSE(rebootCommand.empty());
  ASSERT_NE(testsupport::RunProgram(rebootCommand[0], {rebootCommand.begin() + 1, rebootCommand.end()}, {}, 20000),
            testsupport::kStillRunning);
  EXPECT_FALSE(fs::exists(app + "VIMORA.EXE"));
  EXPECT_TRUE(fs::exists(app + "other.exe"));
  EXPECT_TRUE(fs::exists(root / "opt" / "other.exe"));
}

TEST_F(UninstallTest, WithoutStoredFoldersOnlyTheGroupLinesAreWritten) {
  RegWriteString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", kProduct);
  TFormSetup &f = Open(true);
  boxes.Answer(mrNo);
  QTest::mouseClick(f.btnUninstall, Qt::LeftButton);
  const std::vector<std::string> lines = BatchLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].rfind("rmdir -- ", 0), 0u);
  // It names no program folder to remove.
  EXPECT_EQ(ReadFileBytes(RunOnceEntryPath(kProduct)).find("X-Vimora-Removes"), std::string::npos);
  EXPECT_EQ(lines[2], "rm -f -- " + ShellQuote(f.UninstallBatchPath()));
  EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).KeyExists(kUninstallKey));
  EXPECT_FALSE(f.isVisible());
}

// A copy that is writing the picture archive holds its lock: the lock file
// stays for it, the archive goes all the same.
TEST_F(UninstallTest, PictureArchiveLockHeldByARunningCopyStays) {
  const std::string data = DataDir();
  Installed(AppDir(), data);
  const TFileLock held(data + "images.zip");
  ASSERT_TRUE(held.Held());
  boxes.Answer(mrNo);
  QTest::mouseClick(Open(true).btnUninstall, Qt::LeftButton);
  EXPECT_FALSE(fs::exists(data + "images.zip"));
  EXPECT_TRUE(fs::exists(data + "images.zip.lock"));
}

// Folders in the settings that are not full paths (only a hand-edited or
// damaged setting holds one) would name files in whatever folder is current:
// nothing there is erased.
TEST_F(UninstallTest, RelativeFoldersInTheSettingsEraseNothingInTheCurrentFolder) {
  struct Case {
    const char *what;
    const char *directory, *dataPath, *desktop;
  };
  const Case cases[] = {
      {"data folder relative", nullptr, "data", nullptr},
      {"data folder the current one", nullptr, ".", nullptr},
      {"data folder relative, program folder too", "data", "data/", nullptr},
      {"desktop of the shell folders relative", nullptr, nullptr, "data"},
  };
  const fs::path current = root / "current";
  const fs::path saved = fs::current_path();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string app = AppDir(), data = DataDir();
    Installed(app, data);
    for (const std::string &folder : {(current / "data").string() + "/", current.string() + "/"}) {
      for (const char *name : kDataFiles) WriteAll(folder + name, "not the catalogue's");
      WriteAll(folder + "images.zip.lock", "");
      WriteAll(folder + "Shop Catalogue.desktop", "[Desktop Entry]\n");
    }
    if (c.directory) WriteSetting("Directory", c.directory);
    if (c.dataPath) WriteSetting("DataPath", c.dataPath);
    if (c.desktop)
      RegWriteString(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                     "Desktop", c.desktop);
    fs::current_path(current);
    boxes.Answer(mrNo);
    TFormSetup &f = Open(true);
    QTest::mouseClick(f.btnUninstall, Qt::LeftButton);
    fs::current_path(saved);
    EXPECT_EQ(f.lblUninstallInfo->Caption(), "Almost finished, waiting for customer reply.");
    for (const std::string &folder : {(current / "data").string() + "/", current.string() + "/"}) {
      for (const char *name : kDataFiles) EXPECT_TRUE(fs::exists(folder + name)) << folder << name;
      EXPECT_TRUE(fs::exists(folder + "images.zip.lock")) << folder;
      EXPECT_TRUE(fs::exists(folder + "Shop Catalogue.desktop")) << folder;
    }
    // The desktop found from the environment instead still loses the link.
    if (c.desktop) {
      EXPECT_FALSE(fs::exists(root / "Desktop" / "Shop Catalogue.desktop"));
    }
    RegDeleteEntry(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                   std::string());
    form.reset();
  }
}

TEST_F(UninstallTest, RelativeDirectoryIsNeverNamedByTheScript) {
  // A relative path would be resolved against whatever folder the script happens to start in. It
  // is treated like a missing one, which again gives four lines.
  WriteSetting("Directory", "relative/folder");
  TFormSetup &f = Open(true);
  QTest::mouseClick(f.btnUninstall, Qt::LeftButton);
  EXPECT_EQ(BatchLines().size(), 4u);
}

// The window closes after a failed removal too, so the failure is told in a
// message box first; the script that nothing would run goes again.
// A removal that stops half way names the step that failed and its message,
// and leaves no script that nothing would run.
TEST_F(UninstallTest, StepThatFailsShowsItsTextAndMessageAndCloses) {
  const std::string entry = RunOnceEntryPath(kProduct);
  const std::string blockedState = (root / "blocker" / "state").string();
  WriteAll((root / "blocker").string(), "a file where the state folder's parent would be");
  struct Case {
    const char *what;
    std::function<void()> block;
    QString step;
    QString message;
  };
  const Case cases[] = {
      {"the log-on entry cannot be written", [&] { fs::create_directories(entry + "/blocked"); }, "write runonce",
       "Cannot write file \"" + QString::fromStdString(entry)},
      {"the state folder cannot be made", [&] { Env("VIMORA_STATE", "blocker/state"); }, "create batch file",
       "Unable to create directory " + QString::fromStdString(blockedState)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(entry);
    Env("VIMORA_STATE", "state");
    c.block();
    seams::ScriptedMessages shown;
    TFormSetup &f = Open(true);
    QTest::mouseClick(f.btnUninstall, Qt::LeftButton);
    ASSERT_EQ(shown.Texts().size(), 1);
    EXPECT_TRUE(shown.Texts()[0].startsWith(c.step + ": " + c.message)) << shown.Texts()[0].toStdString();
    EXPECT_EQ(shown.Shown()[0].type, mtError);
    EXPECT_TRUE(f.lblUninstSure->Caption().startsWith(c.message)) << f.lblUninstSure->Caption().toStdString();
    EXPECT_FALSE(f.lblUninstSure->isHidden());
    EXPECT_EQ(f.lblUninstallInfo->Caption().toStdString(), c.step.toStdString());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(fs::is_empty(root / "state"));
  }
}
