/*
 * Checks how the main window fills its item lists, and a few grid helpers, mostly against a sample
 * catalogue. Settings such as own brand and article column go into the window first, because the
 * header and the rows are built from them. Then SetupItemGrid writes the header, AddItemRow or
 * AddItemRows append rows, and FinishItemGrid sorts and sizes the result. The grid's Tag carries
 * the number of rows accepted so far. Column 0 holds the item id and column 8 the sort key, and
 * both end up with width 0.
 */
#include <gtest/gtest.h>

#include "AdvStringGrid.h"
#include "MainFixture.h"
#include "UDB61.h"

namespace {

// An item list as the screens start it: two columns, a fixed header row and
// one empty data row.
std::unique_ptr<TAdvStringGrid> NewItemGrid(TFormMain &main) {
  auto grid = std::make_unique<TAdvStringGrid>();
  grid->resize(900, 400);
  // Two columns are only the starting point. SetupItemGrid grows the grid to nine while it writes
  // the captions, so the header must be set up before a row is added.
  grid->SetColCount(2);
  grid->SetRowCount(2);
  grid->SetFixedRows(1);
  main.InitListGrid(grid.get());
  main.ItemHeaderCache.clear();  // each test builds its own header
  main.SetupItemGrid(grid.get());
  return grid;
}

// Finds a row by the id text in column 0, starting at 1 to skip the header. The first match wins,
// so an item added twice gives its upper row. The result is -1 when the id is absent, which must
// not be used as a row number.
int RowOf(const TAdvStringGrid &grid, std::int32_t id) {
  for (int r = 1; r < grid.RowCount(); ++r)
    if (grid.Cells(0, r) == std::to_string(id)) return r;
  return -1;
}

const char kCanon[] = "<a href=\"20000264\">Canon</a>";
// Images 24 and 25 are the DIN and CARMA positions in the colour code table, and the text after
// each image is the number itself.
const char kCorviaGroup[] =
    "<html>Corvia 1100 group<BR><img src=\"idx:24\"> 3521 <img src=\"idx:25\"> C-1042</html>";
// One entry is its icons, a blank, the link and two blanks. The two blanks also follow the last
// entry, so the exact comparison needs them. A link shows the item's Code, or its SKU when there
// is no Code, as with CX-511CL. A supply with three colours gets three icons without gaps: 5, 15
// and 23 for C, M and Y.
const char kPrinterSupplies[] =
    "<img src=\"idx:0\"> <a href=\"10000003\">2970A001</a>  <img src=\"idx:4\"> <a "
    "href=\"10000004\">CX-511CL</a>  "
    "<img src=\"idx:5\"><img src=\"idx:15\"><img src=\"idx:23\"> <a href=\"10000005\">2971A002</a>  "
    "<img src=\"idx:10\"> <a href=\"10000006\">2972A003</a>  ";
const char kPrinterCompatibles[] =
    "<img src=\"idx:0\"> <a href=\"16000001\">VM-510BK</a>  <img src=\"idx:5\"><img src=\"idx:15\"><img "
    "src=\"idx:23\"> <a href=\"16000005\">VM-520CMY</a>  <img src=\"idx:10\"> <a "
    "href=\"16000006\">VM-530PB</a>  ";

}  // namespace

