// The item detail panel: its rows, the picture timer and the download queue.
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "LocalHttpServer.h"
#include "StalledServer.h"
#include "SeekFixture.h"
#include "TestJpeg.h"
#include "UFormItem.h"
#include "UHome.h"
#include "WebCopy.h"
#include "platform/core/FileLock.h"
#include "platform/core/SysUtils.h"
#include "platform/core/ZipForge.h"

namespace seektest {
namespace {

// Drives the item detail panel and reads the result back from its grid, its image and its download
// queue. Set-up puts a new panel into a 260 by 600 host; a test then picks a catalogue product
// with a predicate, changes a field or two and calls ShowItem. Pictures take a second path:
// ShowPicture queues what the archive lacks, the static hook StartDownloads decides whether the
// transfer runs, and WebCopyFileDone takes an entry off the queue. The hook is shared by all
// panels, so tests that count through it check which panel called, and tear-down clears it.
class ItemPanel : public SeekPageTest {
 protected:
  void SetUp() override {
    SeekPageTest::SetUp();
    host = new TPanel(main->pnlMain);
    ::SetBounds(host, 0, 0, 260, 600);
    panel = CreateItemPanel(main, host);
  }
  void TearDown() override {
    // The hook is static and outlives the test. Some tests install a lambda that holds references
    // to their local variables; left in place, it would point at dead stack memory in the next
    // test.
    TFormItem::StartDownloads = nullptr;
    SeekPageTest::TearDown();
  }
  // The first product the predicate accepts.
  recItem Find(const std::function<bool(const recItem &)> &accept) { return FindProduct(accept); }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (int r = 0; r < panel->sg->RowCount(); ++r) out.push_back(panel->sg->Cells(0, r));
    return out;
  }
  // The search starts at row 1 because row 0 is the hidden, empty one. A result above 0 therefore
  // means the row is there and -1 that it is not; of rows with the same label the first is
  // returned.
  int RowOf(const std::string &label) {
    for (int r = 1; r < panel->sg->RowCount(); ++r)
      if (panel->sg->Cells(0, r) == label) return r;
    return -1;
  }
  // Looks only at the record Locate stops at. An item whose record there has an empty article
  // number is turned down, even if a later record of the same item has one.
  bool HasResellers(std::int32_t id) {
    dbResellerItem &t = main->DB->ResellerItems;
    return t.Locate(id) && t.Rec.ItemId == id && !t.Rec.ArticleNo.empty();
  }
  // Pictures come from base, online, and downloads run as soon as they are asked for.
  void DownloadPicturesFrom(const std::string &base) {
    // The address is this base, the picture id and ".jpg" joined as they are, so the base must
    // bring its own closing slash. State 0 is the one in which a missing picture is queued.
    main->Parameter.PictureUrl.assign(base);
    main->FormHome->ConnectionState = 0;
    // The transfers run inside the ShowPicture call that queued them, which is why tests can check
    // the queue, the image and the files on the next line without waiting.
    TFormItem::StartDownloads = [](TFormItem &p) { p.RunDownloads(); };
  }
  TPanel *host = nullptr;
  TFormItem *panel = nullptr;
};

TEST_F(ItemPanel, RowKindsOfAddRowAndAddHeading) {
  TAdvStringGrid *sg = panel->sg;
  panel->LabelColour = clNavy;
  // An empty value adds no row, even with a link given. The count stays at 1, which is the hidden
  // row 0 alone.
  EXPECT_FALSE(panel->AddRow("Label", "", 5));
  EXPECT_EQ(sg->RowCount(), 1);
  // A link other than 0 wraps the value in an anchor; a value of the byte A7 followed by T or F
  // becomes a check box with an empty cell. The literal for F is split in two because F is a hex
  // digit and would be read as part of the escape; T is none, so that literal can stay whole.
  struct Case {
    const char *label, *value;
    std::int32_t link;
    const char *cell;
    bool box, ticked;
  } cases[] = {
      {"Brand", "Kanzo", 20000229, "<a href=\"20000229\">Kanzo</a>", false, false},
      {"Plain", "text", 0, "text", false, false},
      {"Yes", "\xA7T", 0, "", true, true},
      {"No",
       "\xA7"
       "F",
       0, "", true, false},
      {"", "no label", 0, "no label", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(panel->AddRow(c.label, c.value, c.link));
    const int r = sg->RowCount() - 1;
    EXPECT_EQ(sg->Cells(0, r), c.label);
    EXPECT_EQ(sg->Cells(1, r), c.cell);
    EXPECT_EQ(sg->HasCheckBox(1, r), c.box);
    if (c.box) {
      EXPECT_EQ(sg->CheckBoxState(1, r), c.ticked);
    }
    // Without a label the row keeps clNone for both colours, so the label colour marks only cells
    // that have something to say.
    EXPECT_EQ(sg->Colors(0, r), *c.label ? clNavy : clNone);
    EXPECT_EQ(sg->FontColors(0, r), *c.label ? clWhite : clNone);
  }
  panel->AddHeading("");
  const int rows = sg->RowCount();
  EXPECT_EQ(sg->RowCount(), rows);
  // The count taken before the call is the index of the row the heading adds, so the colour checks
  // below use it as a row number.
  panel->AddHeading("Heading");
  EXPECT_EQ(sg->RowCount(), rows + 1);
  EXPECT_EQ(sg->Colors(0, rows), RGBColor(128, 128, 128));
  EXPECT_EQ(sg->Colors(1, rows), RGBColor(128, 128, 128));
  EXPECT_EQ(sg->FontColors(0, rows), clWhite);
}

TEST_F(ItemPanel, ProductRowsInOrderWithHiddenFirstRow) {
  TDB61 &db = *main->DB;
  // The brand and a name that is not empty are both needed: the fixed positions checked below rest
  // on a brand row at 2 and on a name row further down.
  const recItem item = Find([&](const recItem &i) { return i.BrandId > 0 && !db.GetItemName(i).empty(); });
  panel->ShowItem(item);
  TAdvStringGrid *sg = panel->sg;
  EXPECT_EQ(sg->RowHeight(0), 0);
  EXPECT_EQ(sg->Cells(0, 0), "");
  // 97 pixels, wider where a caption of the item needs it (a third at most).
  EXPECT_GE(sg->ColWidth(0), 97);
  // In whole numbers 97 * 4 / 3 is 388 / 3 = 129, so the column may be 97 to 129 pixels wide.
  EXPECT_LE(sg->ColWidth(0), 97 * 4 / 3);
  EXPECT_EQ(sg->Cells(0, 1), "ID");
  EXPECT_EQ(sg->Cells(1, 1), std::to_string(item.Id));
  EXPECT_EQ(sg->Cells(0, 2), db.GetText(99900127));
  EXPECT_EQ(sg->Cells(1, 2), "<a href=\"" + std::to_string(item.BrandId) + "\">" +
                                 db.Brands.GetRecord(item.BrandId).Name + "</a>");
  const int name = RowOf(db.GetText(99900104));
  const int category = RowOf(db.GetText(50072460));
  ASSERT_GT(name, 2);
  EXPECT_EQ(category, name + 1);
  EXPECT_EQ(sg->Cells(1, name), db.GetItemName(item));
  EXPECT_TRUE(panel->lblMore->isVisibleTo(panel));
  EXPECT_EQ(panel->lblMore->Caption().toStdString(), AnsiToQString(db.GetTextByName("MEHR")).toStdString());
  EXPECT_TRUE(panel->tmrShowImg->Enabled());

  // Every identifier of the item, labelled by its kind, between brand and name.
  int identifiers = 0;
  // Rows 1 and 2 are the id and the brand, so whatever stands from row 3 up to the name row has to
  // be an identifier.
  for (int r = 3; r < name; ++r) {
    const std::string label = sg->Cells(0, r);
    EXPECT_NE(std::find(IdentifierKindNames.begin(), IdentifierKindNames.end(), label),
              IdentifierKindNames.end())
        << label;
    ++identifiers;
  }
  int expected = 0;
  dbIdentifier &ids = db.Identifiers;
  // Counts the item's records in the table itself, to compare with the rows shown. Locate stops at
  // the first one and the loop reads on while the item id stays the same, so it relies on the
  // records of an item lying together. The break covers an item at the end of the table, where no
  // further record can be read.
  if (ids.Locate(item.Id)) {
    recIdentifier rec = ids.Rec;
    while (rec.ItemId == item.Id) {
      ++expected;
      if (!ids.ReadRecordTo(rec)) break;
    }
  }
  EXPECT_EQ(identifiers, expected);
}

TEST_F(ItemPanel, EmptyItemAndTheDateBoundary) {
  panel->ShowItem(recItem{});
  EXPECT_EQ(panel->sg->Cells(0, 1), "ID");
  EXPECT_EQ(panel->sg->Cells(1, 1), "0");
  EXPECT_FALSE(panel->lblMore->isVisibleTo(panel));
  EXPECT_EQ(RowOf(main->DB->GetText(99900127)), -1);

  recItem item = Find([](const recItem &) { return true; });
  const std::string dateLabel = main->DB->GetText(50079418);
  // The limit lies between these two values: 36540 gives no date row, 36541 does.
  item.Date = 36540.0;
  panel->ShowItem(item);
  EXPECT_EQ(RowOf(dateLabel), -1);
  item.Date = 36541.0;
  panel->ShowItem(item);
  ASSERT_GT(RowOf(dateLabel), 0);
  EXPECT_EQ(panel->sg->Cells(1, RowOf(dateLabel)), DateToStr(36541.0));
  // A blank flag adds no row, 'F' an empty check box.
  item.BOOL1 = ' ';
  // Of the six flags only this one is not blank, so exactly one check box may appear, and it must
  // not be ticked.
  item.BOOL2 = 'F';
  item.BOOL3 = item.BOOL4 = item.BOOL5 = item.BOOL6 = ' ';
  panel->ShowItem(item);
  int boxes = 0;
  for (int r = 1; r < panel->sg->RowCount(); ++r)
    if (panel->sg->HasCheckBox(1, r)) {
      ++boxes;
      EXPECT_FALSE(panel->sg->CheckBoxState(1, r));
    }
  EXPECT_EQ(boxes, 1);
}

TEST_F(ItemPanel, OemSupplyRowsAndTheirEditableLabels) {
  TDB61 &db = *main->DB;
  const recItem item = Find([](const recItem &i) { return !i.LinkedIds.empty(); });
  panel->ShowItem(item);
  const std::string heading = "OEM " + db.GetText(99900495) + "/" + db.GetText(99900491);
  const int h = RowOf(heading);
  ASSERT_GT(h, 0);
  // The first id of the comma list. With a single id find gives npos, and substr then takes the
  // whole text.
  const recItem first = db.Items.GetRecord(StrToInt(item.LinkedIds.substr(0, item.LinkedIds.find(','))));
  TAdvStringGrid *sg = panel->sg;
  const int r = h + 1;
  // Which form the label takes depends on the catalogue's record. With a code it has two lines,
  // SKU above code, and the row must be at least 36 high to show both.
  if (first.Code.empty()) {
    EXPECT_EQ(sg->Cells(0, r), first.SKU);
  } else {
    EXPECT_EQ(sg->Cells(0, r), "<html>" + first.SKU + "\n\r<b>" + first.Code + "</html>");
    EXPECT_GE(sg->RowHeight(r), 36);
  }
  EXPECT_NE(sg->Cells(1, r).find("<a href=\"" + std::to_string(first.Id) + "\">"), std::string::npos);
  EXPECT_EQ(sg->FontColors(0, r), main->Parameter.FontColor);
  // Only the label of a supply row may be edited, neither its value cell nor the label of the id
  // row. The variable is still true when the second call starts, so the handler has to write false
  // and not just leave it alone.
  bool can = false;
  panel->sgCanEditCell(r, 0, can);
  EXPECT_TRUE(can);
  panel->sgCanEditCell(r, 1, can);
  EXPECT_FALSE(can);
  panel->sgCanEditCell(1, 0, can);
  EXPECT_FALSE(can);

  // The item page lists them itself.
  panel->ShowOEM = false;
  panel->ShowItem(item);
  EXPECT_EQ(RowOf(heading), -1);
}

TEST_F(ItemPanel, ResellerRowsOnlyWithTheSwitchAndTheirLabelOpensThePage) {
  const recItem item = Find([&](const recItem &i) { return HasResellers(i.Id); });
  main->Parameter.ResellerSwitch = 0;
  panel->ShowItem(item);
  EXPECT_EQ(RowOf("Reseller"), -1);

  main->Parameter.ResellerSwitch = 1;
  panel->ShowItem(item);
  const int h = RowOf("Reseller");
  ASSERT_GT(h, 0);
  ASSERT_LT(h + 1, panel->sg->RowCount());
  // The label cell carries the reseller's id as its data; the click on the label below needs it to
  // find the page to open.
  const std::int64_t resellerId = panel->sg->CellData(0, h + 1);
  EXPECT_GT(resellerId, 0);
  EXPECT_EQ(panel->sg->Cells(0, h + 1), main->DB->Resellers.GetRecord(resellerId).Name);

  const int tabs = TabCount();
  // The click handler takes no cell, so the selection must be set first. With column 1 selected no
  // tab is added; with column 0, the label, one is.
  panel->sg->SetSelection({1, h + 1, 1, h + 1});
  panel->sgClick();
  EXPECT_EQ(TabCount(), tabs);
  panel->sg->SetSelection({0, h + 1, 0, h + 1});
  panel->sgClick();
  EXPECT_EQ(TabCount(), tabs + 1);
  EXPECT_EQ(TabCaption(CurrentTab()), AnsiToQString(main->DB->Resellers.GetRecord(resellerId).Name));
}

TEST_F(ItemPanel, PictureLoadsOnceAfterTheLastOfQuickSelections) {
  TDB61 &db = *main->DB;
  TImageScrollBox probe;
  // Loading into the probe proves that the archive has this picture. The panel can then show it
  // without a download, and the count of downloads has to stay 0.
  const recItem with =
      Find([&](const recItem &i) { return i.PictureId > 0 && db.LoadItemPicture(probe, i.PictureId); });
  const recItem other = Find([&](const recItem &i) { return i.Id != with.Id; });
  int downloads = 0;
  // The comparison adds 1 for this panel and 0 for another one, so only its own starts are
  // counted.
  TFormItem::StartDownloads = [&](TFormItem &p) { downloads += &p == panel; };
  main->FormHome->ConnectionState = 0;

  panel->ShowItem(other);
  // The clock is moved by hand. Items are shown at 0, 100 and 200 ms and each showing starts the
  // 200 ms wait again: at 399 the image is still empty, at 400 it is there. A timer left running
  // from the first showing would have fired at 200.
  clock->Advance(100);
  panel->ShowItem(other);
  clock->Advance(100);
  panel->ShowItem(with);
  EXPECT_TRUE(panel->img->Empty());
  clock->Advance(199);
  EXPECT_TRUE(panel->img->Empty());
  clock->Advance(1);
  EXPECT_FALSE(panel->img->Empty());
  EXPECT_FALSE(panel->tmrShowImg->Enabled());
  EXPECT_TRUE(panel->lblZoom->isVisibleTo(panel));
  EXPECT_EQ(downloads, 0);
}

TEST_F(ItemPanel, MissingPictureIsQueuedOnceAndOnlyWhileConnected) {
  recItem item = Find([](const recItem &) { return true; });
  item.PictureId = 987654;  // not in the picture archive
  int downloads = 0;
  // This hook counts but transfers nothing, so the entry stays in the queue and the repeated calls
  // below meet it there. Three calls while connected give one entry and one start.
  TFormItem::StartDownloads = [&](TFormItem &p) { downloads += &p == panel; };

  main->FormHome->ConnectionState = 3;
  panel->ShowItem(item);
  panel->ShowPicture(true);
  EXPECT_TRUE(panel->DownloadQueue.empty());

  main->FormHome->ConnectionState = 0;
  panel->ShowPicture(true);
  panel->ShowPicture(true);
  panel->ShowPicture(false);
  ASSERT_EQ(panel->DownloadQueue.size(), 1u);
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(panel->DownloadQueue[0].Address, main->Parameter.PictureUrl.str() + "987654.jpg");
  EXPECT_EQ(panel->DownloadQueue[0].TargetFolder, main->DB->DataFolder());

  // A failed download (no file) ends quietly and leaves the queue.
  TWebCopyResult failed;
  failed.Error = "HTTP status 404";
  panel->WebCopyFileDone(0, failed);
  EXPECT_TRUE(panel->DownloadQueue.empty());
  EXPECT_TRUE(panel->img->Empty());
  // A report for an entry that is not there clears the queue.
  panel->ShowPicture(true);
  panel->WebCopyFileDone(5, failed);
  EXPECT_TRUE(panel->DownloadQueue.empty());
}

TEST_F(ItemPanel, OwnBrandSupplyRowsUnderTheirHeading) {
  TDB61 &db = *main->DB;
  const recItem item = Find([&](const recItem &i) { return !db.GetItemComSupplies(i).empty(); });
  panel->ShowItem(item);
  const int h = RowOf(main->OwnBrand.Name + " " + db.GetText(99900495) + "/" + db.GetText(99900491));
  ASSERT_GT(h, 0);
  const std::string list = db.GetItemComSupplies(item);
  // The number of ids is the number of commas plus one: two commas mean three ids. That holds only
  // for a list that is not empty, which the predicate above ensures.
  const int count = static_cast<int>(std::count(list.begin(), list.end(), ',')) + 1;
  for (int r = h + 1; r <= h + count; ++r) {
    ASSERT_LT(r, panel->sg->RowCount());
    EXPECT_EQ(panel->sg->Colors(0, r), clWhite) << r;
    EXPECT_GE(panel->sg->RowHeight(r), 18) << r;
  }
}

TEST_F(ItemPanel, PrinterTakesItsLastHubForEngineDinAndCarmaRows) {
  TDB61 &db = *main->DB;
  // Walks the printer's relation records and returns the related id of the last one with type 6
  // and subtype 1 or 8, since each match overwrites the one before. Without a match the result is
  // 0.
  auto hubOf = [&db](const recItem &printer, int &hubs) {
    std::int32_t hub = 0;
    hubs = 0;
    dbItem2Item &t = db.Relations;
    if (!t.Locate(printer.Id)) return hub;
    recItem2Item rec = t.Rec;
    while (rec.Item == printer.Id) {
      if (rec.Type == 6 && (rec.Subtype == 1 || rec.Subtype == 8)) {
        hub = rec.Related;
        ++hubs;
      }
      if (!t.ReadRecordTo(rec)) break;
    }
    return hub;
  };
  int hubs = 0;
  // The test for 0 comes before the hub's record is read, and SZ2 must be filled because the row
  // expected below shows it. SZ3 is not asked for here, so its row is checked only where the hub
  // has one.
  const recItem printer = Find([&](const recItem &i) {
    return i.Category >= 145100000 && i.Category <= 145199999 && hubOf(i, hubs) != 0 &&
           !db.Items.GetRecord(hubOf(i, hubs)).SZ2.empty();
  });
  const recItem hub = db.Items.GetRecord(hubOf(printer, hubs));
  panel->ShowItem(printer);
  EXPECT_GT(RowOf(db.GetText(99900124)), 0);
  const int din = RowOf("Deutsche Gr.Nr.");
  ASSERT_GT(din, 0);
  EXPECT_EQ(panel->sg->Cells(1, din), "<html><img src=\"idx:24\"> " + hub.SZ2 + "</html>");
  if (!hub.SZ3.empty()) {
    ASSERT_GT(RowOf("Carma No"), 0);
    EXPECT_EQ(panel->sg->Cells(1, RowOf("Carma No")), "<html><img src=\"idx:25\"> " + hub.SZ3 + "</html>");
  }

  // The same item filed as a supply gets none of the printer rows.
  recItem supply = printer;
  // This category lies outside 145100000 to 145199999, the range the printer was picked from; all
  // else about the item is unchanged.
  supply.Category = 145221000;
  panel->ShowItem(supply);
  EXPECT_EQ(RowOf("Deutsche Gr.Nr."), -1);
  EXPECT_EQ(RowOf("parent engine"), -1);
}

TEST_F(ItemPanel, BadLinkedIdEndsShowItemKeepingTheRowsSoFar) {
  TDB61 &db = *main->DB;
  recItem item = Find([](const recItem &i) { return !i.LinkedIds.empty(); });
  const std::int32_t good = StrToInt(item.LinkedIds.substr(0, item.LinkedIds.find(',')));
  // The first id is good and the second no number, so the conversion fails after one supply row
  // has been added.
  item.LinkedIds = std::to_string(good) + ",x7";
  EXPECT_THROW(panel->ShowItem(item), EConvertError);
  const int h = RowOf("OEM " + db.GetText(99900495) + "/" + db.GetText(99900491));
  ASSERT_GT(h, 0);
  // The heading is row h and the good id's row h + 1, so the count is h + 2: a heading in row 10
  // would leave 12 rows.
  EXPECT_EQ(panel->sg->RowCount(), h + 2);
  EXPECT_EQ(panel->sg->Cells(0, 1), "ID");
}

TEST_F(ItemPanel, PictureFinishedAfterMovingOnIsNotStored) {
  recItem first = Find([](const recItem &) { return true; });
  first.PictureId = 987001;
  recItem second = first;
  second.PictureId = 987002;
  // With an empty hook the entry waits in the queue until the test itself reports the transfer as
  // finished, after the second item has been shown.
  TFormItem::StartDownloads = [](TFormItem &) {};
  main->FormHome->ConnectionState = 0;
  panel->ShowItem(first);
  panel->ShowPicture(true);
  ASSERT_EQ(panel->DownloadQueue.size(), 1u);

  // The download lands while the second item is shown.
  const QString file = QString::fromStdString(main->DB->DataFolder() + "987001.jpg");
  {
    // The inner block closes the file, so its bytes are on disk before the panel hears of it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not stored");
  }
  panel->ShowItem(second);
  TWebCopyResult arrived;
  arrived.Ok = true;
  arrived.TargetPath = file.toStdString();
  panel->WebCopyFileDone(0, arrived);
  EXPECT_TRUE(panel->DownloadQueue.empty());
  // The report counts as a success, yet the file is for an item no longer shown: the entry goes,
  // the file stays where it is and the archive does not get it. The test then deletes the file
  // itself.
  EXPECT_TRUE(QFile::exists(file));
  TImageScrollBox probe;
  EXPECT_FALSE(main->DB->LoadItemPicture(probe, 987001));
  QFile::remove(file);
}

TEST_F(ItemPanel, RefusedDownloadThroughTheTransferComponentLeavesTheQueue) {
  recItem item = Find([](const recItem &) { return true; });
  item.PictureId = 987003;
  // Nothing listens on port 1: the transfer is refused at once.
  DownloadPicturesFrom("http://127.0.0.1:1/");
  panel->ShowItem(item);
  panel->ShowPicture(true);
  EXPECT_TRUE(panel->DownloadQueue.empty());
  EXPECT_TRUE(panel->img->Empty());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(main->DB->DataFolder() + "987003.jpg")));
}

