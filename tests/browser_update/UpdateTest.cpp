// The online update of the home page and the main window's timers that go
// with it, against a local update server: the check and its comparisons, the
// program download handed to the main window, the catalogue download that
// replaces the archive and reloads, POS mode, no connection, the automatic
// check, and the log-off poll.
#include <gtest/gtest.h>
#include <elf.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "ConnectionState.h"
#include "LocalHttpServer.h"
#include "Main.h"
#include "Seams.h"
#include "TestSupport.h"
#include "UApplicationParameter.h"
#include "UDB61.h"
#include "UHome.h"
#include "USeek.h"
#include "UTools.h"
#include "UpdateFiles.h"
#include "WebCopy.h"
#include "build_config.h"
#include "platform/core/CommandLine.h"
#include "platform/core/ZipForge.h"

// The version this test program carries, as the built program carries its own.
[[gnu::used, gnu::section(".vimora_version")]] static const char kTestVersionStamp[] = "6.1.1.9";

namespace {

namespace fs = std::filesystem;

// kOffer is the link's colour when a check has found an update, kNothing the one when it has not.
constexpr TColor kOffer = 0x004000;
constexpr TColor kNothing = 0x0000FF;
const char kOfferText[] = "New update is available and ready do download. Click here to install.";

const std::string &SampleDir() {
  return testsupport::SampleCatalogueDir();
}

using testsupport::EncodeUpdateName;
using testsupport::ReadAll;

// A small program file as the build makes one: ELF headers and the stamped
// version section, nothing else.
QByteArray TinyProgram(const QByteArray &version) {
  // The length is given because the text starts with a zero byte and would otherwise end there.
  // The names start at offsets 1 and 17: 1 + 15 characters + 1 zero byte = 17. The section headers
  // below refer to these offsets.
  const QByteArray names = QByteArray("\0.vimora_version\0.shstrtab\0", 27);
  // Only room for the ELF header is reserved here. It is copied in later, once the position of the
  // section table is known.
  QByteArray file(sizeof(Elf64_Ehdr), '\0');
  const auto versionAt = file.size();
  file += version + '\0';
  const auto namesAt = file.size();
  file += names;
  while (file.size() % 8) file += '\0';
  Elf64_Ehdr eh{};
  std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
  eh.e_ident[EI_CLASS] = ELFCLASS64;
  eh.e_ident[EI_DATA] = ELFDATA2LSB;
  eh.e_ident[EI_VERSION] = EV_CURRENT;
  eh.e_type = ET_EXEC;
  eh.e_machine = EM_X86_64;
  eh.e_version = EV_CURRENT;
  eh.e_ehsize = sizeof(Elf64_Ehdr);
  eh.e_shoff = static_cast<Elf64_Off>(file.size());
  eh.e_shentsize = sizeof(Elf64_Shdr);
  // Entry 0 is the empty section that ELF demands, 1 holds the version and 2 the section names,
  // which is why e_shstrndx is 2.
  eh.e_shnum = 3;
  eh.e_shstrndx = 2;
  std::memcpy(file.data(), &eh, sizeof eh);
  Elf64_Shdr sh[3]{};
  sh[1].sh_name = 1;
  sh[1].sh_type = SHT_PROGBITS;
  sh[1].sh_offset = static_cast<Elf64_Off>(versionAt);
  // The size includes the zero byte written behind the version text.
  sh[1].sh_size = static_cast<Elf64_Xword>(version.size() + 1);
  sh[2].sh_name = 17;
  sh[2].sh_type = SHT_STRTAB;
  sh[2].sh_offset = static_cast<Elf64_Off>(namesAt);
  sh[2].sh_size = static_cast<Elf64_Xword>(names.size());
  file.append(reinterpret_cast<const char *>(sh), sizeof sh);
  return file;
}

// Encodes the default parameters under the given product name. The download check reads that name
// to tell whose distributable it has been given.
QByteArray Record(const std::string &product) {
  TApplicationParameter r = DefaultParameterRecord();
  r.ProductName.assign(product);
  const auto bytes = EncodeParamRecord(r);
  return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

void WriteAll(const std::string &path, const QByteArray &bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Shows whether a file was replaced even when the content is the same, since a new file moved into
// its place has another inode. A missing file gives 0.
ino_t Inode(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto &entry : fs::directory_iterator(SampleDir()))
      fs::copy_file(entry.path(), data.path() / entry.path().filename());
    clock = std::make_unique<seams::VirtualClock>();
    ConnectionStateHandler = [this] { return connection; };
    oldShell = ShellOpenHandler;
    oldAdmin = IsAdminHandler;
    ShellOpenHandler = [this](const std::string &s) {
      opened.push_back(s);
      return true;
    };
    IsAdminHandler = [this] { return admin; };
    oldStart = StartProgramHandler;
    StartProgramHandler = [this](const std::string &program, const std::vector<std::string> &arguments) {
      started.push_back(program);
      EXPECT_TRUE(arguments.empty());
      return startWorks;
    };
    main = new TFormMain();
    FormMain = main;
    main->tmrStart->SetEnabled(false);
    main->Parameter = DefaultParameterRecord();
    main->Parameter.UpdateUrl.assign(server.Base() + "/upd");
    main->DataPath = data.str() + "/";
    main->Language = 44;
    main->LoadAll();
    ASSERT_FALSE(main->Terminating());
    ASSERT_NE(main->FormHome, nullptr);
    main->show();
    day = static_cast<int>(std::trunc(main->DB->GetStatistics().Date));
  }
  void TearDown() override {
    delete main;
    FormMain = nullptr;
    ConnectionStateHandler = nullptr;
    ShellOpenHandler = oldShell;
    IsAdminHandler = oldAdmin;
    StartProgramHandler = oldStart;
    clock.reset();
  }

  TFormHome *Home() const { return main->FormHome; }
  TLabel *Link() const { return main->FormHome->lblCheckUpdate; }
  void Click() { Home()->lblCheckUpdateClick(); }
  void Offer(const QByteArray &ini) { server.Set("/upd/config.ini", 200, "[parameter]\r\n" + ini); }
  // A distributable of the running product: program, record, catalogue.
  QByteArray Distributable(const QByteArray &version = "6.2.0.0") const {
    QByteArray program = TinyProgram(version);
    program += Record(main->Parameter.ProductName.str());
    while (program.size() < 2048 + 1000) program += '\0';
    return program + ReadAll(data.file("db61.zip"));
  }
  std::string DataFile(const std::string &name) const { return data.file(name); }
  // The link's text, however long, wraps inside the page left of the picture,
  // and the rows below it make room.
  void ExpectLinkLeftOfThePictureAboveTheData() {
    TFormHome *home = Home();
    const QRect link = Link()->geometry();
    const QRect picture = home->imgMain->DrawRect().translated(home->imgMain->pos());
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_LT(link.right(), picture.left());
    EXPECT_LE(Link()->heightForWidth(link.width()), link.height()) << "every line shown";
    EXPECT_LT(link.bottom(), home->lblDataHeading->y());
    EXPECT_EQ(home->lbItems->y() - home->lblDataHeading->y(), 277 - 243);
  }

  testsupport::TempDir data;
  LocalHttpServer server;
  std::unique_ptr<seams::VirtualClock> clock;
  // Handlers read connection, admin and startWorks at each call, so a test can change them while
  // the window is running.
  std::uint8_t connection = csConnectedLan;
  bool admin = true;
  std::vector<std::string> opened;
  std::function<bool(const std::string &)> oldShell;
  std::function<bool()> oldAdmin;
  std::function<bool(const std::string &, const std::vector<std::string> &)> oldStart;
  std::vector<std::string> started;
  bool startWorks = true;
  TFormMain *main = nullptr;
  int day = 0;
};

TEST_F(UpdateTest, CheckComparesCatalogueDayAndPaddedProgramVersion) {
  struct Case {
    std::string ini;
    int tag;
  };
  const auto d = [this](int offset) { return "databaseupdate=" + std::to_string(day + offset) + "\r\n"; };
  const Case cases[] = {
      {d(0), 0},
      {d(1), 1},
      {d(-5), 0},
      {"databaseupdate=soon\r\n", 0},
      {"softwareupdate=6.1.1.10\r\n", 2},
      {"softwareupdate=6.1.1.9\r\n", 0},
      {"softwareupdate=6.1.1.8\r\n", 0},
      {d(1) + "softwareupdate=6.1.1.10\r\n", 2},
      {"", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ini);
    // A tag left over from the case before would turn the click into a download, so it is set back
    // to 0 to get a check.
    Link()->SetTag(0);
    Offer(QByteArray::fromStdString(c.ini));
    Click();
    EXPECT_EQ(Link()->Tag(), c.tag);
    EXPECT_EQ(Link()->Caption(), c.tag ? kOfferText : "No update available");
    EXPECT_EQ(Link()->Font().Color(), c.tag ? kOffer : kNothing);
    EXPECT_TRUE(Link()->isEnabled());
    EXPECT_EQ(ScreenCursor(), crDefault);
    ASSERT_NE(main->UpdateIni, nullptr);
  }
  EXPECT_TRUE(fs::exists(DataFile("config.ini")));
}

TEST_F(UpdateTest, CheckAsksForConfigBehindOneSlashAndShowsItsProgress) {
  // The address already ends in a slash and the check adds its own. The server compares paths
  // exactly, so the answer has to be stored under the double slash.
  main->Parameter.UpdateUrl.assign(server.Base() + "/upd/");
  server.Set("/upd//config.ini", 200, "[parameter]\r\nsoftwareupdate=7.0.0.0\r\n");
  QString during;
  bool enabledDuring = true;
  // The server runs in the test's thread and calls this in the middle of the transfer, the only
  // moment at which the progress caption and the disabled link can be seen.
  server.OnRequest = [&](const LocalHttpServer::Request &) {
    during = Link()->Caption();
    enabledDuring = Link()->isEnabled();
  };
  Click();
  EXPECT_EQ(server.Paths(), QList<QByteArray>{"/upd//config.ini"});
  EXPECT_EQ(during, "contact server");
  EXPECT_FALSE(enabledDuring);
  EXPECT_EQ(Link()->Tag(), 2);
  for (const auto &r : server.Requests()) EXPECT_EQ(r.userAgent, "WebCopy");
}

TEST_F(UpdateTest, FailedCheckReadsTheDescriptionOfTheLastOne) {
  Offer("softwareupdate=9.0.0.0\r\n");
  Click();
  ASSERT_EQ(Link()->Tag(), 2);
  // The server now answers 404, so the check falls back on the config.ini saved by the first click
  // and finds the same offer. Once that file is removed too, nothing is left to offer.
  server.Remove("/upd/config.ini");
  Link()->SetTag(0);
  Click();
  EXPECT_EQ(Link()->Tag(), 2);
  fs::remove(DataFile("config.ini"));
  Link()->SetTag(0);
  Click();
  EXPECT_EQ(Link()->Tag(), 0);
  EXPECT_EQ(Link()->Caption(), "No update available");
}

TEST_F(UpdateTest, WithoutConnectionTheClickSaysSoAndTheAutomaticCheckIsSilent) {
  Offer("softwareupdate=9.0.0.0\r\n");
  // Set on the page itself, not through the fixture's connection value.
  Home()->ConnectionState = csNotConnected;
  seams::ScriptedMessages boxes;
  // The timer runs the same check as a click but must not bother the user with a message; only the
  // click that follows shows one.
  Home()->tmrCheckInitialUpdateTimer();
  EXPECT_TRUE(boxes.Shown().empty());
  Click();
  ASSERT_EQ(boxes.Texts(), QStringList{"No internet connection or firewall active"});
  EXPECT_EQ(boxes.Shown()[0].type, mtInformation);
  EXPECT_TRUE(server.Requests().isEmpty());
  EXPECT_EQ(Link()->Caption(), "Check for new update now.");
}

TEST_F(UpdateTest, PosModeRefusesClickAndAutomaticCheck) {
  Offer("softwareupdate=9.0.0.0\r\n");
  main->POSMode = true;
  seams::ScriptedMessages boxes;
  Link()->setEnabled(false);
  Click();
  EXPECT_EQ(Link()->Caption(), "Automatic update disabled in POS Mode.");
  EXPECT_FALSE(Link()->isEnabled());
  // Overwriting the caption proves that the timer writes the refusal itself and that it is not
  // left over from the click.
  Link()->SetCaption("x");
  Home()->tmrCheckInitialUpdateTimer();
  EXPECT_EQ(Link()->Caption(), "Automatic update disabled in POS Mode.");
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(server.Requests().isEmpty());
  EXPECT_EQ(Link()->Tag(), 0);
}

TEST_F(UpdateTest, ProgramDownloadIsHandedToTheMainWindowByRights) {
  for (bool rights : {true, false}) {
    SCOPED_TRACE(rights);
    admin = rights;
    opened.clear();
    main->show();
    Link()->SetTag(0);
    // A name with a server folder lands in the data folder by its bare name.
    Offer(QByteArray::fromStdString("softwareupdate=6.2.0.0\r\ndatabaseupdate=" + std::to_string(day + 1) +
                                    "\r\napplication=" + EncodeUpdateName("SUB/SETUP62.BIN") + "\r\n"));
    const QByteArray program = Distributable();
    server.Set("/upd/SUB/SETUP62.BIN", 200, program);
    Click();
    ASSERT_EQ(Link()->Tag(), 2);
    Click();
    EXPECT_EQ(Link()->Caption(), "Downloading application");
    EXPECT_EQ(Link()->Font().Color(), 0x292929u);
    EXPECT_EQ(Link()->Tag(), 0);
    const std::string file = DataFile("SETUP62.BIN");
    EXPECT_EQ(ReadAll(file), program);
    EXPECT_FALSE(fs::exists(DataFile("SUB")));
    EXPECT_EQ(Home()->UpdateAppFile, main->DataPath + "SETUP62.BIN");
    EXPECT_TRUE(main->tmrUpdateApp->Enabled());
    EXPECT_TRUE(opened.empty());

    seams::ScriptedMessages boxes;
    clock->Advance(200);
    EXPECT_FALSE(main->tmrUpdateApp->Enabled());
    if (rights) {
      // Started itself, directly, once it may run.
      EXPECT_EQ(started, std::vector<std::string>{main->DataPath + "SETUP62.BIN"});
      EXPECT_EQ(fs::status(file).permissions(), fs::perms(0755));
      // Recorded for the start of the program it installs.
      EXPECT_EQ(ReadSetting("ProgramUpdate"), file);
      EXPECT_TRUE(opened.empty());
      EXPECT_FALSE(main->isVisible());
      EXPECT_TRUE(boxes.Shown().empty());
    } else {
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].type, mtWarning);
      EXPECT_EQ(boxes.Shown()[0].buttons, TMsgDlgButtons{mbOK});
      EXPECT_EQ(boxes.Texts()[0],
                "You don't have admin rights on this computer.\rPlease right-click on the file "
                "SETUP62.BIN and install as Administrator.");
      EXPECT_EQ(opened, std::vector<std::string>{main->DataPath});
      EXPECT_TRUE(main->isVisible());
    }
  }
}

