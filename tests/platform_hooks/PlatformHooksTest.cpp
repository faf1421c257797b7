#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "PlatformHooks.h"
#include "Seams.h"
#include "UTools.h"
#include "platform/core/BusyCursor.h"

// The search's busy hook, once connected, shows the hourglass for the length of
// the search and restores the cursor also when the search fails.
TEST(PlatformHooks, BusyHookDrivesTheScreenCursorAndShellOpenIgnoresEmptyTargets) {
  InstallPlatformHooks();
  ASSERT_EQ(ScreenCursor(), crDefault);
  try {
    TBusyCursor busy;
    EXPECT_EQ(ScreenCursor(), crHourGlass);
    throw std::runtime_error("search failed");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(ScreenCursor(), crDefault);
  EXPECT_FALSE(ShellOpenHandler(""));
  SetBusyCursorHook(nullptr);
}

namespace {
// Takes the addresses the desktop would be asked to open.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl &url) { urls << url; }
};
}  // namespace

// A file or folder is named by the bytes the file system holds (UTF-8), a web
// address by the program's own texts; a data folder named with an umlaut must
// open its help file, not one named with the umlaut's two UTF-8 bytes read as
// Windows-1252 characters.
TEST(PlatformHooks, ShellOpenNamesFilesByTheirFileSystemBytes) {
  InstallPlatformHooks();
  OpenedUrls opened;
  for (const char *scheme : {"file", "https"}) QDesktopServices::setUrlHandler(scheme, &opened, "open");
  const std::string folder = "/tmp/B\xC3\xBC" "cher/";
  EXPECT_TRUE(ShellOpenHandler(folder + "Help49.pdf"));
  EXPECT_TRUE(ShellOpenHandler(folder));
  EXPECT_TRUE(ShellOpenHandler("https://example.com/caf\xE9"));
  for (const char *scheme : {"file", "https"}) QDesktopServices::unsetUrlHandler(scheme);
  ASSERT_EQ(opened.urls.size(), 3);
  EXPECT_EQ(opened.urls[0].toLocalFile().toStdString(), folder + "Help49.pdf");
  EXPECT_EQ(opened.urls[1].toLocalFile().toStdString(), folder);
  EXPECT_EQ(opened.urls[2].path().toStdString(), "/caf\xC3\xA9");
}

#include "PlatformHooksTest.moc"