TEST(ItemList, HeaderWithAndWithoutOwnBrand) {
  for (const bool own : {true, false}) {
    liststest::MainWindow w(own ? 20001001 : 0);
    ASSERT_TRUE(w.ok()) << "no sample catalogue";
    // Set before the grid is made, since SetupItemGrid reads the switch when it sizes column 1.
    w->Parameter.ArticleColumn = 0;
    auto grid = NewItemGrid(*w);
    // Only columns 6 and 7 depend on the own brand. A column without a caption holds one blank,
    // not an empty text.
    const std::vector<std::string> expected = {
        "ID",
        "Article no.",
        "<html>Brand<BR>Origin</html>",
        "<html>SKU<BR>Code</html>",
        "<html>Name<BR>Category</html>",
        "<html>Engine group<BR>DIN Carma</html>",
        own ? "<html>Vimora Toner/Ink<BR>EAN</html>" : "<html>Toner/Ink<BR>EAN</html>",
        own ? "<html>OEM Toner/Ink</html>" : " ",
        " "};
    EXPECT_EQ(grid->RowTexts(0), expected) << own;
    EXPECT_EQ(grid->ColCount(), 9);
    EXPECT_EQ(grid->ColWidth(0), 0);
    // Column 7 has width 0 after setup even when it has a caption. FinishItemGrid gives it its
    // width once the rows are known.
    EXPECT_EQ(grid->ColWidth(7), 0);
    EXPECT_EQ(grid->ColWidth(1), 0) << "article-number switch off";
    EXPECT_EQ(grid->RowHeight(0), 33);
    // The second list of the run takes the header from the cache.
    w->Parameter.OwnBrand = own ? 0 : 20001001;
    TAdvStringGrid second;
    second.SetColCount(2);
    w->SetupItemGrid(&second);
    EXPECT_EQ(second.RowTexts(0), expected);
  }
}

TEST(ItemList, ArticleColumnSwitchKeepsColumnOne) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w->Parameter.ArticleColumn = 1;
  auto grid = NewItemGrid(*w);
  EXPECT_GT(grid->ColWidth(1), 0);
}