TEST_F(ItemPanel, DownloadedPictureIsStoredAndShownOnlyWhenItsTransferSucceedsWhole) {
  UseCatalogueCopy();
  TDB61 &db = *main->DB;
  LocalHttpServer server;
  const QByteArray picture = testsupport::JpegBytes(QSize(120, 90), true);
  server.Set("/987010.jpg", 200, picture);
  // The server announces the length of the half it sends, so the transfer itself ends well and
  // only the picture data can show that something is missing.
  server.Set("/987012.jpg", 200, picture.left(picture.size() / 2));  // cut, with its own length
  DownloadPicturesFrom(server.Base() + "/");
  recItem item = Find([](const recItem &) { return true; });
  const auto file = [&](std::int32_t id) {
    return QString::fromStdString(db.DataFolder() + std::to_string(id) + ".jpg");
  };
  TImageScrollBox probe;

  // Fetched, moved into the picture archive and shown.
  item.PictureId = 987010;
  panel->ShowItem(item);
  panel->ShowPicture(true);
  EXPECT_TRUE(panel->DownloadQueue.empty());
  EXPECT_EQ(panel->img->Picture().size(), QSize(120, 90));
  EXPECT_TRUE(db.LoadItemPicture(probe, 987010));
  EXPECT_FALSE(QFile::exists(file(987010)));
  panel->ShowPicture(true);
  EXPECT_EQ(server.Paths().count("/987010.jpg"), 1) << "kept, not fetched again";

  // A failed transfer (404) stores nothing and leaves a file of that name alone.
  item.PictureId = 987011;
  {
    // A whole picture waits under the very name the download would use. If the panel stored the
    // file without regard to the 404, the archive would have it afterwards.
    QFile f(file(987011));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(picture);
  }
  panel->ShowItem(item);
  panel->ShowPicture(true);
  EXPECT_TRUE(panel->DownloadQueue.empty());
  EXPECT_FALSE(db.LoadItemPicture(probe, 987011));
  EXPECT_TRUE(QFile::exists(file(987011)));
  QFile::remove(file(987011));

  // A cut picture is dropped and asked for again at the next showing.
  item.PictureId = 987012;
  panel->ShowItem(item);
  panel->ShowPicture(true);
  EXPECT_FALSE(db.LoadItemPicture(probe, 987012));
  EXPECT_FALSE(QFile::exists(file(987012)));
  server.Set("/987012.jpg", 200, picture);
  // The second request shows that the failed attempt is not remembered against the picture: once
  // the server has it whole, the same call fetches and stores it.
  panel->ShowPicture(true);
  EXPECT_EQ(server.Paths().count("/987012.jpg"), 2);
  EXPECT_TRUE(db.LoadItemPicture(probe, 987012));
}