// Whatever arrived is started only when it is a whole distributable of this
// product in the version offered; else the user is told and the catalogue
// stays open.
TEST_F(UpdateTest, OnlyADistributableOfThisProductIsStarted) {
  const QByteArray good = Distributable();
  const QByteArray program = TinyProgram("6.2.0.0");
  struct Case {
    const char *what;
    QByteArray body;
    bool startWorks;
    const char *reason;
  };
  const Case cases[] = {
      {"a proxy's page", "<html><body>Please log in</body></html>", true, "it is no program file"},
      {"an installed program, no catalogue", program + Record(main->Parameter.ProductName.str()), true,
       "it is no distributable (too short)"},
      {"another product", program + Record("Other Shop") + good.mid(program.size() + 440), true,
       "it is a distributable of \"Other Shop\""},
      {"catalogue cut short", good.left(good.size() - 100), true, "its catalogue archive is incomplete"},
      {"an older version", Distributable("6.0.0.0"), true, "it is version 6.0.0.0, not the 6.2.0.0 offered"},
      {"the running version", Distributable("6.1.1.9"), true, "it is version 6.1.1.9, not the 6.2.0.0 offered"},
      {"another newer one", Distributable("6.3.0.0"), true, "it is version 6.3.0.0, not the 6.2.0.0 offered"},
      {"good, but the start fails", good, false, "it could not be started"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    started.clear();
    startWorks = c.startWorks;
    Link()->SetTag(0);
    Offer(QByteArray::fromStdString("softwareupdate=6.2.0.0\r\napplication=" + EncodeUpdateName("SETUP62.BIN") + "\r\n"));
    server.Set("/upd/SETUP62.BIN", 200, c.body);
    Click();
    ASSERT_EQ(Link()->Tag(), 2);
    Click();
    seams::ScriptedMessages boxes;
    clock->Advance(200);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].type, mtError);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("The program update SETUP62.BIN cannot be installed: " +
                                            QString::fromUtf8(c.reason)))
        << boxes.Texts()[0].toStdString();
    EXPECT_EQ(started.size(), c.startWorks ? 0u : 1u);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(main->isVisible());
    // A refused download is gone at once; a good one stays for another try.
    EXPECT_EQ(fs::exists(DataFile("SETUP62.BIN")), !c.startWorks);
  }
}

