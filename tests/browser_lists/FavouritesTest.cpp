#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "AdvStringGrid.h"
#include "FileSizeLimit.h"
#include "MainFixture.h"
#include "UDB61.h"
#include "UDBwriter.h"
#include "UFormWizard.h"
#include "platform/Tabs.h"
#include "platform/core/Registry.h"

namespace {

// The 26 brands of a first start. Their order here is not the order on screen, so tests compare
// them after sorting.
const std::vector<std::string> kDefaultIds = {
    "20000229", "20000264", "20000499", "20000513", "20000593", "20000728", "20000746",
    "20000849", "20001164", "20000984", "20000861", "20000886", "20001018", "20001074",
    "20001076", "20001099", "20001122", "20001214", "20001237", "20001240", "20001289",
    "20000920", "20001434", "20001453", "20001484", "20001535"};

std::vector<std::string> Column(const TAdvStringGrid *grid, int col) {
  return grid->ColTexts(col);
}

// Joins through TStringList, so the expected text follows the same separator and quoting rules as
// the list class.
std::string CommaText(const std::vector<std::string> &items) {
  TStringList list;
  for (const auto &s : items) list.Add(s);
  return list.CommaText();
}

class Favourites : public ::testing::Test {
 protected:
  void SetUp() override { liststest::ClearFavouriteSettings(); }
};

}  // namespace

TEST_F(Favourites, FirstStartShowsTheDefaultsAndTheOwnBrandSortedByName) {
  liststest::MainWindow w(20001001);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w.Load();
  TAdvStringGrid *g = w->sgFavBrand;
  ASSERT_EQ(g->RowCount(), 27);
  std::vector<std::string> ids = Column(g, 1);
  std::vector<std::string> expectedIds = kDefaultIds;
  expectedIds.push_back("20001001");
  std::sort(ids.begin(), ids.end());
  std::sort(expectedIds.begin(), expectedIds.end());
  EXPECT_EQ(ids, expectedIds);
  const std::vector<std::string> names = Column(g, 0);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(names.front(), "Bellmark");
  for (int r = 0; r < g->RowCount(); ++r) {
    const bool own = g->Cells(1, r) == "20001001";
    EXPECT_EQ(g->FontStyles(0, r), own ? TAdvStringGrid::StyleBold : 0u) << g->Cells(0, r);
    if (own) {
      EXPECT_EQ(g->Cells(0, r), "Vimora");
    }
  }
  EXPECT_EQ(g->ColWidth(1), 0);
  EXPECT_EQ(g->FixedRows(), 0);
  EXPECT_FALSE(g->Banding()) << "one colour, the panel's";
  EXPECT_EQ(w->pnlFavB->height(), 27 * 17 + 6);
  // No resellers: one empty row and no room.
  EXPECT_EQ(Column(w->sgFavRes, 1), std::vector<std::string>{""});
  EXPECT_EQ(w->pnlFavR->height(), 0);
  EXPECT_EQ(w->IgnoredBrands->Count(), 0);
  EXPECT_EQ(ReadSetting("favourite brand"), CommaText(Column(g, 1)));
  EXPECT_EQ(ReadSetting("favourite reseller"), "\"\"");
  EXPECT_TRUE(w->IsFavouriteBrand(20000264));
  EXPECT_FALSE(w->IsFavouriteBrand(20001002));
}

TEST_F(Favourites, RemovingEveryFavouriteStoresTheEmptyMarker) {
  {
    liststest::MainWindow w(0);
    ASSERT_TRUE(w.ok()) << "no sample catalogue";
    w.Load();
    ASSERT_EQ(w->sgFavBrand->RowCount(), 26);
    for (const std::string &id : kDefaultIds) w->RemoveFavouriteBrand(std::stoi(id));
    EXPECT_EQ(Column(w->sgFavBrand, 1), std::vector<std::string>{""});
    EXPECT_EQ(Column(w->sgFavBrand, 0), std::vector<std::string>{""});
    EXPECT_EQ(ReadSetting("favourite brand"), "\"\"");
    // An id not in the list still writes the setting.
    WriteSetting("favourite brand", "junk");
    w->RemoveFavouriteBrand(20000264);
    EXPECT_EQ(ReadSetting("favourite brand"), "\"\"");
  }
  {
    // The next start: an empty list, not the defaults.
    liststest::MainWindow w(0);
    w.Load();
    EXPECT_EQ(Column(w->sgFavBrand, 1), std::vector<std::string>{""});
  }
  {
    // With an own brand only that one comes back.
    liststest::MainWindow w(20001001);
    w.Load();
    EXPECT_EQ(Column(w->sgFavBrand, 1), std::vector<std::string>{"20001001"});
  }
}