// Moving down a list while a picture is on its way queues the pictures of the
// rows passed; only the one of the row the user stopped at is fetched next.
TEST_F(ItemPanel, PicturesOfRowsPassedDuringADownloadAreNotFetched) {
  UseCatalogueCopy();
  TDB61 &db = *main->DB;
  LocalHttpServer server;
  const QByteArray picture = testsupport::JpegBytes(QSize(64, 48), true);
  for (const char *path : {"/987030.jpg", "/987031.jpg", "/987032.jpg", "/987033.jpg"})
    server.Set(path, 200, picture);
  DownloadPicturesFrom(server.Base() + "/");
  recItem item = Find([](const recItem &) { return true; });
  // Calls ShowPicture directly instead of waiting for the panel's timer, so each row asks for its
  // picture at once.
  const auto show = [&](std::int32_t pictureId) {
    item.PictureId = pictureId;
    panel->ShowItem(item);
    panel->ShowPicture(true);
  };
  // Rows 31 and 32 are passed, 33 stays shown, while 30's picture is served.
  server.OnRequest = [&](const LocalHttpServer::Request &request) {
    // The handler runs for every request, also for the one for 987033 that follows. Without this
    // test it would show the three rows again during that request.
    if (request.path != "/987030.jpg") return;
    show(987031);
    show(987032);
    show(987033);
  };

  show(987030);
  EXPECT_EQ(server.Paths(), (QList<QByteArray>{"/987030.jpg", "/987033.jpg"}));
  EXPECT_TRUE(panel->DownloadQueue.empty());
  EXPECT_EQ(panel->img->Picture().size(), QSize(64, 48));
  TImageScrollBox probe;
  EXPECT_TRUE(db.LoadItemPicture(probe, 987033));
  for (std::int32_t passed : {987031, 987032})
    EXPECT_FALSE(QFile::exists(QString::fromStdString(db.DataFolder() + std::to_string(passed) + ".jpg")));
}