TEST(ItemList, RowsWithOwnBrand) {
  liststest::MainWindow w(20001001);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  auto grid = NewItemGrid(*w);
  // The rows stay in the order they were added, because FinishItemGrid is not called here. The
  // checks below look each one up by id.
  for (std::int32_t id : {10000001, 10000003, 16000002, 16000001, 10000066, 10000012, 10000050})
    w->AddItemRow(grid.get(), w->DB->Items.GetRecord(id));
  // Seven items give eight rows with the header, not nine, because the first item takes the empty
  // row the grid started with.
  EXPECT_EQ(grid->Tag(), 7);
  EXPECT_EQ(grid->RowCount(), 8);

  struct Row {
    std::int32_t id;
    std::vector<std::string> cells;
  };
  // The last text of each row is the sort key: a category prefix, the brand name, then the SKU, or
  // the name for a printer. For 10000003 that is "1452" + "Canon" + "CX-510BK", and for the
  // printer 10000001 "1451" + "Canon" + "Corvia 1100A".
  const std::vector<Row> rows = {
      // A printer: no kind line, its category as second name line, group and
      // DIN/Carma from its hub, the own brand's compatibles and the makers' supplies.
      {10000001,
       {"10000001", "", kCanon, "8007A000", "<a href=\"10000001\"><b>Corvia 1100A</a></b><BR>Inkjet printers",
        kCorviaGroup, kPrinterCompatibles, kPrinterSupplies, "1451CanonCorvia 1100A"}},
      // An OEM supply: kind line, code in bold, colour icon, own DIN/Carma, EAN.
      {10000003,
       {"10000003", "", std::string(kCanon) + "<BR>Original", "CX-510BK<BR><b>2970A001</b>",
        "<img src=\"idx:0\"> <a href=\"10000003\"><b>Ink cartridge black, 220 pages 9 ml</a></b>",
        "<html>Corvia 1100 group<BR><img src=\"idx:24\"> 4055 <img src=\"idx:25\"> C-8866</html>",
        "<html><img src=\"idx:0\"> <a href=\"16000001\">VM-510BK</a>  <BR>4000100000036</html>", "",
        "1452CanonCX-510BK"}},
      // A compatible supply with a reference: "Replaces" and the reference links.
      {16000002,
       {"16000002", "", "<a href=\"20001005\">Refillo</a><BR>Compatible", "RF-510BK",
        "<img src=\"idx:0\"> <a href=\"16000002\"><b>Ink cartridge black compatible, 242 pages 9 ml</a></b>",
        "<html>Corvia 1100 group<BR><img src=\"idx:24\"> 4055 <img src=\"idx:25\"> C-8866</html>",
        "<html>Replaces  <a href=\"10000003\">CX-510BK|2970A001</a>  <BR>4000160000021</html>",
        "<img src=\"idx:0\"> <a href=\"10000003\">2970A001</a>  ", "1452RefilloRF-510BK"}},
      // A compatible without references falls back to the compatibles list (empty).
      {16000001,
       {"16000001", "", "<a href=\"20001001\">Vimora</a><BR>Compatible", "VM-510BK",
        "<img src=\"idx:0\"> <a href=\"16000001\"><b>Ink cartridge black, replaces CX-510BK, 242 pages 9 "
        "ml</a></b>",
        "<html>Corvia 1100 group<BR><img src=\"idx:24\"> 4055 <img src=\"idx:25\"> C-8866</html>",
        "<html><BR>4000160000014</html>", "<img src=\"idx:0\"> <a href=\"10000003\">2970A001</a>  ",
        "1452VimoraVM-510BK"}},
      // Paper: kind line, no colour column, no DIN/Carma line.
      {10000066,
       {"10000066", "", std::string(kCanon) + "<BR>Original", "PP-A4-50",
        "<a href=\"10000066\"><b>Photo paper</a></b>", "", "<html><BR>4000100000661</html>", "",
        "1453CanonPP-A4-50"}},
      // Colour column SZ3 but no colour: one blank and no icon.
      {10000012,
       {"10000012", "", std::string(kCanon) + "<BR>Original", "CD-703",
        " <a href=\"10000012\"><b>Drum unit, 12.000 pages</a></b>", "", "<html><BR>4000100000128</html>", "",
        "1452CanonCD-703"}},
      // A printer whose hub has no long text: empty group, no numbers.
      {10000050,
       {"10000050", "", "<a href=\"20000861\">NEC</a>", "8350A000",
        "<a href=\"10000050\"><b>Colormate 5800</a></b><BR>LED printers", "",
        "<img src=\"idx:0\"> <a href=\"16000051\">VM-5800BK</a>  ",
        "<img src=\"idx:0\"> <a href=\"10000051\">PR-L5800</a>  ", "1451NECColormate 5800"}},
  };
  for (const Row &row : rows) {
    const int r = RowOf(*grid, row.id);
    // Stops here when the row is missing, because r is the row number for all the cell reads that
    // follow.
    ASSERT_GT(r, 0) << row.id;
    // Each expected row must list nine texts. The index is not checked, so a shorter list would be
    // read past its end.
    for (int c = 0; c < 9; ++c)
      EXPECT_EQ(grid->Cells(c, r), row.cells[static_cast<std::size_t>(c)]) << row.id << " col " << c;
    EXPECT_EQ(grid->FontColors(2, r), w->Parameter.MainColor);
    EXPECT_EQ(grid->FontStyles(2, r), 0u);
  }
}

// Without an own brand the links that otherwise stand in column 7 move to column 6, and column 7
// stays empty. For the compatible supply they go in front of the line break and the EAN, where the
// own-brand list has nothing.
TEST(ItemList, RowsWithoutOwnBrandLinkTheItemsOwnLinks) {
  liststest::MainWindow w(0);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  auto grid = NewItemGrid(*w);
  w->AddItemRow(grid.get(), w->DB->Items.GetRecord(10000001));
  w->AddItemRow(grid.get(), w->DB->Items.GetRecord(16000001));
  const int printer = RowOf(*grid, 10000001);
  EXPECT_EQ(grid->Cells(6, printer), kPrinterSupplies);
  EXPECT_EQ(grid->Cells(7, printer), "");
  const int compatible = RowOf(*grid, 16000001);
  EXPECT_EQ(grid->Cells(6, compatible),
            "<html><img src=\"idx:0\"> <a href=\"10000003\">2970A001</a>  <BR>4000160000014</html>");
  EXPECT_EQ(grid->Cells(7, compatible), "");
}