TEST_F(Favourites, ChangesSurviveARestart) {
  {
    liststest::MainWindow w(0);
    ASSERT_TRUE(w.ok()) << "no sample catalogue";
    w.Load();
    w->RemoveFavouriteBrand(20000264);  // Canon
    w->AddFavouriteBrands("20001002");  // Colorwise
    w->AddFavouriteResellers("3");
    w->AddFavouriteResellers("1");
    w->AddIgnoredBrand(20001005);
  }
  liststest::MainWindow w(0);
  w.Load();
  EXPECT_FALSE(w->IsFavouriteBrand(20000264));
  EXPECT_TRUE(w->IsFavouriteBrand(20001002));
  EXPECT_EQ(w->sgFavBrand->RowCount(), 26);
  EXPECT_EQ(Column(w->sgFavRes, 0), (std::vector<std::string>{"B\xFCrobedarf Nord", "Office Direkt"}));
  EXPECT_EQ(Column(w->sgFavRes, 1), (std::vector<std::string>{"3", "1"}));
  EXPECT_EQ(w->pnlFavR->height(), 2 * 17 + 4);
  EXPECT_TRUE(w->IsIgnoredBrand(20001005));
  // Removing the resellers takes their room again.
  w->RemoveFavouriteReseller(1);
  EXPECT_EQ(w->pnlFavR->height(), 17 + 4);
  w->RemoveFavouriteReseller(3);
  EXPECT_EQ(w->pnlFavR->height(), 0);
  EXPECT_EQ(ReadSetting("favourite reseller"), "\"\"");
}

TEST_F(Favourites, AFullDiskStillLoadsTheStoredListsAndFailsOnlyAChange) {
  {
    liststest::MainWindow w(20001001);
    ASSERT_TRUE(w.ok()) << "no sample catalogue";
    w.Load();
    w->AddFavouriteResellers("3");
    w->AddIgnoredBrand(20001005);
  }
  const std::string brands = ReadSetting("favourite brand");
  liststest::MainWindow w(20001001);
  testsupport::FileSizeLimit full(0);
  w.Load();
  ASSERT_FALSE(w->Terminating());
  EXPECT_EQ(CommaText(Column(w->sgFavBrand, 1)), brands);
  EXPECT_EQ(Column(w->sgFavRes, 1), std::vector<std::string>{"3"});
  EXPECT_TRUE(w->IsIgnoredBrand(20001005));
  // A change cannot be stored: the caller hears of it, the stored list stays.
  EXPECT_THROW(w->AddFavouriteBrands("20001002"), ERegistryException);
  EXPECT_EQ(ReadSetting("favourite brand"), brands);
}

// Settings that cannot be written at all (a read-only folder, a full disk):
// the first start wrote the default list back and failed the load, so the
// program never started; a change showed in the list (or hid a brand's rows)
// while the link still offered it and the next start forgot it.
TEST_F(Favourites, SettingsThatCannotBeWrittenNeitherStopTheStartNorShowAChangeNotKept) {
  liststest::MainWindow w(20001001);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  testsupport::FileSizeLimit full(0);
  w.Load();
  ASSERT_FALSE(w->Terminating());
  EXPECT_EQ(w->sgFavBrand->RowCount(), 27) << "the defaults and the own brand";
  EXPECT_EQ(Column(w->sgFavRes, 1), std::vector<std::string>{""});
  EXPECT_EQ(ReadSetting("favourite brand"), "");

  struct Case {
    const char *what;
    std::function<void()> change;
    TAdvStringGrid *TFormMain::*grid;
    TPanel *TFormMain::*panel;
  };
  const Case cases[] = {
      {"add a brand", [&] { w->AddFavouriteBrands("20001002"); }, &TFormMain::sgFavBrand,
       &TFormMain::pnlFavB},
      {"remove a brand", [&] { w->RemoveFavouriteBrand(20000264); }, &TFormMain::sgFavBrand,
       &TFormMain::pnlFavB},
      {"add a reseller", [&] { w->AddFavouriteResellers("3"); }, &TFormMain::sgFavRes, &TFormMain::pnlFavR},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TFormMain &m = *w;
    const std::vector<std::string> names = Column(m.*c.grid, 0), ids = Column(m.*c.grid, 1);
    const int height = (m.*c.panel)->height();
    EXPECT_THROW(c.change(), ERegistryException) << "the user hears of it";
    EXPECT_EQ(Column(m.*c.grid, 0), names);
    EXPECT_EQ(Column(m.*c.grid, 1), ids);
    EXPECT_EQ((m.*c.panel)->height(), height);
  }
  for (int r = 0; r < w->sgFavBrand->RowCount(); ++r) {
    if (w->sgFavBrand->Cells(1, r) == "20001001") {
      EXPECT_EQ(w->sgFavBrand->FontStyles(0, r), TAdvStringGrid::StyleBold) << "rows keep their style";
    }
  }
  EXPECT_THROW(w->AddIgnoredBrand(20001002), ERegistryException);
  EXPECT_FALSE(w->IsIgnoredBrand(20001002));
  EXPECT_EQ(w->IgnoreBrandCaption(w->DB->Brands.GetRecord(20001002)), "Ignore Colorwise");
}