// In a network installation the program file lies in the data folder, where
// the update lands: an update the server names after the program file never
// takes its place, whatever arrives; a good one is started all the same.
TEST_F(UpdateTest, UpdateNamedAfterTheProgramFileLeavesTheInstalledProgramAlone) {
  const std::string own = DataFile("VIMORA.EXE");
  const QByteArray installed = TinyProgram("6.1.1.9") + Record(main->Parameter.ProductName.str());
  WriteAll(own, installed);
  ProgramFilePathHandler = [own] { return own; };
  for (const bool good : {false, true}) {
    SCOPED_TRACE(good ? "a distributable" : "a proxy's page");
    started.clear();
    Link()->SetTag(0);
    Offer(QByteArray::fromStdString("softwareupdate=6.2.0.0\r\napplication=" + EncodeUpdateName("VIMORA.EXE") + "\r\n"));
    const QByteArray body = good ? Distributable() : QByteArray("<html><body>Please log in</body></html>");
    server.Set("/upd/VIMORA.EXE", 200, body);
    Click();
    ASSERT_EQ(Link()->Tag(), 2);
    Click();
    seams::ScriptedMessages boxes;
    clock->Advance(200);
    EXPECT_EQ(ReadAll(own), installed);
    EXPECT_NE(Home()->UpdateAppFile, own);
    if (good) {
      ASSERT_EQ(started.size(), 1u);
      EXPECT_EQ(ReadAll(started[0]), body);
      EXPECT_TRUE(boxes.Shown().empty());
    } else {
      EXPECT_TRUE(started.empty());
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].type, mtError);
    }
    main->show();
  }
  // A note of the program file itself as the used update (left by a version
  // that downloaded onto it) never erases the program at the next start.
  WriteSetting("ProgramUpdate", own);
  main->EraseLeftUpdateFiles();
  EXPECT_EQ(ReadAll(own), installed);
  EXPECT_EQ(ReadSetting("ProgramUpdate"), "");
  ProgramFilePathHandler = nullptr;
}

