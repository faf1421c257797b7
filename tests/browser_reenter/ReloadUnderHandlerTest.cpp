// The catalogue reload (after a language change or a downloaded catalogue)
// runs from a timer, so it may come while a page's handler waits in a loop of
// its own: the print dialog, the about box, the zoom window. The handler then
// resumes on a page, a window or a catalogue object that the reload freed.
#include <QApplication>
#include <filesystem>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "AdvStringGrid.h"
#include "ExtCtrls.h"
#include "Printers.h"
#include "SampleWindowTest.h"
#include "UDB61.h"
#include "UFormAbout.h"
#include "UFormItem.h"
#include "UFormItemMore.h"
#include "UFormWizard.h"
#include "UGetBrand.h"
#include "UHome.h"
#include "UImage.h"

namespace {

constexpr std::int32_t kHub = 5000006;

// The ways a reload finds its catalogue spoiled, by name.
void Spoil(const std::string &how, const std::string &archive) {
  if (how == "archive gone") {
    std::filesystem::remove(archive);
  } else if (how == "archive damaged") {
    testsupport::WriteFileBytes(archive, "not a catalogue");
  } else if (how == "archive cut off") {
    std::filesystem::resize_file(archive, std::filesystem::file_size(archive) / 2);
  } else if (how == "archive without tables") {
    // Opens, but holds no tables: the load tries again, handling messages.
    testsupport::WriteFileBytes(archive, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  } else {
    FAIL() << "no such spoil: " << how;
  }
}

class ReloadUnderHandler : public testsupport::SampleWindowTest {
 protected:
  void SetUp() override {
    SampleWindowTest::SetUp();
    auto recording = std::make_unique<TRecordingPrinter>(5000, 6000);
    printer = recording.get();
    SetPrinter(std::move(recording));
  }
  void TearDown() override {
    SetPrinter(nullptr);
    SampleWindowTest::TearDown();
  }
  // The reload as its timer runs it.
  void Reload() { main->tmrInitAppTimer(); }
  // The same, with meanwhile run from the first messages it handles (its
  // retries' waits, its failure shown).
  void ReloadWith(const std::function<void()> &meanwhile) {
    QTimer during;  // goes with the call, should the reload not run it
    during.setSingleShot(true);
    QObject::connect(&during, &QTimer::timeout, meanwhile);
    during.start(0);
    Reload();
  }

  // Runs the reload once the first visible window of type W is open (from the
  // event loop that shows it), then lets open() return.
  template <class W>
  bool ReloadWhileOpen(const std::function<void()> &open) {
    bool seen = false;
    int tries = 0;
    std::function<void()> look = [&] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!dynamic_cast<W *>(w) || !w->isVisible()) continue;
        seen = true;
        Reload();
        return;
      }
      if (++tries < 50) QTimer::singleShot(10, look);
    };
    QTimer::singleShot(0, look);
    open();
    return seen;
  }

  TRecordingPrinter *printer = nullptr;
};

