// The online update of the home page and the main window's timers that go
// with it, against a local update server: the check and its comparisons, the
// program download handed to the main window, the catalogue download that
// replaces the archive and reloads, POS mode, no connection, the automatic
// check, and the log-off poll.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <cmath>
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
#include "WebCopy.h"
#include "build_config.h"

// The version this test program carries, as the built program carries its own.
[[gnu::used, gnu::section(".vimora_version")]] static const char kTestVersionStamp[] = "6.1.1.9";

namespace {

namespace fs = std::filesystem;

constexpr TColor kOffer = 0x004000;
constexpr TColor kNothing = 0x0000FF;
const char kOfferText[] = "New update is available and ready do download. Click here to install.";

const std::string &SampleDir() {
  return testsupport::SampleCatalogueDir();
}

// The server's coding of an update file name.
std::string Encode(const std::string &name) {
  std::string out;
  for (char c : name) out += c == '.' ? 'T' : build_config::kDecodeCodeTable[c - 47];
  return out;
}

QByteArray ReadAll(const std::string &path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    ForgetSeekIndex();
    clock.reset();
  }

  TFormHome *Home() const { return main->FormHome; }
  TLabel *Link() const { return main->FormHome->lblCheckUpdate; }
  void Click() { Home()->lblCheckUpdateClick(); }
  void Offer(const QByteArray &ini) { server.Set("/upd/config.ini", 200, "[parameter]\r\n" + ini); }
  std::string DataFile(const std::string &name) const { return data.file(name); }

  testsupport::TempDir data;
  LocalHttpServer server;
  std::unique_ptr<seams::VirtualClock> clock;
  std::uint8_t connection = csConnectedLan;
  bool admin = true;
  std::vector<std::string> opened;
  std::function<bool(const std::string &)> oldShell;
  std::function<bool()> oldAdmin;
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
  main->Parameter.UpdateUrl.assign(server.Base() + "/upd/");
  server.Set("/upd//config.ini", 200, "[parameter]\r\nsoftwareupdate=7.0.0.0\r\n");
  QString during;
  bool enabledDuring = true;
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
  Home()->ConnectionState = csNotConnected;
  seams::ScriptedMessages boxes;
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
    Offer(QByteArray::fromStdString("softwareupdate=9.0.0.0\r\ndatabaseupdate=" + std::to_string(day + 1) +
                                    "\r\napplication=" + Encode("SUB/SETUP62.BIN") + "\r\n"));
    server.Set("/upd/SUB/SETUP62.BIN", 200, "new program");
    Click();
    ASSERT_EQ(Link()->Tag(), 2);
    Click();
    EXPECT_EQ(Link()->Caption(), "Downloading application");
    EXPECT_EQ(Link()->Font().Color(), 0x292929u);
    EXPECT_EQ(Link()->Tag(), 0);
    const std::string file = DataFile("SETUP62.BIN");
    EXPECT_EQ(ReadAll(file), "new program");
    EXPECT_FALSE(fs::exists(DataFile("SUB")));
    EXPECT_EQ(Home()->UpdateAppFile, main->DataPath + "SETUP62.BIN");
    EXPECT_TRUE(main->tmrUpdateApp->Enabled());
    EXPECT_TRUE(opened.empty());

    seams::ScriptedMessages boxes;
    clock->Advance(200);
    EXPECT_FALSE(main->tmrUpdateApp->Enabled());
    if (rights) {
      EXPECT_EQ(opened, std::vector<std::string>{main->DataPath + "SETUP62.BIN"});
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
    Offer(QByteArray::fromStdString("softwareupdate=9.0.0.0\r\napplication=" + Encode(c.name) + "\r\n"));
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
                                  "\r\ndatabase=" + Encode("DB61NEW.ZIP") + "\r\n"));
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

TEST_F(UpdateTest, LockedArchiveIsTriedElevenTimesAndKeepsTheCatalogue) {
  const std::string archive = DataFile("db61.zip");
  Offer(QByteArray::fromStdString("databaseupdate=" + std::to_string(day + 1) +
                                  "\r\ndatabase=" + Encode("DB61NEW.ZIP") + "\r\n"));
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

TEST_F(UpdateTest, FailedCatalogueDownloadLeavesTheArchive) {
  const std::string archive = DataFile("db61.zip");
  const ino_t before = Inode(archive);
  Offer(QByteArray::fromStdString("databaseupdate=" + std::to_string(day + 1) +
                                  "\r\ndatabase=" + Encode("DB61NEW.ZIP") + "\r\n"));
  server.Set("/upd/DB61NEW.ZIP", LocalHttpServer::Answer{200, QByteArray(5000, 'z'), 100, {}});
  Click();
  Click();
  EXPECT_TRUE(Link()->Caption().startsWith("Error: Download of DB61NEW.ZIP failed: "));
  EXPECT_EQ(Inode(archive), before);
  EXPECT_FALSE(fs::exists(archive + ".download"));
  EXPECT_FALSE(main->tmrInitApp->Enabled());
}

TEST_F(UpdateTest, AutomaticCheckFiveSecondsAfterTheLoadAsksBeforeDownloading) {
  Offer(QByteArray::fromStdString("softwareupdate=9.0.0.0\r\napplication=" + Encode("SETUP62.BIN") + "\r\n"));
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
  Offer(QByteArray::fromStdString("softwareupdate=9.0.0.0\r\napplication=" + Encode("SETUP62.BIN") + "\r\n"));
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

TEST_F(UpdateTest, ReloadWhileACheckTransfersLeavesTheNewPageAlone) {
  Offer("softwareupdate=9.0.0.0\r\n");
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
  EXPECT_EQ(ScreenCursor(), crDefault);
  Click();
  EXPECT_EQ(Link()->Tag(), 2);
}

}  // namespace