TEST(ItemList, FirstRowReusesTheEmptyRowAndAFailedRowLeavesNothing) {
  for (const bool own : {true, false}) {
    liststest::MainWindow w(own ? 20001001 : 0);
    ASSERT_TRUE(w.ok()) << "no sample catalogue";
    auto grid = NewItemGrid(*w);
    // A changed copy, so the catalogue keeps its good record. The first linked id is valid and the
    // second is not a number, so the conversion error comes while the row is being built.
    // AddItemRow has to deal with it itself, as an exception that got out would fail the test.
    recItem bad = w->DB->Items.GetRecord(10000001);
    bad.LinkedIds = "10000003,abc";  // fails column 7 with an own brand, column 6 without

    // Zero items: the empty data row stays.
    w->FinishItemGrid(grid.get());
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Tag(), 0);

    // A failed first row is emptied again, the next item takes it.
    w->AddItemRow(grid.get(), bad);
    // Tag 0 with two rows is the starting state again. All nine cells must be empty too, or texts
    // written before the failure would show up in a list without items.
    EXPECT_EQ(grid->Tag(), 0);
    EXPECT_EQ(grid->RowCount(), 2);
    for (int c = 0; c < 9; ++c) EXPECT_EQ(grid->Cells(c, 1), "") << c;
    w->AddItemRow(grid.get(), w->DB->Items.GetRecord(10000003));
    EXPECT_EQ(grid->Tag(), 1);
    EXPECT_EQ(grid->Cells(0, 1), "10000003");

    // A failed later row is taken out.
    w->AddItemRow(grid.get(), bad);
    EXPECT_EQ(grid->Tag(), 1);
    EXPECT_EQ(grid->RowCount(), 2);
    w->AddItemRow(grid.get(), w->DB->Items.GetRecord(10000004));
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(0, 2), "10000004");
  }
}

// A long list is built on several threads and written at once: it must give
// the rows that adding the items one by one gives, failed rows left out, in
// order, with and without an own brand.
TEST(ItemList, LongListGivesTheRowsOfOneByOne) {
  for (const bool own : {true, false}) {
    liststest::MainWindow w(own ? 20001001 : 0);
    ASSERT_TRUE(w.ok()) << "no sample catalogue";
    std::vector<recItem> products;
    dbItem &items = w->DB->Items;
    // Reads the whole item table from its start and keeps the records of type 2.
    items.SetPosition(0);
    recItem item;
    while (items.ReadRecordTo(item))
      if (item.Type == 2) products.push_back(item);
    // Without products the list would hold nothing but bad records, and two empty grids would
    // compare as equal.
    ASSERT_FALSE(products.empty());
    recItem bad = items.GetRecord(10000001);
    bad.LinkedIds = "10000003,abc";
    std::vector<recItem> list{bad};  // a failed first row as well
    // Each round adds all products and one bad record, so failures are spread over the whole list
    // and its last record is bad as well. The list may end a little above 9000: with 59 products,
    // 150 rounds would give 9001 records.
    while (list.size() < 9000) {
      list.insert(list.end(), products.begin(), products.end());
      list.push_back(bad);
    }

    auto together = NewItemGrid(*w);
    w->AddItemRows(together.get(), list);
    auto oneByOne = NewItemGrid(*w);
    for (const recItem &i : list) w->AddItemRow(oneByOne.get(), i);

    // These two must stop the test, because the loops below use the size of one grid to read both.
    ASSERT_EQ(together->Tag(), oneByOne->Tag());
    ASSERT_EQ(together->RowCount(), oneByOne->RowCount());
    // Comparing the two grids would also succeed if both had kept the bad records. A Tag below the
    // list size shows that some were left out.
    EXPECT_LT(together->Tag(), static_cast<int>(list.size()));
    for (int r = 0; r < together->RowCount(); ++r)
      for (int c = 0; c < together->ColCount(); ++c) {
        ASSERT_EQ(together->Cells(c, r), oneByOne->Cells(c, r)) << "row " << r << " column " << c;
        ASSERT_EQ(together->FontStyles(c, r), oneByOne->FontStyles(c, r)) << "row " << r << " column " << c;
      }
  }
}

