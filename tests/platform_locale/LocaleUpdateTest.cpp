// The online update in a data folder named with an umlaut: its error names the
// folder as the user named it.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <filesystem>
#include <memory>

#include "ConnectionState.h"
#include "LocalHttpServer.h"
#include "Main.h"
#include "Seams.h"
#include "TestSupport.h"
#include "UApplicationParameter.h"
#include "UDB61.h"
#include "UHome.h"
#include "UTools.h"
#include "UpdateFiles.h"
#include "build_config.h"

namespace {

namespace fs = std::filesystem;

using testsupport::EncodeUpdateName;
using testsupport::ReadAll;

// The first click finds a newer database on the local server, and the second downloads it and
// fails to put it in place, so the link's caption must carry the folder's UTF-8 name intact.
TEST(LocaleUpdate, TheUpdateLinksErrorNamesADataFolderWithAnUmlaut) {
  testsupport::TempDir root;
  // The literal is split because the hex escape would otherwise take in the "c" that follows.
  const std::string folder = root.file("B\xC3\xBC" "cher") + "/";  // as the file system holds it
  fs::create_directory(folder);
  for (const auto &entry : fs::directory_iterator(testsupport::SampleCatalogueDir()))
    fs::copy_file(entry.path(), folder + entry.path().filename().string());
  LocalHttpServer server;
  seams::VirtualClock clock;
  ConnectionStateHandler = [] { return std::uint8_t(csConnectedLan); };
  auto main = std::make_unique<TFormMain>();
  FormMain = main.get();
  main->tmrStart->SetEnabled(false);
  main->Parameter = DefaultParameterRecord();
  // Set after the defaults are assigned, which would overwrite it.
  main->Parameter.UpdateUrl.assign(server.Base() + "/upd");
  main->DataPath = folder;
  main->Language = 44;
  main->LoadAll();
  ASSERT_NE(main->FormHome, nullptr);
  // Whole days only: the offered date is day + 1, so the update counts as newer.
  const int day = static_cast<int>(std::trunc(main->DB->GetStatistics().Date));

  const std::string archive = folder + "db61.zip";
  server.Set("/upd/config.ini", 200,
             QByteArray::fromStdString("[parameter]\r\ndatabaseupdate=" + std::to_string(day + 1) +
                                       "\r\ndatabase=" + EncodeUpdateName("DB61NEW.ZIP") + "\r\n"));
  // The bytes are read now, while the archive is still a file; the hook below moves it away.
  server.Set("/upd/DB61NEW.ZIP", 200, ReadAll(archive));
  main->FormHome->lblCheckUpdateClick();
  ASSERT_EQ(main->FormHome->lblCheckUpdate->Tag(), 1);
  // Stands in for a lock: nothing can take the archive's place.
  server.OnRequest = [&](const LocalHttpServer::Request &r) {
    // Other requests, such as the one for config.ini, leave the archive alone.
    if (r.path != "/upd/DB61NEW.ZIP") return;
    fs::rename(archive, folder + "db61.keep");
    fs::create_directory(archive);
    // An entry inside keeps a plain remove from clearing the directory.
    fs::create_directory(archive + "/x");
  };
  main->FormHome->lblCheckUpdateClick();
  EXPECT_EQ(main->FormHome->lblCheckUpdate->Caption().toStdString(),
            "Error: Unable to overwrite file " + archive + ", file is locked.");

  main.reset();
  // Both globals outlive this test, so neither may keep its form or handler.
  FormMain = nullptr;
  ConnectionStateHandler = nullptr;
}

}  // namespace