TEST_F(Favourites, ARemovalThatCannotBeStoredKeepsTheEntryShown) {
  {
    liststest::MainWindow w(0);
    ASSERT_TRUE(w.ok()) << "no sample catalogue";
    w.Load();
    w->AddFavouriteResellers("1,3");
    w->AddIgnoredBrand(20001002);
    w->AddIgnoredBrand(20001003);
  }
  liststest::MainWindow w(0);
  w.Load();
  testsupport::FileSizeLimit full(0);
  EXPECT_THROW(w->RemoveFavouriteReseller(1), ERegistryException);
  EXPECT_EQ(Column(w->sgFavRes, 1), (std::vector<std::string>{"3", "1"}));
  EXPECT_EQ(w->pnlFavR->height(), 2 * 17 + 4);
  EXPECT_THROW(w->RemoveIgnoredBrand(20001002), ERegistryException);
  EXPECT_EQ(w->IgnoredBrands->CommaText(), "20001002,20001003") << "in its place";
}

TEST_F(Favourites, AddingAFavouriteTwiceAddsNothingButRewrites) {
  liststest::MainWindow w(0);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w.Load();
  SetHeight(w->pnlFavB, 5);
  WriteSetting("favourite brand", "junk");
  w->AddFavouriteBrands("20000264,20000264");
  EXPECT_EQ(w->sgFavBrand->RowCount(), 26);
  EXPECT_EQ(w->pnlFavB->height(), 26 * 17 + 6);
  EXPECT_EQ(ReadSetting("favourite brand"), CommaText(Column(w->sgFavBrand, 1)));
  // The empty marker adds nothing and writes nothing.
  WriteSetting("favourite brand", "junk");
  w->AddFavouriteBrands("\"\"");
  EXPECT_EQ(ReadSetting("favourite brand"), "junk");
}