// The update handed to the installer goes at the first start of a program of
// its version or newer; an older program (the install did not happen) keeps it.
TEST_F(UpdateTest, UsedProgramUpdateIsErasedByTheNextStartOfTheNewProgram) {
  const std::string update = DataFile("SETUP62.BIN");
  const std::string own = data.file("VIMORA.EXE");
  struct Case {
    const char *ownVersion;
    bool stays;
  };
  for (const Case c : {Case{"6.1.9.9", true}, Case{"6.2.0.0", false}, Case{"6.10.0.0", false}}) {
    SCOPED_TRACE(c.ownVersion);
    WriteAll(update, Distributable());
    WriteAll(own, TinyProgram(c.ownVersion));
    WriteSetting("ProgramUpdate", update);
    ProgramFilePathHandler = [own] { return own; };
    main->EraseLeftUpdateFiles();
    ProgramFilePathHandler = nullptr;
    EXPECT_EQ(fs::exists(update), c.stays);
    EXPECT_EQ(ReadSetting("ProgramUpdate"), c.stays ? update : "");
  }

  // The setting names a file outside the data folder (edited, or an old data
  // folder): the note goes, the file is never touched.
  testsupport::TempDir elsewhere;
  const std::string foreign = elsewhere.file("SETUP62.BIN");
  WriteAll(foreign, Distributable());
  WriteAll(own, TinyProgram("6.2.0.0"));
  WriteSetting("ProgramUpdate", foreign);
  ProgramFilePathHandler = [own] { return own; };
  main->EraseLeftUpdateFiles();
  ProgramFilePathHandler = nullptr;
  EXPECT_TRUE(fs::exists(foreign));
  EXPECT_EQ(ReadSetting("ProgramUpdate"), "");
}

// An update handed over and never installed (the installer was cancelled, or
// the user had no rights) is replaced by the next one the server offers under
// another name: the first goes then, as nothing would remove it later. A note
// of a file that is not such an update leaves that file alone.
TEST_F(UpdateTest, NewerProgramUpdateTakesThePlaceOfTheOneNeverInstalled) {
  testsupport::TempDir elsewhere;
  const std::string own = DataFile("VIMORA.EXE");
  WriteAll(own, TinyProgram("6.1.1.9") + Record(main->Parameter.ProductName.str()));
  ProgramFilePathHandler = [own] { return own; };
  struct Case {
    const char *what;
    std::string previous;
    bool previousStays;
  };
  const Case cases[] = {
      {"an update of another name in the data folder", DataFile("SETUP62.BIN"), false},
      {"a file outside the data folder", elsewhere.file("SETUP62.BIN"), true},
      {"the program itself", own, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.previous != own) WriteAll(c.previous, Distributable("6.2.0.0"));
    const QByteArray before = ReadAll(c.previous);
    WriteSetting("ProgramUpdate", c.previous);
    started.clear();
    Link()->SetTag(0);
    Offer(QByteArray::fromStdString("softwareupdate=6.3.0.0\r\napplication=" + EncodeUpdateName("SETUP63.BIN") +
                                    "\r\n"));
    server.Set("/upd/SETUP63.BIN", 200, Distributable("6.3.0.0"));
    Click();
    ASSERT_EQ(Link()->Tag(), 2);
    Click();
    seams::ScriptedMessages boxes;
    clock->Advance(200);
    ASSERT_EQ(started, std::vector<std::string>{DataFile("SETUP63.BIN")});
    EXPECT_EQ(ReadSetting("ProgramUpdate"), DataFile("SETUP63.BIN"));
    EXPECT_EQ(fs::exists(c.previous), c.previousStays);
    if (c.previousStays) {
      EXPECT_EQ(ReadAll(c.previous), before);
    }
    main->show();
  }
  ProgramFilePathHandler = nullptr;
}

