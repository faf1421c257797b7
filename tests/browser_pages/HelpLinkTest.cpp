// The Help entry of the main window: the help file or a box saying why not.
#include <QTest>

#include "PagesFixture.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

namespace pagestest {
namespace {

// Clicks the Help label twice, with an open handler that first accepts the path and then refuses
// it; only the refusal may bring up a message box.
TEST_F(PagesTest, HelpOpensTheFileOrSaysWhyItCannot) {
  UseCatalogueCopy();
  const auto oldOpen = ShellOpenHandler;
  for (const bool desktopTakes : {true, false}) {
    SCOPED_TRACE(desktopTakes ? "opened" : "no program for it");
    std::vector<std::string> opened;
    ShellOpenHandler = [&](const std::string &path) {
      opened.push_back(path);
      return desktopTakes;
    };
    seams::ScriptedMessages messages;
    QTest::mouseClick(main->lblHelp, Qt::LeftButton);
    // Put back before the checks: the lambda holds references to this pass's locals, and a failing
    // ASSERT below would leave the test with it still installed.
    ShellOpenHandler = oldOpen;
    // Comparing the whole list also fails on a second open call or none.
    EXPECT_EQ(opened, std::vector<std::string>{main->DataPath + "Help44.pdf"});
    if (desktopTakes) {
      EXPECT_TRUE(messages.Shown().empty());
    } else {
      // Ends the test here if no box came up, before Shown()[0] is read.
      ASSERT_EQ(messages.Shown().size(), 1u);
      EXPECT_EQ(messages.Shown()[0].type, mtError);
      EXPECT_EQ(messages.Shown()[0].buttons, TMsgDlgButtons{mbOK});
      EXPECT_EQ(messages.Shown()[0].text, QString::fromStdString("The help cannot be shown: no program to open \"" +
                                                                 main->DataPath + "Help44.pdf\" was found."));
    }
  }
}

}  // namespace
}  // namespace pagestest