// A transfer that stalls (a server that holds the answer, or sends a byte now
// and then) for an item the user has left no longer holds up the picture of
// the item shown now: it is stopped, and stores nothing.
TEST_F(ItemPanel, StalledDownloadOfALeftItemGivesWayToTheShownOne) {
  UseCatalogueCopy();
  TDB61 &db = *main->DB;
  StalledServer stalled;
  ASSERT_TRUE(stalled.Listen());
  LocalHttpServer server;
  server.Set("/987041.jpg", 200, testsupport::JpegBytes(QSize(64, 48), true));
  main->FormHome->ConnectionState = 0;
  TFormItem::StartDownloads = [](TFormItem &p) { p.RunDownloads(); };
  recItem item = Find([](const recItem &) { return true; });
  const auto show = [&](std::int32_t pictureId) {
    item.PictureId = pictureId;
    panel->ShowItem(item);
    panel->ShowPicture(true);
  };
  bool shownBeforeTheGuard = false;
  // Notes whether the stalled server's guard had fired when the second picture was asked for. If
  // it had, the request might owe its turn to the guard and not to the panel giving up the first
  // transfer.
  server.OnRequest = [&](const LocalHttpServer::Request &) { shownBeforeTheGuard = !stalled.GuardFired(); };
  // The user moves on while the first picture's server holds its answer.
  stalled.OnConnection([&] {
    // The address is put together when a picture is queued, so the base has to change before the
    // next showing. The first transfer keeps the stalled address.
    main->Parameter.PictureUrl.assign(server.Base() + "/");
    show(987041);
  });

  main->Parameter.PictureUrl.assign(stalled.Base());
  show(987040);
  // Unlike the tests above, this one waits with the event loop running, first for the request and
  // then for the queue to empty: a request that has arrived does not yet mean that the picture has
  // been received.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server.Paths().isEmpty(); }));
  EXPECT_EQ(server.Paths(), (QList<QByteArray>{"/987041.jpg"}));
  EXPECT_TRUE(shownBeforeTheGuard);
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->DownloadQueue.empty(); }));
  EXPECT_EQ(panel->img->Picture().size(), QSize(64, 48));
  TImageScrollBox probe;
  EXPECT_FALSE(db.LoadItemPicture(probe, 987040));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(db.DataFolder() + "987040.jpg")));
}

