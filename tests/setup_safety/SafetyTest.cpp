// The installer and uninstaller against planted names, unusable product
// names, a copy cut off part way, and a normal user installing into their own
// home.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>


#include "../setup_install/SetupFixture.h"
#include "USetupTools.h"

using namespace setuptest;

namespace {
// Symlink leads to the file outside the install folders, so a write that follows it shows there.
// ForeignFile belongs to another user id. PreCreated is a plain file owned by whoever runs the
// test.
enum class Plant { Symlink, ForeignFile, PreCreated };

const char *NameOf(Plant p) {
  return p == Plant::Symlink ? "symlink" : p == Plant::ForeignFile ? "foreign file" : "pre-created name";
}

// Runs an argument list (no shell) and waits for it.
std::string RunCommand(const std::vector<std::string> &command) {
  // Without this, argv[0] would be the closing null pointer, and execv would get a null path.
  if (command.empty()) return "no command";
  std::vector<char *> argv;
  // execv wants char * but does not change the strings, so the cast is sound. The pointers stay
  // valid because command outlives the call.
  for (const std::string &a : command) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execv(argv[0], argv.data());
    // Reached only when execv failed. _exit skips the exit handlers and stream flushing the child
    // inherited from the test program, so buffered test output is not written twice.
    _exit(127);
  }
  int status = 0;
  // The pid < 0 test must come first: waitpid(-1, ...) would wait for any child of the test
  // program.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return "command did not run";
  // An empty result means success. A child ended by a signal counts as failed, just like one with
  // a non-zero exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "command failed";
}
}  // namespace

// Adds one witness file beside the install folders. Its text must still read "outside" after a
// run, which shows that no planted link was written through.
class SafetyTest : public SetupTest {
 protected:
  std::string outside;
  void SetUp() override {
    // This override hides the base version, so the base set-up runs only because it is called
    // here, before root is used for the new path.
    SetupTest::SetUp();
    outside = (root / "outside.txt").string();
    WriteAll(outside, "outside");
  }
  // Makes the plant at path, with its parent folders. False means it could not be made in this
  // run, and callers then skip the case instead of failing. The name must be free for a link, as
  // create_symlink throws when it exists.
  bool Put(Plant kind, const std::string &path) {
    fs::create_directories(fs::path(path).parent_path());
    switch (kind) {
      case Plant::Symlink:
        fs::create_symlink(outside, path);
        return true;
      case Plant::ForeignFile:
        // Giving a file to another user takes root, so a run as a normal user leaves these cases
        // out.
        if (::geteuid() != 0) return false;
        WriteAll(path, "planted");
        return ::chown(path.c_str(), testsupport::kNormalTestUser, testsupport::kNormalTestUser) == 0;
      case Plant::PreCreated:
        WriteAll(path, "planted");
        return true;
    }
    return false;
  }
};