// Building a row for a printer may read the relations through the same table object that a caller
// is stepping through. Both the position and the current record must be as before, or the caller's
// loop would go on from the wrong place.
TEST(ItemList, RowBuildingKeepsTheCallersPlaceInTheRelations) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  auto grid = NewItemGrid(*w);
  dbItem2Item &rel = w->DB->Relations;
  rel.SetPosition(0);
  // Two reads move the table away from its start, so a row builder that merely went back to
  // position 0 would be noticed.
  rel.ReadRecord();
  rel.ReadRecord();
  const std::int64_t position = rel.Position();
  // A copy, since Rec itself is what could change during the call.
  const recItem2Item current = rel.Rec;
  w->AddItemRow(grid.get(), w->DB->Items.GetRecord(10000002));
  EXPECT_EQ(rel.Position(), position);
  EXPECT_EQ(rel.Rec.Item, current.Item);
  EXPECT_EQ(rel.Rec.Related, current.Related);
}

TEST(ItemList, FinishSortsAndSizes) {
  struct Case {
    std::int32_t ownBrand;
    std::uint16_t reseller;
    int articleColumn;
  };
  // 65535 stands for no reseller. The third case has the article column switch off and a reseller
  // chosen, and still expects column 1 to show, so after finishing it is the reseller that counts.
  for (const Case &c : std::vector<Case>{{20001001, 65535, 0}, {0, 65535, 0}, {20001001, 2, 0}, {0, 1, 1}}) {
    liststest::MainWindow w(c.ownBrand);
    ASSERT_TRUE(w.ok()) << "no sample catalogue";
    w->Reseller = c.reseller;
    w->Parameter.ArticleColumn = c.articleColumn;
    auto grid = NewItemGrid(*w);
    // OEM supplies only: with an own brand, nothing in column 7.
    for (std::int32_t id : {10000066, 10000004, 10000012, 10000003})
      w->AddItemRow(grid.get(), w->DB->Items.GetRecord(id));
    w->FinishItemGrid(grid.get());
    const std::string label = std::to_string(c.ownBrand) + "/" + std::to_string(c.reseller);
    // Sorted by the key column: category prefix, brand, SKU.
    std::vector<std::string> keys;
    for (int r = 1; r < grid->RowCount(); ++r) keys.push_back(grid->Cells(8, r));
    EXPECT_EQ(keys, (std::vector<std::string>{"1452CanonCD-703", "1452CanonCX-510BK", "1452CanonCX-511CL",
                                              "1453CanonPP-A4-50"}))
        << label;
    EXPECT_EQ(grid->ColWidth(0), 0) << label;
    EXPECT_EQ(grid->ColWidth(8), 0) << label;
    EXPECT_EQ(grid->RowHeight(0), 33) << label;
    // The list must be scrolled to its first data row, just below the header.
    EXPECT_EQ(grid->TopRow(), 1) << label;
    // Column 1 shows exactly when a reseller is chosen, sized to its caption.
    const int column1 = c.reseller == 65535 ? 0 : grid->ContentWidth(1, 0);
    EXPECT_EQ(grid->ColWidth(1), column1) << label;
    if (c.ownBrand > 0) {
      // Column 7 has no entries here, yet with an own brand it gets width 1 instead of 0 and is
      // the column that stretches. Without an own brand column 6 takes that part.
      EXPECT_EQ(grid->ColWidth(7), 1) << label;
      EXPECT_EQ(grid->StretchColumn(), 7) << label;
    } else {
      EXPECT_EQ(grid->ColWidth(7), 0) << label;
      EXPECT_EQ(grid->StretchColumn(), 6) << label;
    }
    EXPECT_GT(grid->ColWidth(4), 0) << label;
  }
}

// A printer has makers' supplies to show in column 7, so the column must be sized to them and not
// shrink to the width 1 of an empty one.
TEST(ItemList, FinishKeepsColumnSevenWithEntries) {
  liststest::MainWindow w(20001001);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  auto grid = NewItemGrid(*w);
  w->AddItemRow(grid.get(), w->DB->Items.GetRecord(10000001));
  w->FinishItemGrid(grid.get());
  EXPECT_GT(grid->ColWidth(7), 1);
}