// A program killed while it downloaded an update (a log-off, a crash) leaves
// the transfer's file in the data folder, as large as it got; the next start
// removes it.
TEST_F(UpdateTest, TransferFileOfADownloadKilledPartWayGoesAtTheNextStart) {
  const std::string left = DataFile("SETUP62.BIN.7hq2zp.part");
  WriteAll(left, Distributable().left(5000));
  main->EraseLeftUpdateFiles();
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(DataFile("db61.zip")));
}

TEST_F(UpdateTest, FailedOrUnusableProgramDownloadIsNeverOpened) {
  struct Case {
    std::string name;
    const char *error;
    int tagAfter;  // a name that cannot be used stops before the download starts
  };
  const Case cases[] = {
      {"SETUP62.BIN", "Error: Download of SETUP62.BIN failed: ", 0},
      {"..", "Error: The update description names no usable file for \"application\"", 2},
      {"SUB/", "Error: The update description names no usable file for \"application\"", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Link()->SetTag(0);
    Offer(QByteArray::fromStdString("softwareupdate=9.0.0.0\r\napplication=" + EncodeUpdateName(c.name) + "\r\n"));
    Click();
    ASSERT_EQ(Link()->Tag(), 2);
    Click();
    EXPECT_TRUE(Link()->Caption().startsWith(c.error)) << Link()->Caption().toStdString();
    EXPECT_EQ(Link()->Tag(), c.tagAfter);
    EXPECT_FALSE(main->tmrUpdateApp->Enabled());
    EXPECT_TRUE(Link()->isEnabled());
    EXPECT_EQ(ScreenCursor(), crDefault);
  }
  clock->Advance(1000);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(main->isVisible());
}

TEST_F(UpdateTest, CatalogueDownloadReplacesTheArchiveAndReloads) {
  const std::string archive = DataFile("db61.zip");
  const QByteArray bytes = ReadAll(archive);
  Offer(QByteArray::fromStdString("databaseupdate=" + std::to_string(day + 1) +
                                  "\r\ndatabase=" + EncodeUpdateName("DB61NEW.ZIP") + "\r\n"));
  server.Set("/upd/DB61NEW.ZIP", 200, bytes);
  Click();
  ASSERT_EQ(Link()->Tag(), 1);
  const ino_t before = Inode(archive);
  bool downloadNamed = false;
  server.OnRequest = [&](const LocalHttpServer::Request &r) {
    if (r.path == "/upd/DB61NEW.ZIP") downloadNamed = Link()->Caption() == "Downloading database";
  };
  Click();
  EXPECT_TRUE(downloadNamed);
  // The check's item stays first in the queue.
  EXPECT_EQ(server.Paths(), (QList<QByteArray>{"/upd/config.ini", "/upd/config.ini", "/upd/DB61NEW.ZIP"}));
  EXPECT_EQ(Link()->Tag(), 0);
  EXPECT_EQ(Link()->Caption(), "Downloading database");
  EXPECT_NE(Inode(archive), before);
  EXPECT_EQ(ReadAll(archive), bytes);
  EXPECT_FALSE(fs::exists(archive + ".download"));
  ASSERT_FALSE(clock->Waits().empty());
  EXPECT_EQ(clock->Waits().back().ms, 500);
  EXPECT_FALSE(clock->Waits().back().handledMessages);
  EXPECT_TRUE(main->tmrInitApp->Enabled());

  const QPointer<TFormHome> old = Home();
  clock->Advance(200);
  EXPECT_TRUE(old.isNull());
  ASSERT_NE(Home(), nullptr);
  EXPECT_EQ(Link()->Caption(), "Check for new update now.");
  EXPECT_EQ(Link()->Tag(), 0);
  EXPECT_TRUE(Home()->tmrCheckInitialUpdate->Enabled());
}

// The download fetches the description once more, held to the check's limit:
// a huge one there never reaches the data folder, and the archive still comes.
TEST_F(UpdateTest, CatalogueDownloadFetchesTheDescriptionAgainWithinTheLimit) {
  const std::string archive = DataFile("db61.zip");
  const QByteArray offer = QByteArray::fromStdString("[parameter]\r\ndatabaseupdate=" + std::to_string(day + 1) +
                                                     "\r\ndatabase=" + EncodeUpdateName("DB61NEW.ZIP") + "\r\n");
  server.Set("/upd/config.ini", 200, offer);
  server.Set("/upd/DB61NEW.ZIP", 200, ReadAll(archive));
  Click();
  ASSERT_EQ(Link()->Tag(), 1);
  QByteArray huge = offer;
  while (huge.size() <= 64 * 1024) huge += "; padding\r\n";
  server.Set("/upd/config.ini", 200, huge);
  Click();
  EXPECT_EQ(server.Paths(), (QList<QByteArray>{"/upd/config.ini", "/upd/config.ini", "/upd/DB61NEW.ZIP"}));
  EXPECT_EQ(ReadAll(DataFile("config.ini")).size(), offer.size()) << "the check's description stays";
  EXPECT_EQ(Link()->Caption(), "Downloading database");
  EXPECT_TRUE(main->tmrInitApp->Enabled());
}

TEST_F(UpdateTest, LockedArchiveIsTriedElevenTimesAndKeepsTheCatalogue) {
  const std::string archive = DataFile("db61.zip");
  Offer(QByteArray::fromStdString("databaseupdate=" + std::to_string(day + 1) +
                                  "\r\ndatabase=" + EncodeUpdateName("DB61NEW.ZIP") + "\r\n"));
  server.Set("/upd/DB61NEW.ZIP", 200, ReadAll(archive));
  Click();
  ASSERT_EQ(Link()->Tag(), 1);
  // Stands in for a lock: nothing can take the archive's place.
  server.OnRequest = [&](const LocalHttpServer::Request &r) {
    if (r.path != "/upd/DB61NEW.ZIP") return;
    fs::rename(archive, DataFile("db61.keep"));
    fs::create_directory(archive);
    fs::create_directory(archive + "/x");
  };
  const std::size_t waitsBefore = clock->Waits().size();
  Click();
  EXPECT_EQ(Link()->Caption().toStdString(),
            "Error: Unable to overwrite file " + archive + ", file is locked.");
  EXPECT_EQ(clock->Waits().size() - waitsBefore, 11u);
  for (std::size_t i = waitsBefore; i < clock->Waits().size(); ++i) EXPECT_EQ(clock->Waits()[i].ms, 500);
  EXPECT_FALSE(main->tmrInitApp->Enabled());
  EXPECT_NE(main->DB, nullptr);
  EXPECT_TRUE(Link()->isEnabled());
  fs::remove_all(archive);
  fs::rename(DataFile("db61.keep"), archive);
}

TEST_F(UpdateTest, LinkTextWrapsInsideThePageAtEveryWidth) {
  Offer(QByteArray::fromStdString("databaseupdate=" + std::to_string(day + 1) + "\r\ndatabase=" +
                                  EncodeUpdateName("DB61NEW.ZIP") + "\r\n"));
  server.Set("/upd/DB61NEW.ZIP", 200, "<html><body>Please log in</body></html>");
  Click();
  Click();
  ASSERT_TRUE(Link()->Caption().startsWith("Error: "));
  for (const QSize size : {QSize(1024, 685), QSize(1920, 1000), QSize(1300, 800)}) {
    SCOPED_TRACE(size.width());
    main->resize(size);
    QCoreApplication::processEvents();
    ExpectLinkLeftOfThePictureAboveTheData();
  }
  // A short text is one line as wide as it is, the rows at their places.
  Link()->SetTag(0);
  Offer("");
  Click();
  ASSERT_EQ(Link()->Caption(), "No update available");
  const QFontMetrics metrics = Link()->fontMetrics();
  EXPECT_GE(Link()->height(), metrics.height());
  EXPECT_LT(Link()->height(), metrics.height() + metrics.lineSpacing()) << "one line";
  EXPECT_LE(Link()->width(), Link()->fontMetrics().horizontalAdvance(Link()->Caption()) + 1);
  EXPECT_EQ(Home()->lblDataHeading->y(), 243);
}

TEST_F(UpdateTest, FailedCatalogueDownloadLeavesTheArchive) {
  const std::string archive = DataFile("db61.zip");
  const ino_t before = Inode(archive);
  Offer(QByteArray::fromStdString("databaseupdate=" + std::to_string(day + 1) +
                                  "\r\ndatabase=" + EncodeUpdateName("DB61NEW.ZIP") + "\r\n"));
  server.Set("/upd/DB61NEW.ZIP", LocalHttpServer::Answer{200, QByteArray(5000, 'z'), 100, {}});
  Click();
  Click();
  EXPECT_TRUE(Link()->Caption().startsWith("Error: Download of DB61NEW.ZIP failed: "));
  EXPECT_EQ(Inode(archive), before);
  EXPECT_FALSE(fs::exists(archive + ".download"));
  EXPECT_FALSE(main->tmrInitApp->Enabled());
}

// A complete answer that is no catalogue never takes the archive's place.
TEST_F(UpdateTest, DownloadThatIsNoCatalogueLeavesTheOldOne) {
  const std::string archive = DataFile("db61.zip");
  const QByteArray bytes = ReadAll(archive);
  const std::string other = data.file("other.zip");
  {
    TZipForge zip;
    zip.FileName = other;
    zip.OpenArchive(TZipForge::kCreate);
    zip.AddFromBuffer("readme.txt", "hello", 5);
    zip.CloseArchive();
  }
  struct Case {
    const char *what;
    QByteArray body;
  };
  const Case cases[] = {
      {"a proxy's page", "<html><body>Please log in</body></html>"},
      {"an archive cut short", bytes.left(bytes.size() / 2)},
      {"a ZIP that is no catalogue", ReadAll(other)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const ino_t before = Inode(archive);
    Link()->SetTag(0);
    Offer(QByteArray::fromStdString("databaseupdate=" + std::to_string(day + 1) +
                                    "\r\ndatabase=" + EncodeUpdateName("DB61NEW.ZIP") + "\r\n"));
    server.Set("/upd/DB61NEW.ZIP", 200, c.body);
    Click();
    ASSERT_EQ(Link()->Tag(), 1);
    Click();
    EXPECT_TRUE(Link()->Caption().startsWith("Error: DB61NEW.ZIP is no usable catalogue, the old one stays: "))
        << Link()->Caption().toStdString();
    ExpectLinkLeftOfThePictureAboveTheData();
    EXPECT_EQ(Inode(archive), before);
    EXPECT_EQ(ReadAll(archive), bytes);
    EXPECT_FALSE(fs::exists(archive + ".download"));
    EXPECT_FALSE(main->tmrInitApp->Enabled());
    ASSERT_NE(main->DB, nullptr);
    EXPECT_GT(main->DB->Items.Size(), 0);
  }
}

// An update description beyond any real size is refused before it is read, and
// a version text beyond any real length is no version.
TEST_F(UpdateTest, HugeDescriptionAndOverlongVersionAreRefused) {
  // An older version than the running one, so the check offers nothing but leaves a small valid
  // config.ini to compare with.
  Offer("softwareupdate=1.0.0.0\r\n");
  Click();
  const QByteArray earlier = ReadAll(DataFile("config.ini"));
  ASSERT_FALSE(earlier.isEmpty());
  QByteArray huge = "[parameter]\r\nsoftwareupdate=9.0.0.0\r\n";
  while (huge.size() <= 64 * 1024) huge += "[]\r\n";
  // Stopped in the transfer: the earlier description stays.
  server.Set("/upd/config.ini", 200, huge);
  Click();
  EXPECT_EQ(Link()->Caption(), "Error: The update description is larger than 64 KB");
  EXPECT_EQ(Link()->Tag(), 0);
  EXPECT_EQ(ReadAll(DataFile("config.ini")), earlier);
  // One that is already there (a failed transfer reads it) is removed unread.
  QFile file(QString::fromStdString(DataFile("config.ini")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(huge);
  file.close();
  // With no answer from the server the check turns to the local file, which is now the oversized
  // one.
  server.Remove("/upd/config.ini");
  Click();
  EXPECT_EQ(Link()->Caption(), "Error: The update description is larger than 64 KB");
  EXPECT_FALSE(fs::exists(DataFile("config.ini")));

  // The first part has 41 digits and is treated as no version at all. The five digits of 99999
  // further down are still accepted and count as newer.
  Offer("softwareupdate=9" + QByteArray(40, '9') + ".0.0.0\r\n");
  Click();
  EXPECT_EQ(Link()->Caption(), "No update available");
  Offer("softwareupdate=99999.0.0.0\r\n");
  Click();
  EXPECT_EQ(Link()->Tag(), 2);
}

TEST_F(UpdateTest, AutomaticCheckFiveSecondsAfterTheLoadAsksBeforeDownloading) {
  Offer(QByteArray::fromStdString("softwareupdate=9.0.0.0\r\napplication=" + EncodeUpdateName("SETUP62.BIN") + "\r\n"));
  server.Set("/upd/SETUP62.BIN", 200, "p");
  admin = false;
  for (int answer : {mrNo, mrCancel, mrYes}) {
    SCOPED_TRACE(answer);
    server.OnRequest = nullptr;
    const qsizetype requests = server.Requests().size();
    seams::ScriptedMessages boxes;
    boxes.Answer(answer);
    Home()->tmrCheckInitialUpdate->SetEnabled(true);
    clock->Advance(4999);
    EXPECT_EQ(server.Requests().size(), requests);
    clock->Advance(1);
    EXPECT_FALSE(Home()->tmrCheckInitialUpdate->Enabled());
    ASSERT_GE(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].type, mtConfirmation);
    EXPECT_EQ(boxes.Shown()[0].buttons, mbYesNoCancel);
    const std::string format = main->DB->GetText(99901151);
    const std::size_t at = format.find("%s");
    const std::string expected =
        at == std::string::npos
            ? format
            : format.substr(0, at) + main->Parameter.ProductName.str() + format.substr(at + 2);
    EXPECT_EQ(boxes.Shown()[0].text.toStdString(), expected);
    if (answer == mrYes) {
      EXPECT_EQ(server.Requests().size(), requests + 2);
      EXPECT_EQ(server.Requests().back().path, "/upd/SETUP62.BIN");
      EXPECT_TRUE(main->tmrUpdateApp->Enabled());
    } else {
      EXPECT_EQ(server.Requests().size(), requests + 1);
      EXPECT_EQ(Link()->Caption(), kOfferText);
      EXPECT_EQ(Link()->Tag(), 2);
      Link()->SetTag(0);
    }
  }
}

TEST_F(UpdateTest, LogOffPollClosesOnAFreshSignalAndErasesAStaleOne) {
  const std::string signal = DataFile("LogOff.intern");
  struct Case {
    int ageSeconds;
    bool closes;
    bool stays;
  };
  const Case cases[] = {
      {5 * 60, true, true},
      {10 * 60 - 1, true, true},
      {10 * 60, false, false},
      {11 * 60, false, false},
  };
  // This copy ran before every signal of the table was written.
  main->StartedAt = seams::Now().addSecs(-20 * 60);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ageSeconds);
    main->show();
    {
      QFile f(QString::fromStdString(signal));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_TRUE(f.setFileTime(seams::Now().addSecs(-c.ageSeconds), QFileDevice::FileModificationTime));
    }
    main->tmrLogOffTimer();
    EXPECT_EQ(main->isVisible(), !c.closes);
    EXPECT_EQ(fs::exists(signal), c.stays);
    fs::remove(signal);
  }
  // Without a signal nothing happens; the timer polls every 3 seconds.
  main->show();
  main->tmrLogOff->SetEnabled(true);
  clock->Advance(3000);
  EXPECT_TRUE(main->isVisible());
  {
    QFile f(QString::fromStdString(signal));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.setFileTime(seams::Now(), QFileDevice::FileModificationTime));
  }
  clock->Advance(2999);
  EXPECT_TRUE(main->isVisible());
  clock->Advance(1);
  EXPECT_FALSE(main->isVisible());
}

}  // namespace