// Each row is run once per plant kind, from emptied folders: plant the name, click through the
// installer, then compare the result text, the plant and the outside file with what the row
// expects.
TEST_F(SafetyTest, PlantedNamesAtTheInstallersFilesStopItOrAreLeftAloneAndNothingOutsideChanges) {
  struct Place {
    const char *file;  // below the program (A), data (D), menu (M) or desktop (K) folder
    bool update;       // an installed copy is found first
    bool stops;        // the installation ends unsuccessful
    std::vector<Plant> kinds;
  };
  const std::vector<Place> places = {
      // An own part file no copy holds is what a killed install leaves: see
      // PartFilesOfAKilledInstall... below.
      {"A/VIMORA.EXE.tmp.part", false, true, {Plant::Symlink, Plant::ForeignFile}},
      {"A/VIMORA.EXE.tmp", false, true, {Plant::Symlink, Plant::ForeignFile}},
      {"D/db61.zip.part", false, true, {Plant::Symlink, Plant::ForeignFile}},
      {"D/db61.zip", false, true, {Plant::Symlink, Plant::ForeignFile}},
      {"A/VIMORA.EXE", false, true, {Plant::Symlink, Plant::ForeignFile}},
      {"A/VIMORA.EXE.part", false, true, {Plant::Symlink, Plant::ForeignFile}},
      {"D/LogOff.intern", true, true, {Plant::Symlink, Plant::ForeignFile}},
      // Written "ignoring failures": the install goes on, the plant stays.
      {"A/UnInstall.BAT", false, false, {Plant::Symlink, Plant::ForeignFile}},
      {"M/Shop Catalogue.desktop", false, false, {Plant::Symlink, Plant::ForeignFile}},
      {"K/Shop Catalogue.desktop", false, false, {Plant::Symlink, Plant::ForeignFile}},
  };
  for (const Place &place : places) {
    for (Plant kind : place.kinds) {
      SCOPED_TRACE(std::string(place.file) + ", " + NameOf(kind));
      // Clears what the pass before installed or planted. A name left over would make
      // create_symlink throw, and an old program file could pass for an installed copy.
      for (const char *d : {"opt", "varlib", "Desktop", "data", "config", "system"}) fs::remove_all(root / d);
      // Skips the folder letter and the slash: "D/db61.zip" gives the name "db61.zip", and the
      // letter D picks DataDir() below.
      const std::string name = place.file + 2;
      const std::string folder = place.file[0] == 'A'   ? AppDir()
                                 : place.file[0] == 'D' ? DataDir()
                                 : place.file[0] == 'M' ? Menu()
                                                        : (root / "Desktop").string() + "/";
      // An update needs both the old files and the settings that point to them. The InstalledFound
      // check further down confirms that the installer took them for a copy.
      if (place.update) {
        WriteAll(AppDir() + "VIMORA.EXE", "old program");
        WriteAll(DataDir() + "db61.zip", "old catalogue");
        WriteSetting("Directory", AppDir());
        WriteSetting("DataPath", DataDir());
      }
      if (!Put(kind, folder + name)) continue;
      // Read before the installer runs, so that the later comparison is with the plant as it was.
      // A link needs no copy: its target is checked through outside.
      const std::string planted = kind == Plant::Symlink ? std::string() : ReadFileBytes(folder + name);
      waits.clear();
      TFormSetup &f = Open();
      ASSERT_EQ(f.InstalledFound, place.update);
      QTest::mouseClick(f.btnInstall, Qt::LeftButton);
      if (!f.cbDesktopIcon->isHidden()) QTest::mouseClick(f.btnClose, Qt::LeftButton);
      EXPECT_EQ(f.lblSuccess->Caption(),
                place.stops ? "Installation not successful" : "Installation successful");
      EXPECT_EQ(ReadFileBytes(outside), "outside");
      // is_symlink looks at the name itself, not its target. A link swapped for a regular file
      // fails here even though the outside file is unchanged.
      if (kind == Plant::Symlink)
        EXPECT_TRUE(fs::is_symlink(folder + name));
      else
        EXPECT_EQ(ReadFileBytes(folder + name), planted);
      // A stopped update must not be half done: both the program and the catalogue are still the
      // old ones, whichever name was planted.
      if (place.update) {
        EXPECT_EQ(ReadFileBytes(AppDir() + "VIMORA.EXE"), "old program");
        EXPECT_EQ(ReadFileBytes(DataDir() + "db61.zip"), "old catalogue");
      }
      // The form goes before its settings do. If the settings stayed, the next row without an
      // update would find a copy and fail the InstalledFound check.
      form.reset();
      RegDeleteEntry(HKEY_CURRENT_USER, SettingsKey(), std::string());
    }
  }
}