// Each page's print icon; the reload runs while its print dialog is open and
// the user then confirms. The page is gone: nothing is printed from it.
TEST_F(ReloadUnderHandler, APrintDialogOutlivedByItsPageDoesNotPrint) {
  struct Case {
    const char *name;
    std::function<void()> open;
  };
  const std::vector<Case> cases = {
      {"search page", [&] { Search("ink"); }},
      {"group page", [&] { main->OpenGroupPage(main->DB->Items.GetRecord(kHub)); }},
      {"item page", [&] { main->OpenItemPage(main->DB->Items.GetRecord(kHub)); }},
      {"brand page", [&] { main->OpenBrandPage(main->DB->Brands.GetRecord(main->DB->Items.GetRecord(kHub).BrandId)); }},
      // Its own window goes with the reload too.
      {"detached search page", [&] {
         Search("toner");
         main->DetachPage(CurrentPage());
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    QPointer<TForm> page = Page(TabCount() - 1);
    ASSERT_FALSE(page.isNull());
    ASSERT_GE(TabCount(), 3);
    auto *print = page->findChild<TImage *>("imgPrint");
    ASSERT_NE(print, nullptr);

    seams::ScriptedPrintDialog script;
    bool gone = false;
    script.Answer([&](TPrinter &) {
      Reload();
      gone = page.isNull();
      return true;
    });
    const std::size_t jobs = printer->Jobs().size();
    QTest::mouseClick(print, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(script.Asked(), 1);
    EXPECT_TRUE(gone);
    EXPECT_EQ(printer->Jobs().size(), jobs);
    EXPECT_EQ(TabCount(), 2);  // home and news, as after any reload
  }
}

// A print that no reload interrupted still prints (the guard stops only the
// one whose page went).
TEST_F(ReloadUnderHandler, APrintDialogWithoutAReloadPrints) {
  Search("ink");
  auto *print = CurrentPage()->findChild<TImage *>("imgPrint");
  ASSERT_NE(print, nullptr);
  seams::ScriptedPrintDialog script;
  script.Accept();
  print->OnClick();
  EXPECT_EQ(printer->Jobs().size(), 1u);
}

// The about box belongs to the home page, which the reload replaces.
TEST_F(ReloadUnderHandler, TheAboutBoxOpenDuringAReload) {
  QPointer<TFormHome> home = main->FormHome;
  ASSERT_FALSE(home.isNull());
  EXPECT_TRUE(ReloadWhileOpen<TFormAbout>([&] { home->lblImpressClick(); }));
  EXPECT_TRUE(home.isNull());
  ASSERT_NE(main->FormHome, nullptr);
  for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<TFormAbout *>(w), nullptr);
}

// The brand and reseller lookups are made anew by the reload: the one open
// goes, and nothing is opened from it.
TEST_F(ReloadUnderHandler, ALookupOpenDuringAReload) {
  struct Case {
    const char *name;
    std::function<void()> open;
  };
  const std::vector<Case> cases = {
      {"brands", [&] { main->lblBrandsClick(); }},
      {"resellers", [&] { main->lblResellerClick(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const int tabs = TabCount();
    EXPECT_TRUE(ReloadWhileOpen<TFormGetBrand>(c.open));
    EXPECT_EQ(TabCount(), tabs);
    EXPECT_NE(main->BrandLookup, nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
      EXPECT_FALSE(dynamic_cast<TFormGetBrand *>(w) && w->isVisible());
  }
}

// The zoom window belongs to the item page's detail panel, which the reload frees.
TEST_F(ReloadUnderHandler, TheZoomWindowOpenDuringAReload) {
  const recItem pictured = FindProduct([&](const recItem &i) {
    TImageScrollBox probe;
    return i.PictureId > 0 && main->DB->LoadItemPicture(probe, i.PictureId);
  });
  ASSERT_NE(pictured.Id, 0);
  main->OpenItemPage(pictured);
  auto *more = dynamic_cast<TFormItemMore *>(CurrentPage());
  ASSERT_NE(more, nullptr);
  QPointer<TFormItem> panel = more->FormItem;
  ASSERT_FALSE(panel.isNull());
  panel->ShowItem(pictured);
  EXPECT_TRUE(ReloadWhileOpen<TFormImage>([&] { panel->lblZoomClick(); }));
  EXPECT_TRUE(panel.isNull());
  for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<TFormImage *>(w), nullptr);
}

// A reload that finds no catalogue shows its error for a while, handling
// messages, before the program ends: the pages it did not free yet must not
// read the catalogue object it let go (a detail panel's picture timer did).
TEST_F(ReloadUnderHandler, AReloadThatFindsNoCatalogueLeavesNoPageReadingIt) {
  for (const char *how : {"archive gone", "archive damaged"}) {
    SCOPED_TRACE(how);
    TearDown();
    SetUp();
    UseCatalogueCopy();
    main->OpenItemPage(FindProduct([](const recItem &i) { return i.PictureId > 0; }));
    auto *more = dynamic_cast<TFormItemMore *>(CurrentPage());
    ASSERT_NE(more, nullptr);
    ASSERT_NE(more->FormItem, nullptr);
    ASSERT_TRUE(more->FormItem->tmrShowImg->Enabled());
    Spoil(how, main->DataPath + "db61.zip");
    Reload();
    EXPECT_TRUE(main->Terminating());
    EXPECT_EQ(TabCount(), 0);
  }
}

// While a reload waits (its retries, its failure shown before the program
// ends) it handles clicks and keys: a search typed then, or a link clicked on a
// page the reload has not closed yet, has no open catalogue to read and does
// nothing (the search showed an empty box, which also kept the program from
// ending until it was answered; the link opened the page of an empty item).
TEST_F(ReloadUnderHandler, ASearchOrALinkWhileAReloadFailsDoesNothing) {
  for (const char *how : {"archive gone", "archive damaged", "archive cut off", "archive without tables"}) {
    SCOPED_TRACE(how);
    TearDown();
    SetUp();
    UseCatalogueCopy();
    seams::ScriptedMessages messages;
    Spoil(how, main->DataPath + "db61.zip");
    int searches = 0, tabsAdded = 0;
    ReloadWith([&] {
      const int before = TabCount();
      for (const char *typed : {"ink", "zzzq", "CX-510BK"}) {
        Search(typed);
        ++searches;
      }
      bool autoHandle = true;
      main->OpenLink(nullptr, 1, 1, "10000003", autoHandle);
      EXPECT_FALSE(autoHandle);
      tabsAdded = TabCount() - before;
    });
    EXPECT_EQ(searches, 3);
    EXPECT_EQ(tabsAdded, 0);
    EXPECT_TRUE(main->Terminating());
    EXPECT_EQ(TabCount(), 0);
    EXPECT_TRUE(messages.Shown().empty()) << messages.Shown().front().text.toStdString();
  }
}

// The same as the user gives them: clicks on the left side's favourites and
// keys in the search field while the reload waits reach no handler (a
// favourite's click showed the finder on the catalogue not open).
TEST_F(ReloadUnderHandler, ClicksAndKeysWhileAReloadFailsReachNoHandler) {
  for (const char *how : {"archive damaged", "archive without tables"}) {
    SCOPED_TRACE(how);
    TearDown();
    SetUp();
    UseCatalogueCopy();
    main->show();
    seams::ScriptedMessages messages;
    Spoil(how, main->DataPath + "db61.zip");
    TAdvStringGrid *favourites = main->sgFavBrand;
    ASSERT_GT(favourites->RowCount(), 0);
    int tabsAdded = -1, clicks = 0;
    bool finderShown = true;
    ReloadWith([&] {
      const int before = TabCount();
      const QRect cell = favourites->CellRect(0, 0);
      QTest::mouseClick(favourites->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(favourites->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::keyClicks(main->edtSeek, "ink");
      QTest::keyClick(main->edtSeek, Qt::Key_Return);
      ++clicks;
      tabsAdded = TabCount() - before;
      finderShown = false;
      for (QWidget *w : QApplication::topLevelWidgets())
        if (dynamic_cast<TFormWizard *>(w) && w->isVisible()) finderShown = true;
    });
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tabsAdded, 0);
    EXPECT_FALSE(finderShown);
    EXPECT_TRUE(main->Terminating());
    EXPECT_TRUE(messages.Shown().empty()) << messages.Shown().front().text.toStdString();
  }
}

}  // namespace
