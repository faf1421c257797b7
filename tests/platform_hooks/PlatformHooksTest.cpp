#include <gtest/gtest.h>

#include <QGuiApplication>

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