// An install killed part way (the user, a log-off, a crash) leaves the part
// file of the copy it was making. The next install, started again, takes its
// place; a part file that a running install still writes stops the second one
// and stays as it is.
TEST_F(SafetyTest, PartFilesOfAKilledInstallAreReplacedAndOnesInUseStopTheInstall) {
  struct Case {
    const char *file;  // below the program (A) or data (D) folder
    bool update;
    bool inUse;        // another install holds it open, locked
  };
  // Three part files in three situations: new install, update, and update with the file in use.
  // Each row differs from its neighbours in one respect, so a failure points to the file or to the
  // situation.
  const std::vector<Case> cases = {
      {"A/VIMORA.EXE.tmp.part", false, false}, {"D/db61.zip.part", false, false},
      {"A/VIMORA.EXE.part", false, false},     {"A/VIMORA.EXE.tmp.part", true, false},
      {"D/db61.zip.part", true, false},        {"A/VIMORA.EXE.part", true, false},
      {"A/VIMORA.EXE.tmp.part", true, true},   {"D/db61.zip.part", true, true},
      {"A/VIMORA.EXE.part", true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.update ? ", update" : ", new") + (c.inUse ? ", in use" : ""));
    for (const char *d : {"opt", "varlib", "Desktop", "data", "config", "system"}) fs::remove_all(root / d);
    if (c.update) {
      WriteAll(AppDir() + "VIMORA.EXE", "old program");
      WriteAll(DataDir() + "db61.zip", "old catalogue");
      WriteSetting("Directory", AppDir());
      WriteSetting("DataPath", DataDir());
    }
    // The inner brackets move the pointer past the prefix before the strings are joined:
    // "A/VIMORA.EXE.part" becomes AppDir() + "VIMORA.EXE.part".
    const std::string part = (c.file[0] == 'A' ? AppDir() : DataDir()) + (c.file + 2);
    WriteAll(part, Bytes(700, 9));
    ::chmod(part.c_str(), 0600);
    int holder = -1;
    if (c.inUse) {
      // A flock lock belongs to the open file description, so it also blocks a second open made by
      // this same process. The lock lasts as long as holder stays open, and O_CLOEXEC keeps
      // programs started meanwhile from inheriting it.
      holder = ::open(part.c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(holder, 0);
      ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    }
    waits.clear();
    TFormSetup &f = Open();
    ASSERT_EQ(f.InstalledFound, c.update);
    QTest::mouseClick(f.btnInstall, Qt::LeftButton);
    // With the lock held, the error must name the part file, and both that file and the old
    // program must keep their bytes.
    if (c.inUse) {
      EXPECT_EQ(f.lblSuccess->Caption(), "Installation not successful");
      EXPECT_TRUE(f.lblError->Caption().contains(QString::fromStdString(part))) << f.lblError->Caption().toStdString();
      EXPECT_TRUE(ReadFileBytes(part) == Bytes(700, 9));
      EXPECT_EQ(ReadFileBytes(AppDir() + "VIMORA.EXE"), "old program");
      ::close(holder);
    } else {
      EXPECT_EQ(f.lblSuccess->Caption(), "Installation successful") << f.lblError->Caption().toStdString();
      // waits was emptied before the form opened, so any entry here would come from this pass.
      EXPECT_TRUE(waits.empty());
      EXPECT_FALSE(fs::exists(part));
      // The installed program is the image with the parameter record appended, so a copy without
      // its record fails here.
      EXPECT_TRUE(ReadFileBytes(AppDir() + "VIMORA.EXE") == image + record);
      EXPECT_TRUE(ReadFileBytes(DataDir() + "db61.zip") == catalogue);
      EXPECT_FALSE(fs::exists(AppDir() + "VIMORA.EXE.tmp"));
    }
    form.reset();
    RegDeleteEntry(HKEY_CURRENT_USER, SettingsKey(), std::string());
  }
}