namespace {

TEST_F(UpdateTest, ClickWhileATransferRunsIsIgnored) {
  Offer(QByteArray::fromStdString("softwareupdate=9.0.0.0\r\napplication=" + EncodeUpdateName("SETUP62.BIN") + "\r\n"));
  server.Set("/upd/SETUP62.BIN", 200, "p");
  Click();
  ASSERT_EQ(Link()->Tag(), 2);
  server.OnRequest = [&](const LocalHttpServer::Request &) {
    // The poll may enable the link meanwhile; the click must not start again.
    Link()->setEnabled(true);
    Click();
  };
  Click();
  EXPECT_EQ(server.Paths(), (QList<QByteArray>{"/upd/config.ini", "/upd/SETUP62.BIN"}));
  EXPECT_TRUE(main->tmrUpdateApp->Enabled());
  // The guard is released again afterwards.
  server.OnRequest = nullptr;
  Click();
  EXPECT_EQ(server.Requests().size(), 3);
}

// The window closed (by the user or the update's log-off) while a transfer of
// the update runs: the transfer and its dialog go with it, the program ends,
// and nothing follows: no question, no catalogue replaced and reloaded into
// view, no program started. Left running, the transfer kept the program alive
// without a window.
TEST_F(UpdateTest, ClosingTheWindowStopsTheUpdateTransfer) {
  const std::string archive = DataFile("db61.zip");
  server.Set("/upd/DB61NEW.ZIP", 200, ReadAll(archive));
  server.Set("/upd/SETUP62.BIN", 200, Distributable());
  struct Case {
    const char *what;
    const char *offer;
    QByteArray closeAt;
    bool automatic;
  };
  const Case cases[] = {
      {"automatic check", "softwareupdate=6.2.0.0", "/upd/config.ini", true},
      {"catalogue download", "databaseupdate=99999", "/upd/DB61NEW.ZIP", false},
      {"program download", "softwareupdate=6.2.0.0", "/upd/SETUP62.BIN", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    main->show();
    Link()->SetTag(0);
    server.OnRequest = nullptr;
    Offer(QByteArray(c.offer) + "\r\napplication=" + EncodeUpdateName("SETUP62.BIN").c_str() +
          "\r\ndatabase=" + EncodeUpdateName("DB61NEW.ZIP").c_str() + "\r\n");
    // The description is in the data folder already: a failed check reads it.
    Click();
    ASSERT_GT(Link()->Tag(), 0);
    if (c.automatic) Link()->SetTag(0);
    main->tmrInitApp->SetEnabled(false);
    main->tmrUpdateApp->SetEnabled(false);
    const ino_t before = Inode(archive);
    server.OnRequest = [&](const LocalHttpServer::Request &r) {
      if (r.path == c.closeAt) main->close();
    };
    seams::ScriptedMessages boxes;
    boxes.Answer(mrYes);
    // Run from the program's message loop, which ends with its last window.
    bool ran = false;
    QTimer::singleShot(0, [&] {
      if (c.automatic)
        Home()->tmrCheckInitialUpdateTimer();
      else
        Click();
      ran = true;
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0) << "the program went on without a window";
    guard.stop();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(Home()->WebCopy->Dialog(), nullptr);
    EXPECT_FALSE(Home()->WebCopy->Busy());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Inode(archive), before);
    EXPECT_FALSE(main->tmrInitApp->Enabled());
    EXPECT_FALSE(main->tmrUpdateApp->Enabled());
    EXPECT_FALSE(fs::exists(DataFile("SETUP62.BIN")));
  }
}

TEST_F(UpdateTest, ReloadWhileACheckTransfersLeavesTheNewPageAlone) {
  Offer("softwareupdate=9.0.0.0\r\n");
  // The reload takes place inside the old page's own click, which is still waiting for the answer.
  // When it resumes, that page is deleted, so it must touch neither itself nor the link of the new
  // page.
  const QPointer<TFormHome> old = Home();
  server.OnRequest = [&](const LocalHttpServer::Request &) {
    server.OnRequest = nullptr;
    main->LoadAll();
  };
  Click();
  EXPECT_TRUE(old.isNull());
  ASSERT_NE(Home(), nullptr);
  EXPECT_EQ(Link()->Caption(), "Check for new update now.");
  EXPECT_EQ(Link()->Tag(), 0);
  // The wait cursor belongs to the whole screen and has to be restored even though the page that
  // set it is gone.
  EXPECT_EQ(ScreenCursor(), crDefault);
  // The new page must not have inherited a running transfer that would block its first click.
  Click();
  EXPECT_EQ(Link()->Tag(), 2);
}

// A copy told to close by the update may be showing a box (the update's own
// question, which every copy asks after its start) or a popup. Both go with
// the window, so that the copy ends instead of staying behind with a question
// about an update that is already installed. A popup that only its owner may
// close (the kiosk's display) is left to end with the main window.
TEST_F(UpdateTest, LogOffPollClosesTheBoxOrPopupThatIsOpenAndTheCopyEnds) {
  enum class Shown { Box, Popup, PopupOnlyItsOwnerCloses };
  const std::string signal = DataFile("LogOff.intern");
  main->StartedAt = seams::Now().addSecs(-60);
  for (const Shown shown : {Shown::Box, Shown::Popup, Shown::PopupOnlyItsOwnerCloses}) {
    SCOPED_TRACE(static_cast<int>(shown));
    main->show();
    std::unique_ptr<QMessageBox> question;
    std::unique_ptr<TForm> popup;
    bool ended = false;
    // Ends the popup when the main window closes, as the kiosk does.
    struct OwnerClose : QObject {
      std::function<void()> onClose;
      bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Close && onClose) onClose();
        return false;
      }
    } owner;
    if (shown == Shown::Box) {
      question = seams::MakeMessageBox(
          {mtConfirmation, "Vimora", "A new version is ready. Install it now?", mbYesNoCancel});
    } else {
      popup = std::make_unique<TForm>();
      if (shown == Shown::PopupOnlyItsOwnerCloses) {
        popup->OnCloseQuery = [](bool &canClose) { canClose = false; };
        owner.onClose = [&] {
          if (!popup->isVisible()) return;
          ended = true;
          popup->SetModalResult(mrCancel);
        };
        main->installEventFilter(&owner);
      }
    }
    bool leftOpen = false;
    QTimer::singleShot(0, [&] {
      {
        QFile f(QString::fromStdString(signal));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      }
      main->tmrLogOffTimer();
      QCoreApplication::processEvents();
      leftOpen = shown == Shown::PopupOnlyItsOwnerCloses ? !ended : QApplication::activeModalWidget() != nullptr;
      // Without this the test would wait for an answer for ever.
      if (question && question->isVisible()) question->done(QMessageBox::No);
      if (popup && leftOpen) popup->SetModalResult(mrNo);
    });
    const int answer = question ? question->exec() : popup->ShowModal();
    main->removeEventFilter(&owner);
    EXPECT_FALSE(leftOpen);
    EXPECT_NE(answer, question ? int(QMessageBox::Yes) : mrYes);
    EXPECT_FALSE(main->isVisible());
    fs::remove(signal);
  }
}

}  // namespace