// The page limit may close an item page while its picture is on its way, its
// panel's timer and transfer still on the stack: the program goes on, and the
// transfer leaves no file.
TEST_F(ItemPanel, ItemPageClosedWhileItsPictureDownloads) {
  UseCatalogueCopy();
  TDB61 &db = *main->DB;
  LocalHttpServer server;
  server.Set("/987060.jpg", 200, testsupport::JpegBytes(QSize(64, 48), true));
  DownloadPicturesFrom(server.Base() + "/");
  recItem item =
      FindProduct([](const recItem &i) { return i.Category < 145100000 || i.Category > 145199999; });
  item.PictureId = 987060;
  // The page opened here has a panel of its own, apart from the fixture's. Its picture timer has
  // not run out yet, so nothing is fetched until the clock is moved.
  main->OpenItemPage(item);
  const QString caption = QString::fromStdString(main->ItemPageCaption(item));
  ASSERT_GE(main->FindTabByCaption(caption), 0);
  bool closed = false;
  server.OnRequest = [&](const LocalHttpServer::Request &) {
    main->ClosePageByCaption(caption);
    closed = true;
  };
  // The whole chain runs inside this call: the timer fires, the picture is asked for, and the
  // server's handler closes the page before the answer is sent. Control then returns through the
  // closed page's timer and transfer.
  clock->Advance(200);
  EXPECT_TRUE(closed);
  EXPECT_LT(main->FindTabByCaption(caption), 0);
  // Lets events that are still pending run before the folder and the archive are checked.
  QTest::qWait(0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(db.DataFolder() + "987060.jpg")));
  TImageScrollBox probe;
  EXPECT_FALSE(db.LoadItemPicture(probe, 987060));
}