// The entry is planted at the very path the removal has to write. The removal must then end with
// one error box and no restart.
TEST_F(SafetyTest, PlantedRunOnceEntryStopsTheRemovalAndIsNotFollowed) {
  for (Plant kind : {Plant::Symlink, Plant::ForeignFile}) {
    SCOPED_TRACE(NameOf(kind));
    const std::string entry = RunOnceEntryPath(kProduct);
    // Frees the name for the next plant. fs::remove takes away a link itself and leaves its target
    // alone.
    fs::remove(entry);
    if (!Put(kind, entry)) continue;
    // The box list keeps growing over both passes, so the check is for exactly one more than
    // before. It is an ASSERT because back() needs an entry.
    const auto shownBefore = boxes.Texts().size();
    TFormSetup &f = Open(true);
    QTest::mouseClick(f.btnUninstall, Qt::LeftButton);
    EXPECT_TRUE(f.lblUninstSure->Caption().startsWith("Cannot write file")) << f.lblUninstSure->Caption().toStdString();
    // Told as a failure, never asked as the question that ends a removal.
    ASSERT_EQ(boxes.Texts().size(), shownBefore + 1);
    EXPECT_TRUE(boxes.Texts().back().startsWith("write runonce: Cannot write file")) << boxes.Texts().back().toStdString();
    EXPECT_EQ(boxes.Shown().back().type, mtError);
    EXPECT_EQ(ReadFileBytes(outside), "outside");
    EXPECT_EQ(reboots, 0);
    form.reset();
  }
}

TEST_F(SafetyTest, ProductNamesThatCannotNameAFolderAreRefusedBeforeAnyPathIsBuilt) {
  // Other entries of the menu folder, which an empty name would have trashed.
  WriteAll(Menu() + "../other.desktop", "[Desktop Entry]\n");
  // Lies in the folder that the settings below name as program and data folder, so a removal or
  // install working on that folder itself would show here.
  WriteAll((root / "opt" / "other" / "keep").string(), "kept");
  // The empty name, "." and ".." would lead to the parent folder, itself or one above it. A slash
  // or backslash can split the name into two levels, and tab and 0x7f are control characters.
  for (const char *name : {"", ".", "..", "Shop/Catalogue", "Shop\\Catalogue", "Shop\tCatalogue", "Shop\x7f"}) {
    for (bool uninstall : {false, true}) {
      SCOPED_TRACE(std::string("\"") + name + "\"" + (uninstall ? " uninstall" : " install"));
      SetSettingsKeyFor(name);
      WriteSetting("Directory", (root / "opt").string() + "/");
      WriteSetting("DataPath", (root / "opt").string() + "/");
      MakeDistributable(name, kBase);
      const std::size_t shown = boxes.Shown().size();
      TFormSetup &f = Open(uninstall);
      ASSERT_EQ(boxes.Shown().size(), shown + 1);
      EXPECT_TRUE(boxes.Texts().back().startsWith("The product name ")) << boxes.Texts().back().toStdString();
      EXPECT_EQ(boxes.Shown().back().type, mtError);
      EXPECT_FALSE(f.isVisible());
      // An empty field shows that no folder was proposed from the refused name.
      EXPECT_TRUE(f.edtAppDir->Text().isEmpty());
      // Driven anyway, both steps refuse before they touch anything.
      if (uninstall)
        f.btnUninstallClick();
      else
        f.btnInstallClick();
      EXPECT_TRUE(f.BatchPath.empty());
      EXPECT_TRUE(fs::exists(Menu() + "../other.desktop"));
      EXPECT_EQ(ReadFileBytes((root / "opt" / "other" / "keep").string()), "kept");
      EXPECT_FALSE(fs::exists(RunOnceEntryPath(name)));
      form.reset();
    }
  }
  // The counterpart: spaces, a dot inside the name and brackets are accepted. An empty result
  // means no fault was found.
  EXPECT_EQ(ProductNameFault("Shop Catalogue"), "");
  EXPECT_EQ(ProductNameFault("Catalogue 2.0 (Team)"), "");
}