TEST(ItemList, NarrowNameColumnHalvesTheLinkColumn) {
  liststest::MainWindow w(0);
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  auto grid = NewItemGrid(*w);
  recItem printer = w->DB->Items.GetRecord(10000001);
  w->AddItemRow(grid.get(), printer);
  // The name column is narrower than the list of links.
  w->FinishItemGrid(grid.get());
  // The list has just the header and one item, so the wider of rows 0 and 1 is the full content
  // width of the name column.
  const int c4 = grid->ContentWidth(4, 1) > grid->ContentWidth(4, 0) ? grid->ContentWidth(4, 1)
                                                                     : grid->ContentWidth(4, 0);
  int c6 = 0;
  for (int r = 0; r < grid->RowCount(); ++r) c6 = std::max(c6, grid->ContentWidth(6, r));
  // The halving applies only when names are narrower than links. If the sample no longer met this,
  // the next check would be about a different case.
  ASSERT_LT(c4, c6);
  // The link column gets the mean of both widths, rounded down: 200 and 501 would give 350.
  EXPECT_EQ(grid->ColWidth(6), (c4 + c6) / 2);
}

TEST(ListGrid, AddHeaderCellPlacement) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  TAdvStringGrid grid;
  grid.SetColCount(2);
  w->AddHeaderCell(&grid, "First");
  EXPECT_EQ(grid.RowTexts(0), (std::vector<std::string>{"First", ""}));
  // A caption starting with "$" is a key and is replaced by its text. It fills the free cell 1, so
  // the grid still has two columns.
  w->AddHeaderCell(&grid, "$ARTIKEL");
  EXPECT_EQ(grid.RowTexts(0), (std::vector<std::string>{"First", "Article no."}));
  // Both cells are taken now, so each further caption adds a column. An empty caption becomes one
  // blank.
  w->AddHeaderCell(&grid, "");
  w->AddHeaderCell(&grid, "$NO-SUCH-KEY");  // no text: the cell still gets one blank
  w->AddHeaderCell(&grid, "Last");
  EXPECT_EQ(grid.RowTexts(0), (std::vector<std::string>{"First", "Article no.", " ", " ", "Last"}));
  // A header whose first cell is filled takes the next caption in cell 1.
  TAdvStringGrid other;
  other.SetColCount(3);
  other.SetCells(0, 0, "x");
  w->AddHeaderCell(&other, "y");
  // Only cells 0 and 1 are filled in place. Cell 2 is empty but is passed over, and "z" goes into
  // a new fourth column.
  w->AddHeaderCell(&other, "z");
  EXPECT_EQ(other.RowTexts(0), (std::vector<std::string>{"x", "y", "", "z"}));
}

TEST(ListGrid, StyleGridAndCommonLook) {
  liststest::MainWindow w;
  TAdvStringGrid grid;
  w->InitListGrid(&grid);
  w->StyleGrid(&grid);
  EXPECT_EQ(grid.font().pixelSize(), 13);
  EXPECT_EQ(grid.FixedFont().pixelSize(), 13);
  EXPECT_EQ(grid.font().family(), "Tahoma");
  EXPECT_EQ(grid.RowHeight(0), 33);
  EXPECT_EQ(grid.SelectionColor(), w->Parameter.SelectionColor);
  EXPECT_EQ(grid.SelectionTextColor(), clWindowText);
  EXPECT_TRUE(grid.HintShowCells());
  EXPECT_TRUE(grid.HintShowLargeText());
  EXPECT_TRUE(grid.Banding());
  EXPECT_EQ(grid.GridLineColor(), clSilver);
  // The img tags in the cells pick an icon by its position in this list, from idx:0 to idx:27, so
  // its size has to match the colour code table.
  EXPECT_EQ(grid.GridImages().size(), 28);
}