TEST_F(Favourites, AnIdNoLongerInTheCatalogueIsNotShownButKeptInTheSetting) {
  struct Case {
    const char *setting;
    void (TFormMain::*add)(const std::string &);
    void (TFormMain::*remove)(std::int32_t);
    bool (TFormMain::*isFavourite)(std::int32_t) const;
    TAdvStringGrid *TFormMain::*grid;
    TPanel *TFormMain::*panel;
    int margin;       // the panel's height beyond its rows
    int emptyHeight;  // the panel's height with no entry shown
    const char *missing, *first, *more;  // ids added in three steps
    std::int32_t missingId, shownId;
    std::vector<std::string> names, shownIds, stored, storedAfterRemove;
  };
  const Case cases[] = {
      {"favourite brand", &TFormMain::AddFavouriteBrands, &TFormMain::RemoveFavouriteBrand,
       &TFormMain::IsFavouriteBrand, &TFormMain::sgFavBrand, &TFormMain::pnlFavB, 6, 17 + 6, "99999999",
       "20001002", "88888888,20000264", 99999999, 20001002, {"Canon", "Colorwise"}, {"20000264", "20001002"},
       {"20000264", "20001002", "88888888", "99999999"}, {"20000264", "88888888", "99999999"}},
      {"favourite reseller", &TFormMain::AddFavouriteResellers, &TFormMain::RemoveFavouriteReseller,
       &TFormMain::IsFavouriteReseller, &TFormMain::sgFavRes, &TFormMain::pnlFavR, 4, 0, "9999", "1", "8888,3",
       9999, 1, {"B\xFCrobedarf Nord", "Office Direkt"}, {"3", "1"}, {"1", "3", "8888", "9999"},
       {"3", "8888", "9999"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting);
    liststest::ClearFavouriteSettings();
    WriteSetting(c.setting, "\"\"");
    auto stored = [&c] {
      TStringList list;
      list.SetCommaText(ReadSetting(c.setting));
      std::vector<std::string> ids(list.begin(), list.end());
      std::sort(ids.begin(), ids.end());
      return ids;
    };
    {
      liststest::MainWindow w(0);
      ASSERT_TRUE(w.ok()) << "no sample catalogue";
      w.Load();
      TFormMain &m = *w;
      (m.*c.add)(c.missing);
      EXPECT_EQ(Column(m.*c.grid, 1), std::vector<std::string>{""});
      EXPECT_EQ((m.*c.panel)->height(), c.emptyHeight);
      (m.*c.add)(c.first);
      (m.*c.add)(c.more);
      EXPECT_EQ(Column(m.*c.grid, 0), c.names);
      EXPECT_EQ((m.*c.panel)->height(), 2 * 17 + c.margin);
      EXPECT_FALSE((m.*c.isFavourite)(c.missingId));
      EXPECT_EQ(stored(), c.stored);
    }
    // The next start shows the same; removing a shown entry keeps the others.
    liststest::MainWindow again(0);
    again.Load();
    TFormMain &m = *again;
    EXPECT_EQ(Column(m.*c.grid, 1), c.shownIds);
    (m.*c.remove)(c.shownId);
    EXPECT_EQ(stored(), c.storedAfterRemove);
  }
}

TEST_F(Favourites, BadIds) {
  liststest::MainWindow w(0);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  WriteSetting("favourite brand", "\"\"");
  w.Load();
  // A brand id that is no number fails (the load shows the message), without a half row.
  EXPECT_THROW(w->AddFavouriteBrands("20000264,abc"), EConvertError);
  EXPECT_EQ(Column(w->sgFavBrand, 1), std::vector<std::string>{"20000264"});
  // The same among the resellers is passed over silently, the setting kept.
  WriteSetting("favourite reseller", "kept");
  EXPECT_NO_THROW(w->AddFavouriteResellers("2,x,1"));
  EXPECT_EQ(ReadSetting("favourite reseller"), "kept");
}

TEST_F(Favourites, IgnoredBrandsAndTheirCaptions) {
  liststest::MainWindow w(20001001);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w.Load();
  auto brand = [&](std::int32_t id) { return w->DB->Brands.GetRecord(id); };
  const std::vector<std::pair<std::int32_t, std::string>> before = {
      {20000264, ""},                       // OEM
      {20000271, ""},                       // GRP
      {20001001, ""},                       // the own brand, although COM
      {20001002, "Ignore Colorwise"},       // COM
      {20001003, "Ignore Print Partner"}};  // COM, a blank in the name
  for (const auto &[id, caption] : before) EXPECT_EQ(w->IgnoreBrandCaption(brand(id)), caption) << id;

  w->AddIgnoredBrand(20001002);
  w->AddIgnoredBrand(20001002);
  w->AddIgnoredBrand(20001003);
  EXPECT_EQ(w->IgnoredBrands->Count(), 2);
  EXPECT_EQ(ReadSetting("ignore brand"), "20001002,20001003");
  EXPECT_EQ(w->IgnoreBrandCaption(brand(20001002)), "Show Colorwise again");

  WriteSetting("ignore brand", "untouched");
  w->RemoveIgnoredBrand(20000264);  // not ignored: nothing happens
  EXPECT_EQ(ReadSetting("ignore brand"), "untouched");
  w->RemoveIgnoredBrand(20001002);
  w->RemoveIgnoredBrand(20001003);
  EXPECT_EQ(ReadSetting("ignore brand"), "");
  EXPECT_EQ(w->IgnoreBrandCaption(brand(20001002)), "Ignore Colorwise");

  // German captions come from the catalogue in that language.
  ASSERT_EQ(w->DB->LoadLanguage(49), "");
  EXPECT_EQ(w->IgnoreBrandCaption(brand(20001002)), "Colorwise ausblenden");
}

TEST_F(Favourites, HoverUnderlinesTheRowUnderTheMouse) {
  liststest::MainWindow w(20001001);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w.Load();
  TAdvStringGrid *g = w->sgFavBrand;
  // Tall enough to show the first favourite and the own brand at once.
  w->resize(400, 1000);
  w->show();
  QCoreApplication::processEvents();
  int own = -1;
  for (int r = 0; r < g->RowCount(); ++r)
    if (g->Cells(1, r) == "20001001") own = r;
  ASSERT_GE(own, 0);
  const QPoint overOwn = g->CellRect(0, own).center();
  ASSERT_FALSE(g->CellRect(0, own).isEmpty());
  w->sgMouseMove(g, Qt::NoModifier, overOwn.x(), overOwn.y());
  EXPECT_EQ(g->FontStyles(0, own), TAdvStringGrid::StyleUnderline);
  EXPECT_EQ(g->Tag(), own);
  const QPoint overFirst = g->CellRect(0, 0).center();
  w->sgMouseMove(g, Qt::NoModifier, overFirst.x(), overFirst.y());
  EXPECT_EQ(g->FontStyles(0, 0), TAdvStringGrid::StyleUnderline);
  EXPECT_EQ(g->FontStyles(0, own), 0u) << "the plain style replaces the bold";
  // Outside every cell nothing changes.
  w->sgMouseMove(g, Qt::NoModifier, -5, -5);
  EXPECT_EQ(g->Tag(), 0);
}

TEST_F(Favourites, ClickingAnEmptyListFailsWithTheConversionMessage) {
  liststest::MainWindow w(0);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  WriteSetting("favourite brand", "\"\"");
  w.Load();
  EXPECT_THROW(w->sgFavBrandClick(), EConvertError);
  EXPECT_THROW(w->sgFavResClick(), EConvertError);
}

// More favourites than the left column has room for: the list ends at the
// column's lower edge and scrolls, so the last of them can be reached too,
// also after the window has grown or shrunk and with favourite resellers
// above the brands.
TEST_F(Favourites, EveryFavouriteCanBeReachedWhenTheListIsLongerThanTheColumn) {
  liststest::MainWindow w(20001001);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w.Load();
  TAdvStringGrid *g = w->sgFavBrand;
  const int last = g->RowCount() - 1;
  for (const int height : {754, 600, 800, 600}) {
    SCOPED_TRACE(height);
    if (height == 800) w->AddFavouriteResellers("1,3");
    w->SetClientSize(1080, height);
    QCoreApplication::processEvents();
    ASSERT_GT(27 * 17 + 6, w->pnlLeft->height() - w->pnlFavB->y()) << "the list is longer than the room";
    EXPECT_EQ(w->pnlFavB->height(), 27 * 17 + 6);
    const int gridBottom = g->mapTo(w->pnlLeft, QPoint(0, g->height())).y();
    EXPECT_EQ(gridBottom, w->pnlLeft->height());
    g->SetTopRow(0);
    for (int i = 0; i < 10; ++i) {
      QWheelEvent wheel(QPointF(20, 20), g->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(g->viewport(), &wheel);
    }
    const QRect lastRow = g->CellRect(0, last);
    EXPECT_GE(lastRow.top(), 0);
    EXPECT_LE(lastRow.bottom(), g->viewport()->height());
  }
}

// More favourite resellers than the column holds ran past its foot: the last
// of them out of reach and the brands' list pushed out of the window. They
// take at most half the room below the Favourites entry and scroll there;
// a few keep the height of their rows.
TEST_F(Favourites, ManyFavouriteResellersLeaveTheBrandsRoomAndScroll) {
  liststest::MainWindow w(20001001);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w.Load();
  dbReseller &table = w->DB->Resellers;
  std::string ids;
  for (int i = 0; i < 40; ++i) {
    recReseller r;
    r.Id = 100 + i;
    r.Name = "Reseller " + std::to_string(r.Id);
    std::string bytes;
    dbwriter::Encode(bytes, r);
    table.Stream.Seek(0, TSeekOrigin::soEnd);
    table.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    ids += (ids.empty() ? "" : ",") + std::to_string(r.Id);
  }
  w->AddFavouriteResellers("1,3");
  EXPECT_EQ(w->pnlFavR->height(), 2 * 17 + 4);
  w->AddFavouriteResellers(ids);
  ASSERT_EQ(w->sgFavRes->RowCount(), 42);
  TAdvStringGrid *resellers = w->sgFavRes, *brands = w->sgFavBrand;
  for (const int height : {754, 600, 900}) {
    SCOPED_TRACE(height);
    w->SetClientSize(1080, height);
    QCoreApplication::processEvents();
    const int room = w->pnlLeft->height() - w->pnlFav->y() - w->pnlFav->height();
    EXPECT_EQ(w->pnlFavR->height(), room / 2);
    EXPECT_GT(brands->height(), room / 3) << "the brands keep their room";
    EXPECT_EQ(brands->mapTo(w->pnlLeft, QPoint(0, brands->height())).y(), w->pnlLeft->height());
    resellers->SetTopRow(0);
    for (int i = 0; i < 30; ++i) {
      QWheelEvent wheel(QPointF(20, 20), resellers->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(resellers->viewport(), &wheel);
    }
    const QRect last = resellers->CellRect(0, 41);
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), resellers->viewport()->height());
  }
}

// A reseller added to or removed from the favourites moves the brands' list
// down or up without the window changing: the list ran past the column's
// edge, its last favourites out of reach, or stopped short of it.
TEST_F(Favourites, TheBrandsListFollowsTheResellersAddedAndRemoved) {
  liststest::MainWindow w(20001001);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w.Load();
  w->SetClientSize(1080, 700);
  QCoreApplication::processEvents();
  TAdvStringGrid *g = w->sgFavBrand;
  const auto gridBottom = [&] { return g->mapTo(w->pnlLeft, QPoint(0, g->height())).y(); };
  ASSERT_EQ(gridBottom(), w->pnlLeft->height());
  const auto change = [&](const char *what, const std::function<void()> &act) {
    SCOPED_TRACE(what);
    act();
    QCoreApplication::processEvents();
    EXPECT_EQ(gridBottom(), w->pnlLeft->height());
  };
  change("one added", [&] { w->AddFavouriteResellers("1"); });
  ASSERT_GT(w->pnlFavR->height(), 0);
  change("another added", [&] { w->AddFavouriteResellers("3"); });
  change("one removed", [&] { w->RemoveFavouriteReseller(1); });
  change("the last removed", [&] { w->RemoveFavouriteReseller(3); });
  ASSERT_EQ(w->pnlFavR->height(), 0);
}

// The first arrow key in a favourites list chose the row it reached: the
// brands' list opened the finder over the page and the resellers' opened a
// page, so no favourite below the first could be reached from the keyboard.
// Arrows move, underlining the row they reach as the mouse does (the
// selection is not drawn), Enter chooses; a click still chooses at once.
TEST_F(Favourites, ArrowsMoveInTheFavouritesAndEnterChooses) {
  liststest::MainWindow w(20001001);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w.Load();
  w->AddFavouriteResellers("1,3");
  w->resize(1080, 900);
  w->show();
  QCoreApplication::processEvents();

  TAdvStringGrid *brands = w->sgFavBrand;
  brands->setFocus();
  brands->SetRow(0);
  QTest::keyClick(brands, Qt::Key_Down);
  QTest::keyClick(brands, Qt::Key_Down);
  EXPECT_EQ(brands->Row(), 2);
  EXPECT_EQ(brands->FontStyles(0, 2), TAdvStringGrid::StyleUnderline) << "the row reached is not shown";
  EXPECT_EQ(brands->FontStyles(0, 1), 0u);
  EXPECT_TRUE(!w->FormWizard || !w->FormWizard->isVisible()) << "an arrow opened the finder";
  QTest::keyClick(brands, Qt::Key_Return);
  ASSERT_NE(w->FormWizard, nullptr);
  EXPECT_TRUE(w->FormWizard->isVisible());
  EXPECT_EQ(std::to_string(w->FormWizard->ChosenBrand.Id), brands->Cells(1, 2));
  w->FormWizard->hide();
  QTest::mouseClick(brands->viewport(), Qt::LeftButton, {}, brands->CellRect(0, 4).center());
  EXPECT_TRUE(w->FormWizard->isVisible()) << "a click chooses";
  EXPECT_EQ(std::to_string(w->FormWizard->ChosenBrand.Id), brands->Cells(1, 4));
  w->FormWizard->hide();

  TAdvStringGrid *resellers = w->sgFavRes;
  ASSERT_EQ(resellers->RowCount(), 2);
  const int tabs = w->tabSet->TabCount();
  resellers->setFocus();
  resellers->SetRow(0);
  QTest::keyClick(resellers, Qt::Key_Down);
  EXPECT_EQ(resellers->Row(), 1);
  EXPECT_EQ(resellers->FontStyles(0, 1), TAdvStringGrid::StyleUnderline);
  EXPECT_EQ(w->tabSet->TabCount(), tabs) << "an arrow opened a reseller page";
  QTest::keyClick(resellers, Qt::Key_Return);
  ASSERT_EQ(w->tabSet->TabCount(), tabs + 1);
  EXPECT_EQ(w->tabSet->TabCaption(tabs).toStdString(), resellers->Cells(0, 1));
}