TEST_F(SafetyTest, ProgramCopyCutOffPartWayLeavesTheOldProgramRunnable) {
  const std::string exe = AppDir() + "VIMORA.EXE";
  // The old program is a script that exits with 7, so running it later tells it apart from a new
  // or damaged file.
  WriteAll(exe, "#!/bin/sh\nexit 7\n");
  ::chmod(exe.c_str(), 0755);
  WriteAll(DataDir() + "db61.zip", "old catalogue");
  WriteSetting("Directory", AppDir());
  WriteSetting("DataPath", DataDir());
  TFormSetup &f = Open();
  ASSERT_TRUE(f.InstalledFound);
  // Files may grow to 1024 bytes: the program part of 5440 is cut off.
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  // Only the soft limit drops. The hard limit stays as it was, so even a normal user may raise the
  // soft one again afterwards.
  small.rlim_cur = 1024;
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
  // error the installer can report, so it has to be set before the limit.
  auto *oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit holds for the whole process, so it covers just this click and is lifted before any
  // check.
  QTest::mouseClick(f.btnInstall, Qt::LeftButton);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(f.lblSuccess->Caption(), "Installation not successful");
  EXPECT_TRUE(f.lblError->Caption().startsWith("copy application: Write error in ")) << f.lblError->Caption().toStdString();
  EXPECT_FALSE(fs::exists(exe + ".tmp.part"));
  EXPECT_FALSE(fs::exists(exe + ".tmp"));
  EXPECT_EQ(testsupport::RunProgram(exe, {}, {}, 20000), 7);
  // The failed program copy must also keep the update from reaching the catalogue.
  EXPECT_EQ(ReadFileBytes(DataDir() + "db61.zip"), "old catalogue");
}