// The screen never waits for the picture archive's rewrite: a download is
// shown at once, while another running copy still holds the archive.
TEST_F(ItemPanel, DownloadedPictureIsShownBeforeTheArchiveIsWritten) {
  UseCatalogueCopy();
  TDB61 &db = *main->DB;
  LocalHttpServer server;
  server.Set("/987020.jpg", 200, testsupport::JpegBytes(QSize(70, 50), true));
  DownloadPicturesFrom(server.Base() + "/");
  const std::string archive = db.DataFolder() + "images.zip";
  // Holds the archive's lock in the place of a second running copy. The writer's OnWait handler
  // lets go of it; without that, the wait at the end of the test would have nothing to release it.
  auto otherCopy = std::make_unique<TFileLock>(archive);
  bool waited = false;
  db.PictureWriter().OnWait = [&] {
    waited = true;
    otherCopy.reset();
  };
  // Opens the zip file afresh at each call and looks for the entry, so the answer is what is on
  // disk and not what the database object may hold in memory.
  const auto stored = [&] {
    TZipForge zip;
    zip.FileName = archive;
    zip.OpenArchive(TZipForge::kOpenRead);
    TZFArchiveItem entry;
    return zip.FindFirst("987020.jpg", entry);
  };

  recItem item = Find([](const recItem &) { return true; });
  item.PictureId = 987020;
  panel->ShowItem(item);
  panel->ShowPicture(true);
  EXPECT_EQ(panel->img->Picture().size(), QSize(70, 50));
  EXPECT_FALSE(waited);
  EXPECT_FALSE(stored());

  // Only here does the writer meet the lock: it calls OnWait, which frees the archive, and the
  // picture is written before this returns.
  db.WaitForPictures();
  EXPECT_TRUE(waited);
  EXPECT_TRUE(stored());
}

TEST_F(ItemPanel, SizerCollapsesAndRestoresTheHost) {
  ::SetWidth(host, 300);
  // The host starts at 300 so that there is a width to come back to. Collapsed it is exactly 24;
  // restored it need only reach 270, not the full 300.
  panel->imgSmallClick();
  EXPECT_EQ(host->width(), 24);
  panel->imgBigClick();
  EXPECT_GE(host->width(), 270);
}

}  // namespace
}  // namespace seektest
