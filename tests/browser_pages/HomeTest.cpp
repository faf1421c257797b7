// The home page: its rows and counts, the language choice with its reload,
// the connection poll, and the about box.
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "ExtCtrls.h"
#include "PagesFixture.h"
#include "TestFaces.h"
#include "UApplicationParameter.h"
#include "UDBwriter.h"
#include "UFormAbout.h"
#include "UFormWizard.h"
#include "UHome.h"
#include "UNews.h"
#include "UTools.h"
#include "build_config.h"
#include "platform/core/CommandLine.h"

// The version this test program carries, as the built program carries its own.
[[gnu::used, gnu::section(".vimora_version")]] static const char kTestVersionStamp[] = "6.1.0.24";

namespace pagestest {
namespace {

// TColor holds red in its lowest byte, then green, then blue. 0x004000 is therefore a dark green
// and 0x0000FF a full red.
constexpr TColor kDarkGreen = 0x004000;
constexpr TColor kRed = 0x0000FF;

class HomeTest : public PagesTest {
 protected:
  // Makes a further home page, enters it in the main window in place of the current one and fills
  // it. What ShowHome reads, such as the parameters, the language and the statistics, has to be
  // set before this call.
  TFormHome *NewHome() {
    home = new TFormHome(main);
    main->FormHome = home;
    home->ShowHome();
    return home;
  }
  // A statistics record of our own, so every count differs from the others.
  void SetStatistics(const recStatistics &stats) {
    std::string bytes;
    dbwriter::Encode(bytes, stats);
    // Replaces the whole statistics stream of the open catalogue, so it must happen before
    // ShowHome reads the counts.
    main->DB->Statistics.Stream.Assign(bytes);
  }
  TFormHome *home = nullptr;
};

// The values lie on both sides of each separator: 999 takes none, 1000 becomes "1.000" and 1234567
// becomes "1.234.567".
recStatistics Counts() {
  recStatistics s;
  s.Text = "test";
  s.Date = 45992.0;
  s.Items = 1234567;
  s.Links = 999;
  s.Groups = 1000;
  s.OemBrands = 29;
  s.CompatibleBrands = 1000000;
  s.Resellers = 3;
  return s;
}

// An own brand above 0 hides the rows for compatible brands and for resellers. Otherwise the first
// is shown and the second depends on the switch, where any value but 0 tried here counts as on. In
// the last case, 1 and 0, both are hidden.
TEST_F(HomeTest, CountsAndRowsByOwnBrandAndResellerSwitch) {
  struct Case {
    std::int32_t ownBrand;
    std::uint8_t resellerSwitch;
    bool compatibles, resellers;
  } cases[] = {
      {0, 1, true, true},          {-1, 5, true, true},  {0, 0, true, false},
      {20001001, 1, false, false}, {1, 0, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "own brand " << c.ownBrand << ", switch " << int(c.resellerSwitch));
    main->Parameter.OwnBrand = c.ownBrand;
    main->Parameter.ResellerSwitch = c.resellerSwitch;
    SetStatistics(Counts());
    NewHome();
    EXPECT_EQ(home->lblItems->Caption(), "1.234.567");
    EXPECT_EQ(home->lblLinks->Caption(), "999");
    EXPECT_EQ(home->lblGroups->Caption(), "1.000");
    EXPECT_EQ(home->lblBrandsOEM->Caption(), "29");
    // The counts are filled in every case, also when their row is hidden.
    EXPECT_EQ(home->lblBrandsCompatible->Caption(), "1.000.000");
    EXPECT_EQ(home->lblReseller->Caption(), "3");
    // isHidden reads the label's own state. isVisible would also depend on whether the page and
    // its parents are shown.
    EXPECT_EQ(!home->lblBrandsCompatible->isHidden(), c.compatibles);
    EXPECT_EQ(!home->lblBrandsCompatibleTitle->isHidden(), c.compatibles);
    EXPECT_EQ(!home->lblReseller->isHidden(), c.resellers);
    EXPECT_EQ(!home->lblResellerTitle->isHidden(), c.resellers);
    EXPECT_FALSE(home->lblItems->isHidden());
    delete home;
    // Both pointers are cleared, since the main window would otherwise keep the address of the
    // deleted page until the next pass.
    main->FormHome = home = nullptr;
  }
}

TEST_F(HomeTest, ShowHomeFillsTheRows) {
  NewHome();
  const TApplicationParameter &p = main->Parameter;
  EXPECT_EQ(home->Caption(), "Home");
  EXPECT_EQ(home->lblTitle->Caption(), "Home");
  EXPECT_EQ(home->lblTitle->Color(), p.MainColor);
  EXPECT_EQ(home->lblTitle->ColorTo(), p.GradientEndColor);
  EXPECT_EQ(home->lblApp->Caption(), QString::fromUtf8(build_config::kParamProductName));
  // The version comes from the stamp that this test program carries above.
  EXPECT_EQ(home->lblVersion->Caption(), "6.1.0.24");
  for (TLabel *value : {home->lblVersion, home->lblLanguage, home->lblLastUpdate, home->lblItems})
    EXPECT_EQ(value->Font().Color(), p.MainColor) << value->objectName().toStdString();
  EXPECT_EQ(home->cbLanguage->Font().Color(), p.MainColor);

  // The expected texts are made from the catalogue's own record with the program's formatting
  // functions, so they follow the sample data.
  const recStatistics stats = main->DB->GetStatistics();
  EXPECT_EQ(home->lblLastUpdate->Caption(), QString::fromStdString(DateToStr(stats.Date)));
  EXPECT_EQ(home->lblItems->Caption(), QString::fromStdString(IntToDottedStr(stats.Items)));
  EXPECT_EQ(main->StatusBar->PanelText(1), "Update: " + QString::fromStdString(DateToStr(45992.0)));

  EXPECT_EQ(home->cbLanguage->Items(), QStringList({"English", "Deutsch"}));
  // The list selects the language in use, and the label shows the same name while the list itself
  // stays hidden until asked for.
  EXPECT_EQ(home->cbLanguage->ItemIndex(), 0);
  EXPECT_EQ(home->lblLanguage->Caption(), "English");
  EXPECT_TRUE(home->cbLanguage->isHidden());
  EXPECT_EQ(home->lblEditLanguage->Caption(), AnsiToQString(main->DB->GetText(50077173)));
  EXPECT_FALSE(home->lblEditLanguage->Caption().isEmpty());
  EXPECT_FALSE(home->imgMain->Empty());
  // The poll timer runs once the page is filled; its interval is 30 seconds.
  EXPECT_TRUE(home->tmrUpdateCheck->Enabled());
  EXPECT_EQ(home->tmrUpdateCheck->Interval(), 30000);
  EXPECT_EQ(home->lblCheckUpdate->Caption(), "Check for new update now.");
}

// The picture stands right of the rows, whatever the page's width: on a
// screen narrower than the window's minimum it gets smaller rather than lie
// over the language link; at the usual widths it stays where it stood.
TEST_F(HomeTest, PictureNeverCoversTheRows) {
  connection = csNotConnected;
  NewHome();
  home->tmrUpdateCheckTimer();
  ASSERT_TRUE(home->lblConnection->Caption().startsWith("Not connected"));
  for (const int width : {649, 873, 1200}) {
    SCOPED_TRACE(width);
    ::SetBounds(home, 0, 0, width, 531);
    const QRect picture = home->imgMain->DrawRect().translated(home->imgMain->pos());
    ASSERT_FALSE(picture.isEmpty());
    for (QWidget *row : std::initializer_list<QWidget *>{home->lblEditLanguage, home->lblConnection, home->lblVersion})
      EXPECT_LT(row->geometry().right(), picture.left()) << row->objectName().toStdString();
    if (width > 649) {
      // Its design place, unless the rows of this font reach into the
      // picture standing there (centred in the room right of that place):
      // then it starts right after them.
      const int design = 658 - 360 - 8;
      int rows = 0;
      for (QWidget *row : home->pnlMain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (row != home->imgMain && row != home->lblCheckUpdate && !row->isHidden())
          rows = std::max(rows, row->geometry().right());
      const int centredLeft = design + (width - 8 - design - 360) / 2;
      EXPECT_EQ(home->imgMain->x(), rows + 10 < centredLeft ? design : rows + 11);
      EXPECT_EQ(picture.width(), 360) << "never smaller than it is where there is room";
    }
  }
}

// A long product name (a setting of the build, up to 102 characters) runs
// over the picture's place: the picture stands below it, as large as before.
TEST_F(HomeTest, PictureStandsBelowALongProductName) {
  const std::string product0 = main->Parameter.ProductName.str();
  for (const std::string &product : {std::string("Vimora"), std::string("Vimora Printer Supplies Catalogue "
                                                                        "Professional Edition for Resellers")}) {
    SCOPED_TRACE(product);
    main->Parameter.ProductName.assign(product);
    NewHome();
    for (const int width : {873, 1200}) {
      SCOPED_TRACE(width);
      ::SetBounds(home, 0, 0, width, 531);
      const QRect picture = home->imgMain->DrawRect().translated(home->imgMain->pos());
      EXPECT_FALSE(picture.intersects(home->lblApp->geometry().adjusted(0, 0, 8, 8)));
      EXPECT_EQ(picture.width(), 360);
      for (QWidget *row : std::initializer_list<QWidget *>{home->lblEditLanguage, home->lblConnection})
        EXPECT_LT(row->geometry().right(), picture.left()) << row->objectName().toStdString();
    }
    delete home;
    main->FormHome = home = nullptr;
  }
  main->Parameter.ProductName.assign(product0);
}

// A page lower than its rows (in a window on an 800 by 600 screen) scrolls
// them into view; at its design height it has no scroll bar.
TEST_F(HomeTest, RowsOfALowPageScrollIntoView) {
  main->Parameter.OwnBrand = 0;
  main->Parameter.ResellerSwitch = 1;  // every row shown
  NewHome();
  home->show();
  for (const int height : {531, 420, 300}) {
    SCOPED_TRACE(height);
    ::SetBounds(home, 0, 0, 658, height);
    QApplication::processEvents();
    const QWidget *viewport = home->sbMain->viewport();
    const bool scrolls = height < 500;
    EXPECT_EQ(home->pnlMain->height() > viewport->height(), scrolls);
    EXPECT_EQ(home->sbMain->verticalScrollBar()->isVisible(), scrolls);
    EXPECT_EQ(home->pnlMain->width(), viewport->width()) << "no part of a row under the scroll bar";
    for (QWidget *row : std::initializer_list<QWidget *>{home->lblReseller, home->lblResellerTitle, home->lblApp}) {
      SCOPED_TRACE(row->objectName().toStdString());
      EXPECT_LT(row->geometry().bottom(), home->pnlMain->height());
      home->sbMain->ensureWidgetVisible(row, 0, 0);
      const QRect shown(row->mapTo(viewport, QPoint(0, 0)), row->size());
      EXPECT_TRUE(viewport->rect().contains(shown)) << shown.y() << " in " << viewport->height();
    }
  }
}

// Tab stopped on the page's scroll box also where the page showed all its
// rows: a stop that showed nothing. Where the rows do not fit, the box is a
// stop and the arrow keys scroll it.
TEST_F(HomeTest, TabStopsOnThePageOnlyWhereItScrolls) {
  main->Parameter.OwnBrand = 0;
  main->Parameter.ResellerSwitch = 1;  // every row shown
  NewHome();
  auto *before = new TEdit(home);  // where the keys come from
  home->show();
  for (const int height : {531, 300}) {
    SCOPED_TRACE(height);
    ::SetBounds(home, 0, 0, 658, height);
    QApplication::processEvents();
    QScrollBar *bar = home->sbMain->verticalScrollBar();
    const bool scrolls = height < 500;
    ASSERT_EQ(bar->maximum() > 0, scrolls);
    before->setFocus();
    bool stopped = false;
    for (int i = 0; i < 4 && !stopped; ++i) {
      QTest::keyClick(home->focusWidget(), Qt::Key_Tab);
      stopped = home->focusWidget() == home->sbMain;
    }
    EXPECT_EQ(stopped, scrolls);
    if (!stopped) continue;
    QTest::keyClick(home->sbMain, Qt::Key_Down);
    EXPECT_GT(bar->value(), 0);
  }
}

// Captions, values and the language link stay apart in any face: a wider one
// moves the value column right of the widest caption.
TEST_F(HomeTest, CaptionsValuesAndLanguageLinkStayApartInAnyFace) {
  main->Parameter.OwnBrand = 0;
  main->Parameter.ResellerSwitch = 1;  // every row shown
  SetStatistics(Counts());
  for (const testsupport::TestFace &face : testsupport::TestFaces()) {
    SCOPED_TRACE(face.name);
    const testsupport::ScopedApplicationFont scoped(face.font);
    NewHome();
    const std::vector<std::pair<TLabel *, TLabel *>> rows = {
        {home->lbVersion, home->lblVersion},       {home->lbLanguage, home->lblLanguage},
        {home->lbConnection, home->lblConnection}, {home->lbLastUpdate, home->lblLastUpdate},
        {home->lbItems, home->lblItems},           {home->lbGroups, home->lblGroups},
        {home->lbLinks, home->lblLinks},           {home->lbBrandsOEM, home->lblBrandsOEM},
        {home->lblBrandsCompatibleTitle, home->lblBrandsCompatible},
        {home->lblResellerTitle, home->lblReseller}};
    for (const auto &[caption, value] : rows) {
      EXPECT_FALSE(caption->isHidden());
      EXPECT_LT(caption->geometry().right(), value->x()) << caption->Caption().toStdString();
      EXPECT_EQ(value->x(), home->lblVersion->x()) << "one value column";
    }
    EXPECT_LT(home->lblLanguage->geometry().right(), home->lblEditLanguage->x());
    EXPECT_LT(home->cbLanguage->geometry().right(), home->lblEditLanguage->x()) << "the choice covers no link";
    EXPECT_GT(home->cbLanguage->x(), home->lbLanguage->geometry().right());
    delete home;
    main->FormHome = home = nullptr;
  }
}

TEST_F(HomeTest, LanguageMissingFromTheTableLeavesTheLabelEmpty) {
  // As a start with a language the catalogue does not hold leaves it.
  UseCatalogueCopy();
  ASSERT_EQ(main->DB->LoadLanguage(33), "");
  main->Language = 33;
  NewHome();
  EXPECT_EQ(home->lblLanguage->Caption(), "");
  EXPECT_EQ(home->cbLanguage->ItemIndex(), -1);
  // Neither the empty label nor the link (a text of that language, empty too)
  // can be clicked: the choice stands open.
  EXPECT_EQ(home->lblEditLanguage->Caption(), "");
  EXPECT_FALSE(home->cbLanguage->isHidden());
  // Any choice then stores the language and reloads.
  home->cbLanguage->SetItemIndex(0);
  home->cbLanguageClick();
  EXPECT_EQ(main->Language, 44);
  EXPECT_EQ(ReadSetting("Language"), "44");
  EXPECT_TRUE(main->tmrInitApp->Enabled());
}

// Covers both ways into the list, the edit link and the language label, and both outcomes of a
// choice. After either outcome the list is hidden again and the link is back.
TEST_F(HomeTest, LanguageChoiceStoresTheNumberAndStartsTheReload) {
  NewHome();
  WriteSetting("Language", "44");
  // Called through OnClick, so the connection between the label and its handler is tested too.
  home->lblEditLanguage->OnClick();
  EXPECT_FALSE(home->cbLanguage->isHidden());
  EXPECT_TRUE(home->lblEditLanguage->isHidden());

  // The language in use changes nothing.
  home->cbLanguage->SetItemIndex(0);
  home->cbLanguageClick();
  EXPECT_FALSE(main->tmrInitApp->Enabled());
  EXPECT_EQ(main->Language, 44);
  EXPECT_TRUE(home->cbLanguage->isHidden());
  EXPECT_FALSE(home->lblEditLanguage->isHidden());

  home->lblLanguage->OnClick();
  EXPECT_FALSE(home->cbLanguage->isHidden());
  home->cbLanguage->SetItemIndex(1);
  home->cbLanguage->OnClick();
  EXPECT_EQ(main->Language, 49);
  EXPECT_EQ(ReadSetting("Language"), "49");
  // The handler only starts the timer. The reload itself comes later, when the handler has
  // returned.
  EXPECT_TRUE(main->tmrInitApp->Enabled());
  EXPECT_EQ(home->lblLanguage->Caption(), "Deutsch");
  EXPECT_TRUE(home->cbLanguage->isHidden());
  EXPECT_FALSE(home->lblEditLanguage->isHidden());
}

TEST_F(HomeTest, ConnectionStatesThroughThePoll) {
  NewHome();
  // The link's normal colour is taken from another caption of the page, before any poll of this
  // test can turn the link silver.
  const TColor captionColour = home->lbLastUpdate->Font().Color();
  // reported is what the system answers and state what the page makes of it; 9 is unknown and
  // becomes 3. All cases run on one page, so their order matters: the second 3 tests a repeated
  // state, and the closing 0 tests that the link comes back after a loss.
  struct Case {
    std::uint8_t reported, state;
    const char *label, *panel;
    TColor colour;
    bool linkEnabled;
  } cases[] = {
      {0, 0, "Connected using LAN", "Connected using LAN", kDarkGreen, true},
      {1, 1, "Connected using modem", "Connected using modem", kDarkGreen, true},
      {2, 2, "Connected using a proxy", "Connected using a proxy", kDarkGreen, true},
      {3, 3, "Not connected or firewall is active.", "Not connected", kRed, false},
      // A second poll while not connected: the suffix is not repeated.
      {3, 3, "Not connected or firewall is active.", "Not connected", kRed, false},
      // What the system cannot name is no connection.
      {9, 3, "Not connected or firewall is active.", "Not connected", kRed, false},
      {0, 0, "Connected using LAN", "Connected using LAN", kDarkGreen, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "reported " << int(c.reported));
    connection = c.reported;
    // The timer's handler is called directly, which saves advancing the clock by 30 seconds for
    // each case.
    home->tmrUpdateCheckTimer();
    EXPECT_EQ(home->ConnectionState, c.state);
    EXPECT_EQ(home->lblConnection->Caption(), c.label);
    EXPECT_EQ(home->lblConnection->Font().Color(), c.colour);
    // The status bar gets the short text. When there is no connection, only the label on the page
    // adds the remark about the firewall.
    EXPECT_EQ(main->StatusBar->PanelText(0), c.panel);
    EXPECT_EQ(home->lblCheckUpdate->isEnabled(), c.linkEnabled);
    EXPECT_EQ(home->lblCheckUpdate->Font().Color(), c.linkEnabled ? captionColour : clSilver);
    EXPECT_EQ(home->lblCheckUpdate->cursor().shape(),
              c.linkEnabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}

// The page starts as not connected, although the system already reports a modem. The first poll
// belongs to ShowHome and does not wait for the timer.
TEST_F(HomeTest, ANewPagePollsAtOnceAndThenEveryThirtySeconds) {
  connection = csConnectedModem;
  home = new TFormHome(main);
  EXPECT_EQ(home->ConnectionState, csNotConnected);
  home->ShowHome();
  EXPECT_EQ(home->ConnectionState, csConnectedModem);
  EXPECT_EQ(home->lblConnection->Caption(), "Connected using modem");

  connection = csNotConnected;
  // One millisecond short of the interval the old state must still stand; the next one completes
  // the 30000.
  clock->Advance(29999);
  EXPECT_EQ(home->ConnectionState, csConnectedModem);
  clock->Advance(1);
  EXPECT_EQ(home->ConnectionState, csNotConnected);
  EXPECT_FALSE(home->lblCheckUpdate->isEnabled());

  connection = csConnectedLan;
  // A second full interval shows that the timer keeps running after a poll that found no
  // connection.
  clock->Advance(30000);
  EXPECT_EQ(home->ConnectionState, csConnectedLan);
  EXPECT_TRUE(home->lblCheckUpdate->isEnabled());
}

TEST_F(HomeTest, AboutBox) {
  main->ExeDir = "/opt/vimora/";
  NewHome();
  TFormAbout about(home);
  EXPECT_EQ(about.Caption(), "About | Impressum");
  EXPECT_FALSE(about.imgAppLogo->Empty());
  EXPECT_EQ(about.lblApp->Caption(), QString::fromUtf8(build_config::kParamProductName));
  EXPECT_TRUE(about.lblCR->Caption().contains(QString::fromUtf8(build_config::kCompanyName)));
  EXPECT_EQ(about.lblSite->Caption(), QString::fromUtf8(build_config::kCompanySite));
  EXPECT_EQ(about.lblAppPath->Caption(), "/opt/vimora/");
  EXPECT_EQ(about.ClientHeight(), 449);
  EXPECT_EQ(about.lblDataPath->Caption(), QString::fromStdString(CatalogueDir()));
  EXPECT_EQ(about.lblApp->Font().Color(), main->Parameter.MainColor);

  // The site goes to the desktop; where that has no program for it a box says so.
  for (const bool desktopTakes : {true, false}) {
    SCOPED_TRACE(desktopTakes);
    std::string opened;
    ShellOpenHandler = [&](const std::string &what) {
      opened = what;
      return desktopTakes;
    };
    seams::ScriptedMessages messages;
    about.lblSite->OnClick();
    ShellOpenHandler = nullptr;
    EXPECT_EQ(opened, build_config::kCompanySite);
    EXPECT_EQ(messages.Texts(), desktopTakes ? QStringList()
                                             : QStringList{QStringLiteral("The address ") + build_config::kCompanySite +
                                                           " cannot be opened: no program to open it was found."});
  }
}

// A long product name (up to 102 characters) or a deep or long-named folder
// was cut off at both ends of its line.
TEST_F(HomeTest, AboutBoxWrapsALineWiderThanTheBox) {
  std::string folder = "/srv/";
  for (int i = 0; i < 8; ++i) folder += "a-rather-long-folder-name-" + std::to_string(i) + "/";
  const std::string product = "Vimora Printer Supplies Catalogue Professional Edition for Resellers";
  struct Case {
    const char *name;
    std::string product, folder;
    TLabel *TFormAbout::*wrapped;
    int lines;
  } cases[] = {
      {"folder", "Vimora", folder, &TFormAbout::lblAppPath, 3},
      {"product name", product, "/opt/vimora/", &TFormAbout::lblApp, 2},
      {"one word of a name", std::string(60, 'W'), "/opt/vimora/", &TFormAbout::lblApp, 2},
  };
  const std::string product0 = main->Parameter.ProductName.str();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    main->Parameter.ProductName.assign(c.product);
    main->ExeDir = c.folder;
    NewHome();
    auto about = std::make_unique<TFormAbout>(home);
    const int width = about->pnlMain->width();
    TLabel *wrapped = about.get()->*c.wrapped;
    EXPECT_EQ(about->lblApp->Caption().remove(QChar(0x200B)), QString::fromStdString(c.product));
    EXPECT_EQ(about->lblAppPath->Caption().remove(QChar(0x200B)), QString::fromStdString(c.folder));
    // Every piece of it fits the box's width, on lines of its own.
    EXPECT_LE(wrapped->minimumSizeHint().width(), width);
    EXPECT_GE(wrapped->height(), c.lines * wrapped->fontMetrics().height());
    // What stands below moves down, and the box grows to show all of it.
    const std::vector<TLabel *> lines = {about->lblApp,          about->lblCR,         about->lblSite,
                                         about->lblTrademark1,   about->lblTrademark2, about->lblAppPathHeading,
                                         about->lblAppPath,      about->lblDataPathHeading, about->lblDataPath};
    for (std::size_t i = 1; i < lines.size(); ++i)
      EXPECT_GE(lines[i]->y(), lines[i - 1]->y() + lines[i - 1]->height()) << i;
    EXPECT_LE(about->lblDataPath->y() + about->lblDataPath->height(), about->pnlMain->height());
    EXPECT_GT(about->ClientHeight(), 449);
    // A line that fits keeps its single line.
    EXPECT_EQ(about->lblDataPath->height(), 18);
    EXPECT_EQ(about->lblCR->height(), 18);
    about.reset();
    delete home;
    main->FormHome = home = nullptr;
  }
  main->Parameter.ProductName.assign(product0);
}

TEST_F(HomeTest, AboutLinkShowsTheBoxModally) {
  NewHome();
  bool seen = false;
  // Queued before the click, because the click does not return while the modal box is open. The
  // timer fires inside the box's own event loop.
  QTimer::singleShot(0, [&] {
    auto *about = dynamic_cast<TFormAbout *>(home->findChild<QWidget *>("FormAbout"));
    seen = about && about->isVisible();
    // Closes the box from within; without this the click below would not come back.
    if (about) about->pnlClose->OnClick();
  });
  home->lblImpress->OnClick();
  EXPECT_TRUE(seen);
  // After the click returns, the page has no such child left, so the box was destroyed and not
  // just hidden.
  EXPECT_EQ(home->findChild<QWidget *>("FormAbout"), nullptr);
}

// The box's OK is a panel that takes no focus: without a mouse the box could
// not be closed. Esc and Enter close it as OK does.
TEST_F(HomeTest, AboutBoxClosesWithEscOrEnter) {
  NewHome();
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    bool closedByKey = false;
    QTimer::singleShot(0, [&] {
      auto *about = dynamic_cast<TFormAbout *>(home->findChild<QWidget *>("FormAbout"));
      ASSERT_NE(about, nullptr);
      QWidget *target = about->focusWidget() ? about->focusWidget() : about;
      QTest::keyClick(target, key);
      closedByKey = about->ModalResult() == mrOk;
      if (!closedByKey) about->pnlClose->OnClick();
    });
    home->lblImpress->OnClick();
    EXPECT_TRUE(closedByKey);
  }
}

// Enter closes the box on its press; its release came up in the favourites
// list that had the focus behind the box and opened the finder there.
TEST_F(HomeTest, EnterThatClosesTheAboutBoxChoosesNothingBehindIt) {
  main->show();
  TFormHome *page = main->FormHome;
  ASSERT_NE(page, nullptr);
  TAdvStringGrid *favourites = main->sgFavBrand;
  favourites->setFocus();
  favourites->SetRow(1);
  QTimer::singleShot(0, [&] {
    auto *about = dynamic_cast<TFormAbout *>(page->findChild<QWidget *>("FormAbout"));
    ASSERT_NE(about, nullptr);
    QTest::keyPress(about->focusWidget() ? about->focusWidget() : about, Qt::Key_Return);
    if (about->ModalResult() != mrOk) about->pnlClose->OnClick();
  });
  page->lblImpress->OnClick();
  QTest::keyRelease(favourites, Qt::Key_Return);
  EXPECT_TRUE(!main->FormWizard || !main->FormWizard->isVisible());
  // Enter given to the list itself chooses there.
  QTest::keyClick(favourites, Qt::Key_Return);
  ASSERT_NE(main->FormWizard, nullptr);
  EXPECT_TRUE(main->FormWizard->isVisible());
  main->FormWizard->hide();
}

TEST_F(HomeTest, ChoosingGermanReloadsWithGermanCaptionsAndOnlyTheFixedPages) {
  // A third page, which the reload must close; only Home and News are built again.
  main->OpenBrandPage(main->DB->Brands.GetRecord(20000264));
  ASSERT_EQ(TabCount(), 3);
  // This test uses the page that the main window made itself, since the reload replaces that one.
  home = main->FormHome;
  // Copied now, because the page and its label are gone when the texts are compared.
  const QString englishEdit = home->lblEditLanguage->Caption();
  home->lblLanguageClick();
  home->cbLanguage->SetItemIndex(1);
  home->cbLanguageClick();
  // The reload runs from the main window's timer, after the handler returned.
  QPointer<TFormHome> before(home);
  clock->Advance(199);
  EXPECT_FALSE(before.isNull());
  clock->Advance(1);

  EXPECT_TRUE(before.isNull());
  // The old pointer is no longer valid, so the new page is fetched from the main window.
  home = main->FormHome;
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(main->Language, 49);
  EXPECT_EQ(main->DB->CurrentLanguage(), 49);
  ASSERT_EQ(TabCount(), 2);
  EXPECT_EQ(TabCaption(0), "Home");
  EXPECT_EQ(TabCaption(1), "News");
  EXPECT_EQ(CurrentTab(), 0);
  EXPECT_EQ(home->lblLanguage->Caption(), "Deutsch");
  EXPECT_EQ(home->cbLanguage->ItemIndex(), 1);
  EXPECT_EQ(home->lblEditLanguage->Caption(), AnsiToQString(main->DB->GetText(50077173)));
  // Together with the line above, this shows that the text comes from the reloaded catalogue and
  // really changed with the language.
  EXPECT_NE(home->lblEditLanguage->Caption(), englishEdit);
  EXPECT_EQ(main->lblBrands->Caption(), AnsiToQString(main->DB->GetText(99900127)));
  EXPECT_EQ(main->FormNews->Caption(), "News");
}

}  // namespace
}  // namespace pagestest