// A normal user with a scratch home installs from a folder they cannot write
// (a CD), finds everything in their own folders, and uninstalls again; the
// machine's folders are never touched. Runs in a new process as that user
// (when the tests run as root).
TEST_F(SafetyTest, NormalUserInstallsIntoTheirHomeAndUninstallsWithoutRoot) {
  // Started as root, the test only launches a copy of itself as a normal user and checks its exit
  // code. The copy goes on below.
  if (!testsupport::RunningAsNormalUserCopy()) {
    EXPECT_EQ(testsupport::RunTestAsNormalUser(
                  "SafetyTest.NormalUserInstallsIntoTheirHomeAndUninstallsWithoutRoot"),
              0);
    return;
  }
  // Root passes over permission bits, so the 0555 folders below would prove nothing for it.
  ASSERT_NE(geteuid(), 0u);
  IsAdminHandler = SavedAdminHandler();
  const std::string home = (root / "scratch-home").string(), system = (root / "machine").string();
  const std::string cd = (root / "cdrom").string();
  fs::create_directories(home + "/.config");
  fs::create_directories(system);
  ::chmod(system.c_str(), 0555);  // the machine settings cannot be written
  fs::create_directories(cd);
  const std::string setup = cd + "/setup.bin";
  // Copied before the folder loses its write permission, as the copy could not be made afterwards.
  fs::copy_file(distributable, setup);
  ::chmod(cd.c_str(), 0555);
  // The desktop is the one the user's folder list names, not there yet.
  WriteAll(home + "/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  setenv("HOME", home.c_str(), 1);
  setenv("VIMORA_SYSTEM_CONFIG", system.c_str(), 1);
  // Each of these could steer a folder away from the scratch home. With them unset, the paths must
  // follow from HOME and the folder list written above.
  for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DESKTOP_DIR", "TMP",
                           "VIMORA_PROGRAM_FILES", "VIMORA_COMMON_APPDATA", "VIMORA_PROGRAMS_MENU",
                           "VIMORA_AUTOSTART", "VIMORA_STATE"})
    unsetenv(name);
  // Captures the path by value, so the handler stays usable after the local string is gone.
  ProgramFilePathHandler = [setup] { return setup; };
  const std::string app = home + "/.local/opt/Shop Catalogue/", data = home + "/.local/share/Shop Catalogue/";
  const std::string menu = home + "/.local/share/applications/Shop Catalogue/";
  {
    TFormSetup &f = Open();
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join("|").toStdString();
    EXPECT_EQ(f.edtAppDir->Path() + "/", app);
    EXPECT_EQ(f.edtDataDir->Path() + "/", data);
    QTest::mouseClick(f.btnInstall, Qt::LeftButton);
    ASSERT_EQ(f.lblSuccess->Caption(), "Installation successful") << f.lblError->Caption().toStdString();
    QTest::mouseClick(f.btnClose, Qt::LeftButton);
  }
  EXPECT_EQ(ReadFileBytes(app + "VIMORA.EXE"), image + record);
  EXPECT_EQ(ReadFileBytes(data + "db61.zip"), catalogue);
  // Every entry shows the program's icon, installed beside it.
  for (const std::string &link : {menu + "Shop Catalogue.desktop", menu + "Shop Catalogue POS Screen.desktop",
                                  menu + "Uninstall Shop Catalogue.desktop", home + "/Bureau/Shop Catalogue.desktop"})
    EXPECT_NE(ReadFileBytes(link).find("\nIcon=" + app + "VIMORA.png\n"), std::string::npos) << link;
  // A PNG file starts with the byte 0x89 followed by the letters PNG, hence three bytes from
  // position 1.
  EXPECT_EQ(ReadFileBytes(app + "VIMORA.png").substr(1, 3), "PNG");
  EXPECT_EQ(ReadSetting("DataPath"), data);
  const std::string uninstallKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Shop Catalogue";
  // The value reads back under the machine key although the machine folder is read-only: it is
  // kept in the overlay file, and no hklm.reg appears in the system folder.
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayName"), kProduct);
  EXPECT_NE(ReadFileBytes(RegistryOverlayFile()).find("UninstallString"), std::string::npos);
  EXPECT_FALSE(fs::exists(system + "/hklm.reg"));

  // The installed program may uninstall itself: it lies in the user's own folder.
  ProgramFilePathHandler = [app] { return app + "VIMORA.EXE"; };
  boxes.Answer(mrYes);
  {
    TFormSetup &f = Open(true);
    QTest::mouseClick(f.btnUninstall, Qt::LeftButton);
    EXPECT_TRUE(f.lblUninstSure->isHidden()) << f.lblUninstSure->Caption().toStdString();
  }
  ASSERT_EQ(reboots, 1);
  // rfind with position 0 matches only at the start, so 0 means that the batch path begins with
  // the user's own state folder.
  EXPECT_EQ(form->UninstallBatchPath().rfind(home + "/.local/state/vimora-uninstall-", 0), 0u)
      << form->UninstallBatchPath();
  // The restart is only recorded by the test, so its command is run here. The checks that follow
  // look at what is left once it has ended.
  EXPECT_EQ(RunCommand(rebootCommand), "");
  EXPECT_FALSE(fs::exists(app));
  EXPECT_FALSE(fs::exists(data + "db61.zip"));
  EXPECT_FALSE(fs::exists(menu));
  EXPECT_FALSE(fs::exists(home + "/Bureau/Shop Catalogue.desktop"));
  EXPECT_FALSE(fs::exists(RunOnceEntryPath(kProduct)));
  // The batch lay in this folder, so an empty folder shows that the removal cleared away its own
  // file too.
  EXPECT_TRUE(fs::is_empty(home + "/.local/state"));
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayName"), "");
  ::chmod(system.c_str(), 0755);
  ::chmod(cd.c_str(), 0755);
}

// Runs the deletion from an empty scratch folder, so that anything put in the current folder by
// mistake stands out.
TEST_F(SafetyTest, TrashWithoutItsFoldersYetNeverLandsInTheCurrentFolder) {
  const std::string group = Menu();
  WriteAll(group + "Shop Catalogue.desktop", "[Desktop Entry]\n");
  const fs::path here = root / "current";
  fs::create_directories(here);
  const fs::path before = fs::current_path();
  fs::current_path(here);
  Env("XDG_DATA_HOME", "fresh/share");  // no trash folder there yet
  // The result is kept for later, because the current folder belongs to the whole process and is
  // put back before any check.
  const bool trashed = DeleteToRecycleBin(group);
  fs::current_path(before);
  EXPECT_TRUE(trashed);
  EXPECT_FALSE(fs::exists(group));
  // The menu folder arrives as a whole under its own name, with its entry still inside.
  EXPECT_TRUE(fs::exists(root / "fresh" / "share" / "Trash" / "files" / kProduct / "Shop Catalogue.desktop"));
  EXPECT_TRUE(fs::is_empty(here));
}