TEST(ListGrid, SortRowsByColumnsUsesLinkTexts) {
  liststest::MainWindow w;
  TAdvStringGrid grid;
  grid.SetColCount(2);
  grid.SetRowCount(5);
  grid.SetFixedRows(1);
  grid.SetCells(0, 0, "header");
  // The links make the difference visible. Compared with their markup, both would come before "B",
  // as "<" has a lower character code than the letters, and the order would be 2, 1, x, 9.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"<a href=\"1\">b</a>", "2"}, {"a", "9"}, {"<a href=\"3\">b</a>", "1"}, {"B", "x"}};
  for (int i = 0; i < 4; ++i) {
    grid.SetCells(0, i + 1, rows[static_cast<std::size_t>(i)].first);
    grid.SetCells(1, i + 1, rows[static_cast<std::size_t>(i)].second);
  }
  grid.SetFontStyles(0, 2, TAdvStringGrid::StyleBold);
  w->SortRowsByColumns(&grid, 0, 1);
  std::vector<std::string> order;
  for (int r = 1; r < 5; ++r) order.push_back(grid.Cells(1, r));
  // Keys "b2", "a9", "b1", "Bx": upper case first, by character code.
  EXPECT_EQ(order, (std::vector<std::string>{"x", "9", "1", "2"}));
  // The fixed row takes no part in the sort. By its text it would have gone to the end, after
  // "b2".
  EXPECT_EQ(grid.Cells(0, 0), "header");
  EXPECT_EQ(grid.FontStyles(0, 2), TAdvStringGrid::StyleBold) << "the row's bold went with it";
}

TEST(ListGrid, FitPanelToGridShowsEveryRow) {
  liststest::MainWindow w;
  TPanel panel;
  SetBounds(&panel, 0, 0, 200, 300);
  // The panel is passed as the parent, which in Qt deletes its children, so the test does not
  // delete the grid itself.
  auto *grid = new TAdvStringGrid(&panel);
  SetBounds(grid, 0, 20, 200, 250);
  grid->SetScrollBars(TAdvStringGrid::ScrollBars::None);
  grid->SetRowCount(4);
  grid->SetDefaultRowHeight(18);
  grid->SetRowHeight(0, 30);
  w->FitPanelToGrid(grid, &panel);
  // The 50 pixels of panel outside the grid stay, and the grid's 250 are replaced by its rows, 30
  // + 54, plus 4. That makes 138.
  EXPECT_EQ(panel.height(), 300 - 250 + 30 + 3 * 18 + 4);
}

TEST(ItemList, SupplyOfABrandWithoutKnownKindShowsTheLinkAlone) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  auto grid = NewItemGrid(*w);
  recItem item = w->DB->Items.GetRecord(10000004);
  item.BrandId = 12345;  // no such brand: the empty record, kind ""
  w->AddItemRow(grid.get(), item);
  // The link keeps the item's own BrandId although no such brand was found. Only the name is
  // empty, and there is no second line for the kind. The sort key loses its brand part in the same
  // way.
  EXPECT_EQ(grid->Cells(2, 1), "<a href=\"12345\"></a>");
  EXPECT_EQ(grid->Cells(8, 1), "1452CX-511CL");
}

TEST(ItemList, HeaderFollowsALanguageChange) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  auto english = NewItemGrid(*w);
  // LoadLanguage reports success with an empty text.
  ASSERT_EQ(w->DB->LoadLanguage(49), "");
  TAdvStringGrid german;
  german.SetColCount(2);
  // The cache is not cleared here, unlike in NewItemGrid. The check therefore holds only if a
  // header stored for the former language is not used again.
  w->SetupItemGrid(&german);
  EXPECT_EQ(german.ColCount(), 9);
  EXPECT_NE(german.Cells(2, 0), english->Cells(2, 0));
  EXPECT_EQ(german.Cells(2, 0),
            "<html>" + w->DB->GetText(99900127) + "<BR>" + w->DB->GetText(99900962) + "</html>");
  EXPECT_EQ(german.Cells(0, 0), "ID");
}
