// The item detail panel as a user meets it: long supply names over several
// lines, no stale picture, the "more" link's width after the sizer, and
// labels that are not cut in another face.
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "SampleWindowTest.h"
#include "UFormItem.h"
#include "UFormItemMore.h"
#include "UTools.h"

namespace {

// Each supply row (the white ones) is as tall as its name's lines, 18 pixels
// a line, with room for one more at most; the panel shows more than two.
void ExpectSupplyRowsFitTheirLines(const TAdvStringGrid *sg) {
  int supplies = 0;
  for (int r = 1; r < sg->RowCount(); ++r) {
    if (sg->Colors(0, r) != clWhite) continue;
    ++supplies;
    const int lines = sg->CellLayout(1, r).LineCount();
    EXPECT_GE(sg->RowHeight(r), std::max(lines, 1) * 18) << sg->Cells(1, r);
    EXPECT_LE(sg->RowHeight(r), std::max(lines + 1, 2) * 18) << sg->Cells(1, r);
  }
  EXPECT_GT(supplies, 2);
}

class DetailPanel : public testsupport::SampleWindowTest {
 protected:
  void SetUp() override {
    SampleWindowTest::SetUp();
    host = new TPanel(main->pnlMain);
    ::SetBounds(host, 0, 0, 260, 600);
    panel = CreateItemPanel(main, host);
    host->show();
  }
  bool HasPicture(const recItem &item) {
    TImageScrollBox probe;
    return main->DB->LoadItemPicture(probe, item.PictureId);
  }
  TPanel *host = nullptr;
  TFormItem *panel = nullptr;
};

TEST_F(DetailPanel, LongSupplyNameWrapsInsideItsRowAndEveryLineIsTheLink) {
  TDB61 &db = *main->DB;
  TAdvStringGrid *sg = panel->sg;
  // A supply row (white label) whose name takes more than one line.
  int row = -1;
  FindProduct([&](const recItem &i) {
    if (db.GetItemComSupplies(i).empty() && i.LinkedIds.empty()) return false;
    panel->ShowItem(i);
    for (int r = 1; r < sg->RowCount() && row < 0; ++r)
      if (sg->Colors(0, r) == clWhite && sg->CellLayout(1, r).LineCount() > 1) row = r;
    return row > 0;
  });
  ASSERT_GT(row, 0);
  ASSERT_TRUE(sg->CellWordWrap(1, row));
  sg->SetTopRow(row);
  const QRect cell = sg->CellRect(1, row);
  ASSERT_FALSE(cell.isEmpty());
  const cellhtml::Layout layout = sg->CellLayout(1, row);

  // The row is as tall as what is drawn in it, and nothing passes its width.
  EXPECT_GE(sg->RowHeight(row), static_cast<int>(layout.Size().height()));
  EXPECT_EQ(sg->RowHeight(row) % 18, 0);
  for (const cellhtml::PlacedRun &p : layout.Runs()) EXPECT_LE(p.rect.right(), cell.width());

  // The last line is painted, and a click on it opens the supply.
  const std::string href = sg->AnchorAt(cell.left() + 4, cell.top() + (cell.height() - 1) / 2);
  const cellhtml::PlacedRun &last = layout.Runs().back();
  const int top = cell.top() + std::max(0, (cell.height() - static_cast<int>(layout.Size().height())) / 2);
  const QPoint onLast(cell.left() + 2 + static_cast<int>(last.rect.center().x()),
                      top + static_cast<int>(last.rect.center().y()));
  EXPECT_FALSE(sg->AnchorAt(onLast.x(), onLast.y()).empty());
  const QImage image = sg->viewport()->grab().toImage();
  int drawn = 0;
  for (int y = top + static_cast<int>(last.rect.top()); y < top + static_cast<int>(last.rect.bottom()); ++y)
    for (int x = cell.left(); x < cell.right(); ++x)
      if (QColor(image.pixel(x, y)) != QColor(image.pixel(cell.right() - 1, cell.top() + 1))) ++drawn;
  EXPECT_GT(drawn, 0);
}

// A page builds its panel before it is shown: the supply rows are as tall as
// their names at the width column 1 has on the screen (they came out twice as
// tall, measured against the grid's width before its first show), and none
// cuts its last line once the rows bring the scroll bar.
TEST_F(DetailPanel, SupplyRowsOfAPageBuiltBeforeItIsShownFitTheirNames) {
  TDB61 &db = *main->DB;
  const recItem printer = FindProduct([&](const recItem &i) { return db.GetItemComSupplies(i).size() > 20; });
  main->OpenItemPage(printer);
  auto *page = dynamic_cast<TFormItemMore *>(CurrentPage());
  ASSERT_NE(page, nullptr);
  TAdvStringGrid *sg = page->FormItem->sg;
  ASSERT_GT(sg->ColWidth(1), 0);
  ExpectSupplyRowsFitTheirLines(sg);
  // What is laid out later keeps them so.
  sg->LayOutNow();
  for (int r = 1; r < sg->RowCount(); ++r) {
    if (sg->Colors(0, r) != clWhite) continue;
    EXPECT_GE(sg->RowHeight(r), sg->CellLayout(1, r).LineCount() * 18);
  }
}

// The user drags the page's splitter: narrowed, a supply's name takes more
// lines and its row grows with them (the ends of the names were cut off);
// widened again, the rows are as tall as before.
TEST_F(DetailPanel, SupplyRowsFollowThePanelsWidth) {
  TDB61 &db = *main->DB;
  TAdvStringGrid *sg = panel->sg;
  panel->ShowItem(FindProduct([&](const recItem &i) { return db.GetItemComSupplies(i).size() > 20; }));
  const auto rowHeights = [&] {
    std::vector<int> heights;
    for (int r = 1; r < sg->RowCount(); ++r) heights.push_back(sg->RowHeight(r));
    return heights;
  };
  const std::vector<int> designed = rowHeights();
  for (const int width : {190, 400, 260}) {
    SCOPED_TRACE(width);
    ::SetWidth(host, width);
    QTest::qWait(0);
    sg->LayOutNow();
    ExpectSupplyRowsFitTheirLines(sg);
  }
  EXPECT_EQ(rowHeights(), designed);
}

TEST_F(DetailPanel, NextItemWithoutPictureShowsNoPictureNorZoomLink) {
  const recItem pictured = FindProduct([&](const recItem &i) { return i.PictureId > 0 && HasPicture(i); });
  const recItem bare = FindProduct([&](const recItem &i) { return !HasPicture(i); });
  panel->ShowItem(pictured);
  panel->ShowPicture(false);
  ASSERT_FALSE(panel->img->Empty());
  ASSERT_TRUE(panel->lblZoom->isVisibleTo(panel));

  panel->ShowItem(bare);
  EXPECT_TRUE(panel->img->Empty());
  EXPECT_FALSE(panel->lblZoom->isVisibleTo(panel));
  clock->Advance(200);  // the picture timer finds nothing to show
  EXPECT_TRUE(panel->img->Empty());
  EXPECT_FALSE(panel->lblZoom->isVisibleTo(panel));
}

TEST_F(DetailPanel, MoreLinkGetsItsWholeWidthBackAfterCollapseAndExpand) {
  panel->ShowItem(FindProduct([](const recItem &i) { return i.Id > 0; }));
  TLabel *more = panel->lblMore;
  const QString caption = more->Caption();
  ASSERT_FALSE(caption.isEmpty());
  const int rightGap = panel->pnlImg->width() - more->geometry().right();

  panel->imgSmallClick();
  ASSERT_EQ(host->width(), 24);
  panel->imgBigClick();
  ASSERT_GT(host->width(), 24);
  EXPECT_EQ(panel->pnlImg->width() - more->geometry().right(), rightGap);
  EXPECT_GE(more->width(), QFontMetrics(more->font()).horizontalAdvance(caption));
}

// In a face wider than the design's (a machine whose stand-in for the grid's
// face is a fixed-pitch one) the label column takes the labels' width:
// "Pack quantity" showed as "Pack quantit". Where every label fits the design's
// width it keeps it, and it widens by a third at most, and only for a caption
// it then shows whole, so the values keep room.
TEST_F(DetailPanel, LabelsAreWholeInTheFaceTheGridIsDrawnIn) {
  TAdvStringGrid *sg = panel->sg;
  const QFont own = sg->font();
  QFont fixed = own;
  fixed.setFamily(QStringLiteral("monospace"));
  fixed.setStyleHint(QFont::Monospace);
  constexpr int kMost = 97 * 4 / 3;
  // The widest caption of the item shown up to kMost (headings, reseller names
  // and supplies' codes aside), whether those are whole, and whether one is longer.
  bool longer = false;
  auto widestLabel = [&](bool &whole) {
    int widest = 0;
    whole = true;
    longer = false;
    for (int r = 1; r < sg->RowCount(); ++r) {
      const bool heading = sg->Colors(0, r) == RGBColor(128, 128, 128);
      if (sg->Cells(0, r).empty() || heading || sg->Colors(0, r) == clWhite || sg->CellData(0, r) > 0) continue;
      const int w = sg->ContentWidth(0, r);
      longer = longer || w > kMost;
      if (w > kMost) continue;
      widest = std::max(widest, w);
      if (w > sg->ColWidth(0)) whole = false;
    }
    return widest;
  };
  bool whole = false;
  const recItem item = FindProduct([&](const recItem &i) {
    if (i.NZ1 <= 0) return false;
    panel->ShowItem(i);
    return widestLabel(whole) <= 97;
  });
  ASSERT_GT(item.Id, 0);
  EXPECT_EQ(sg->ColWidth(0), 97);

  struct Face {
    const char *name;
    QFont font;
    bool wider;
  };
  for (const Face &face : {Face{"fixed-pitch face", fixed, true}, Face{"own face again", own, false}}) {
    SCOPED_TRACE(face.name);
    sg->setFont(face.font);
    panel->ShowItem(item);
    const int widest = widestLabel(whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(widest > 97, face.wider) << widest;
    EXPECT_EQ(sg->ColWidth(0), std::clamp(widest, 97, kMost));
  }

  // A caption that the widest column would cut too ("Speed (pages per
  // minute)") takes no room from the values.
  int widest = 0;
  const recItem longLabel = FindProduct([&](const recItem &i) {
    panel->ShowItem(i);
    widest = widestLabel(whole);
    return widest < kMost && longer;
  });
  ASSERT_GT(longLabel.Id, 0);
  EXPECT_EQ(sg->ColWidth(0), std::max(97, widest));
  EXPECT_TRUE(whole);

  // A reseller's name is cut in any face rather than narrow the values.
  const recItem soldBy = FindProduct([&](const recItem &i) {
    panel->ShowItem(i);
    if (widestLabel(whole) > 97) return false;
    for (int r = 1; r < sg->RowCount(); ++r)
      if (sg->CellData(0, r) > 0 && sg->ContentWidth(0, r) > 97) return true;
    return false;
  });
  ASSERT_GT(soldBy.Id, 0);
  EXPECT_EQ(sg->ColWidth(0), 97);
}

// A heading ("Vimora Toner/Ink", "OEM Toner/Ink", "Group") runs across the
// row, so its whole text shows however narrow the label column is.
TEST_F(DetailPanel, HeadingsShowTheirWholeText) {
  TDB61 &db = *main->DB;
  TAdvStringGrid *sg = panel->sg;
  const recItem printer = FindProduct([&](const recItem &i) { return !db.GetItemComSupplies(i).empty(); });
  panel->ShowItem(printer);
  int headings = 0;
  for (int r = 1; r < sg->RowCount(); ++r) {
    if (sg->Colors(0, r) != RGBColor(128, 128, 128)) continue;
    ++headings;
    sg->SetTopRow(r);
    const QRect cell = sg->CellRect(0, r);
    EXPECT_GE(cell.width(), sg->ContentWidth(0, r)) << sg->Cells(0, r);
    EXPECT_GT(cell.width(), sg->ColWidth(0)) << sg->Cells(0, r);
    // Its label column and the rows' values stay where they were.
    EXPECT_EQ(sg->Cells(1, r), "");
  }
  EXPECT_GE(headings, 2);
  // The main colour's rows keep their two cells.
  sg->SetTopRow(1);
  EXPECT_EQ(sg->CellRect(0, 1).width(), sg->ColWidth(0));
}

// A supply's code is opened in an editor to be selected and copied; what is
// typed there by mistake no longer replaces the code the panel shows.
TEST_F(DetailPanel, SupplyCodeCanBeCopiedButNotChanged) {
  TDB61 &db = *main->DB;
  TAdvStringGrid *sg = panel->sg;
  host->window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host->window()));
  panel->ShowItem(FindProduct([&](const recItem &i) { return !db.GetItemComSupplies(i).empty(); }));
  int row = -1;
  for (int r = 1; r < sg->RowCount() && row < 0; ++r)
    if (sg->Colors(0, r) == clWhite && !sg->Cells(0, r).empty()) row = r;
  ASSERT_GT(row, 0);
  sg->SetTopRow(row);
  const std::string code = sg->Cells(0, row);
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "F2" : "double click");
    const QPoint at = sg->CellRect(0, row).center();
    if (byKey) {
      QTest::mouseClick(sg->viewport(), Qt::LeftButton, {}, at);
      QTest::keyClick(sg, Qt::Key_F2);
    } else {
      QTest::mouseDClick(sg->viewport(), Qt::LeftButton, {}, at);
    }
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : sg->viewport()->findChildren<QLineEdit *>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText().toStdString(), editor->text().toStdString());
    EXPECT_NE(editor->text().toStdString().find(StripTags(code).substr(0, 3)), std::string::npos);
    QTest::keyClicks(editor, "zzz");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(sg->Cells(0, row), code);
  }
}

}  // namespace
