// The loading screen draws each progress line as it comes, while the load
// runs without handling events.
#include <QListWidget>

#include "SampleWindowTest.h"
#include "ULogScreen.h"

namespace {

class LoadScreen : public testsupport::SampleWindowTest {};

TEST_F(LoadScreen, ProgressLineIsDrawnByTheRepaintOfItsStep) {
  main->ShowLoadScreen("Vimora", "Loading, please wait...");
  ASSERT_NE(main->LogScreen, nullptr);
  TListBox *log = main->LogScreen->lbLog;
  const QImage before = log->viewport()->grab().toImage();

  main->ShowProgress("Initializing database", 1);
  const QImage after = log->viewport()->grab().toImage();
  EXPECT_NE(after, before);
  main->ShowProgress("Initializing favourites", 65);
  EXPECT_NE(log->viewport()->grab().toImage(), after);
  EXPECT_EQ(log->Items(), (QStringList{"Initializing favourites", "Initializing database"}));
  EXPECT_EQ(main->LogScreen->progressBar->Position(), 65);
  main->CloseLoadScreen();
}

}  // namespace
