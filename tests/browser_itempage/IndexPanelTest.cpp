// The category tree panel: parents and levels in both modes, shading and
// reporting of the chosen row, opening and closing nodes, depth fitting, and
// the range every host narrows its lists to.
#include <QTest>
#include <string>
#include <vector>

#include "AdvStringGrid.h"
#include "QuickTaps.h"
#include "SampleWindowTest.h"
#include "UFormIndex.h"
#include "UTools.h"
#include "platform/core/Classes.h"

namespace {

// High is the code with its trailing zeros turned into nines: 145210000 ends in four zeros, so it
// reaches 145219999, while 145101000 ends in three and reaches 145101999. For 2000000000 that
// would give 2999999999, more than an int32 holds, so High stops at 2147483647. Zero and negative
// codes cover just themselves.
TEST(CategoryRange, TrailingZerosOnly) {
  struct Case {
    std::int32_t code, low, high;
  };
  const std::vector<Case> cases = {
      {145100000, 145100000, 145199999}, {145200000, 145200000, 145299999},
      {145210000, 145210000, 145219999}, {145101000, 145101000, 145101999},  // inner zero stays
      {145144001, 145144001, 145144001}, {2000000000, 2000000000, 2147483647},
      {0, 0, 0},                         {-5, -5, -5},
  };
  for (const Case &c : cases) {
    const TCategoryRange range = CategoryRange(c.code);
    EXPECT_EQ(range.Low, c.low) << c.code;
    EXPECT_EQ(range.High, c.high) << c.code;
  }
  const TCategoryRange inner = CategoryRange(145101000);
  EXPECT_TRUE(inner.ContainsText("145101500"));
  EXPECT_FALSE(inner.ContainsText("145110000"));  // a neighbouring subtree
  EXPECT_FALSE(inner.ContainsText(""));
  // Text that is not wholly a number counts as outside the range instead of raising an error.
  EXPECT_FALSE(inner.ContainsText("1451015x0"));
}

class IndexPanel : public testsupport::SampleWindowTest {
 protected:
  void SetUp() override {
    // The base class is set up first and torn down last, so the host and its panel live entirely
    // while the main window exists.
    SampleWindowTest::SetUp();
    host = new TForm();
    host->SetClientSize(200, 600);
    host->Show();
    // The callback collects the codes in the order they arrive, which lets the tests check both
    // how often and in what order the panel reports.
    tree = CreateIndexPanel(host, host, false, [this](std::int32_t code) { reported.push_back(code); });
  }
  void TearDown() override {
    delete host;
    SampleWindowTest::TearDown();
  }
  void Fill(bool flat, std::vector<std::string> codes) {
    // The mode has to be set before Fill, because Fill picks the parents to add by it.
    tree->FlatMode = flat;
    list.Clear();
    for (const std::string &c : codes) list.Add(c);
    tree->Fill(list);
  }
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> out;
    for (int r = 0; r < tree->sg->RowCount(); ++r) out.push_back(tree->sg->Cells(col, r));
    return out;
  }
  // The caption column follows from the level held in column 1: level 4 is shown in column 2,
  // level 5 in column 3. The row must have a level, as stoi throws on a blank cell.
  int CaptionCol(int row) const { return std::stoi(tree->sg->Cells(1, row)) - 2; }
  void Click(int row) {
    const QRect rect = tree->sg->CellRect(TFormIndex::kColumns - 1, row);
    // A hidden row has no rectangle to click. The assertion leaves just this helper, so the
    // calling test goes on after the failure.
    ASSERT_FALSE(rect.isEmpty()) << row;
    QTest::mouseClick(tree->sg->viewport(), Qt::LeftButton, {}, rect.center());
  }

  TForm *host = nullptr;
  TFormIndex *tree = nullptr;
  // Fill adds the missing parents to this list, so it has to be cleared before it is used for
  // another case.
  TStringList list;
  std::vector<std::int32_t> reported;
};

// In tree mode 145141000 brings in 145140000 and 145100000 and sits at level 6. In flat mode it
// brings in just 145100000 and sits at level 5. An empty list still leaves one blank row, since
// the grid does not drop to zero rows.
TEST_F(IndexPanel, FillAddsParentsByMode) {
  struct Case {
    bool flat;
    std::vector<std::string> codes;
    std::vector<std::string> rows;
    std::vector<std::string> levels;
  };
  const std::vector<Case> cases = {
      {false, {"145230000", "145210000"}, {"145200000", "145210000", "145230000"}, {"4", "5", "5"}},
      {false, {"145141000"}, {"145100000", "145140000", "145141000"}, {"4", "5", "6"}},
      {true, {"145141000"}, {"145100000", "145141000"}, {"4", "5"}},
      {true, {"145144000", "145210000"}, {"145100000", "145144000", "145200000", "145210000"}, {"4", "5", "4", "5"}},
      {false, {}, {""}, {""}},
  };
  for (const Case &c : cases) {
    Fill(c.flat, c.codes);
    EXPECT_EQ(Column(0), c.rows) << c.flat << " " << c.codes.size();
    EXPECT_EQ(Column(1), c.levels);
    // The host's list now holds the parents too, sorted.
    if (!c.codes.empty()) {
      EXPECT_EQ(list.Items(), c.rows);
    }
  }
  EXPECT_TRUE(reported.empty());  // never from inside Fill
}

TEST_F(IndexPanel, RowsShowCaptionsIndentedWithButtonsOnNodes) {
  Fill(false, {"145210000", "145230000"});
  TAdvStringGrid *sg = tree->sg;
  const std::uint32_t main = FormMain->Parameter.MainColor;
  const std::string parentCaption = FormMain->DB->GetText(145200000);
  // Without this check two empty captions would compare equal and prove nothing.
  ASSERT_FALSE(parentCaption.empty());
  EXPECT_EQ(sg->Cells(2, 0), parentCaption);
  EXPECT_TRUE(sg->HasButton(2, 0));
  EXPECT_EQ(sg->FontStyles(2, 0) & TAdvStringGrid::StyleBold, TAdvStringGrid::StyleBold);
  EXPECT_EQ(sg->RowColor(0), main);
  for (int row : {1, 2}) {
    EXPECT_EQ(sg->Cells(3, row), "  " + FormMain->DB->GetText(std::stoi(sg->Cells(0, row))));
    EXPECT_FALSE(sg->HasButton(3, row));
    EXPECT_EQ(sg->RowColor(row), LightenColor(main, 88));
  }
  EXPECT_EQ(sg->ColWidth(0), 0);
  EXPECT_EQ(sg->ColWidth(1), 0);
  // Starts as true so that the handler itself has to refuse the edit.
  bool canEdit = true;
  tree->sgCanEditCell(0, 2, canEdit);
  EXPECT_FALSE(canEdit);

  // Flat mode: level 4 in the main colour, the rest one shade.
  Fill(true, {"145141000"});
  EXPECT_EQ(sg->RowColor(0), main);
  EXPECT_EQ(sg->RowColor(1), LightenColor(main, 75));
}

TEST_F(IndexPanel, ChoosingARowShadesAndReportsItOnce) {
  Fill(false, {"145210000", "145230000"});
  TAdvStringGrid *sg = tree->sg;
  // Row 1 is 145210000, because the added parent 145200000 takes row 0.
  Click(1);
  EXPECT_EQ(reported, std::vector<std::int32_t>({145210000}));
  EXPECT_EQ(sg->RowColor(1), sg->SelectionColor());
  Click(1);  // a repeat does nothing
  EXPECT_EQ(reported.size(), 1u);
  Click(2);  // the last row
  EXPECT_EQ(reported, std::vector<std::int32_t>({145210000, 145230000}));
  EXPECT_EQ(sg->RowColor(1), LightenColor(FormMain->Parameter.MainColor, 88));

  // SelectFirst reports before it returns, and leaves row 0 looking unselected.
  reported.clear();
  tree->SelectFirst();
  EXPECT_EQ(reported, std::vector<std::int32_t>({145200000}));
  EXPECT_EQ(sg->RowColor(0), FormMain->Parameter.MainColor);
  EXPECT_EQ(sg->RowColor(2), LightenColor(FormMain->Parameter.MainColor, 88));
  // SelectFirst already chose row 0, even though its colour does not show it, so this click is a
  // repeat and reports nothing.
  Click(0);
  EXPECT_EQ(reported.size(), 1u);
  // Forgetting the choice takes the shading off and lets the row be chosen again.
  Click(1);
  tree->ClearSelection();
  // With no row remembered, the next click on row 1 is a new choice, which is why 145210000 is
  // reported twice in a row below.
  EXPECT_EQ(tree->SelectedRow, -1);
  EXPECT_EQ(sg->RowColor(1), LightenColor(FormMain->Parameter.MainColor, 88));
  Click(1);
  EXPECT_EQ(reported, std::vector<std::int32_t>({145200000, 145210000, 145210000}));
}

TEST_F(IndexPanel, NodesOpenOneLevelAtATimeAndDepthFits) {
  Fill(false, {"145141000", "145142000", "145150000"});
  // 145100000, 145140000, 145141000, 145142000, 145150000
  TAdvStringGrid *sg = tree->sg;
  ASSERT_EQ(sg->RowCount(), 5);
  ASSERT_TRUE(sg->HasButton(CaptionCol(0), 0));
  ASSERT_TRUE(sg->HasButton(CaptionCol(1), 1));
  tree->sgButtonClick(CaptionCol(0), 0);  // close the root
  // Closing hides the grandchildren as well as the children, by setting the row height to 0.
  for (int r = 1; r < 5; ++r) EXPECT_EQ(sg->RowHeight(r), 0) << r;
  tree->sgButtonClick(CaptionCol(0), 0);  // open: children only
  EXPECT_EQ(sg->RowHeight(1), TFormIndex::kRowHeight);
  // 145141000 is a grandchild of the root and stays hidden until its own parent 145140000 is
  // opened.
  EXPECT_EQ(sg->RowHeight(2), 0);
  EXPECT_EQ(sg->RowHeight(4), TFormIndex::kRowHeight);
  EXPECT_TRUE(reported.empty());  // a button is no choice

  // In flat mode a node opens all of its rows at once.
  Fill(true, {"145141000", "145142000"});
  // Closed first, so that the heights checked below come from the opening and not from Fill.
  tree->ExpandRow(0, false);
  tree->ExpandRow(0, true);
  EXPECT_EQ(sg->RowHeight(1), TFormIndex::kRowHeight);
  EXPECT_EQ(sg->RowHeight(2), TFormIndex::kRowHeight);

  // Depth fitting hides the deepest levels, never 4 and 5.
  tree->FlatMode = false;
  list.Clear();
  for (const char *c : {"145141100", "145141200", "145142100", "145143000", "145210000"}) list.Add(c);
  tree->Fill(list);
  // Room for four rows: levels 4 and 5 here are 145100000, 145140000, 145200000 and 145210000, so
  // hiding the deeper rows makes the rest fit exactly.
  host->SetClientSize(200, 4 * TFormIndex::kRowHeight);
  tree->FitDepth();
  for (int r = 0; r < sg->RowCount(); ++r)
    EXPECT_EQ(sg->RowHeight(r) > 0, std::stoi(sg->Cells(1, r)) <= 5) << sg->Cells(0, r);
}


// Every arrow key chose the row it reached: the brand and reseller pages then
// gave the keys to their product list and the finder went on to its item
// page, so no row below the next could be reached from the keyboard. The
// keys move, Enter chooses, and a click still chooses the row they reached.
TEST_F(IndexPanel, KeysMoveThroughTheRowsAndEnterChoosesTheRowReached) {
  Fill(false, {"145210000", "145220000", "145230000"});
  // 145200000, 145210000, 145220000, 145230000
  TAdvStringGrid *sg = tree->sg;
  ASSERT_EQ(sg->RowCount(), 4);
  sg->setFocus();
  struct Step {
    Qt::Key key;
    int row;  // where the keys are then
    std::vector<std::int32_t> reported;
  };
  const std::vector<Step> steps = {
      {Qt::Key_Down, 1, {}},
      {Qt::Key_Down, 2, {}},
      {Qt::Key_Return, 2, {145220000}},
      {Qt::Key_Up, 1, {145220000}},
      {Qt::Key_End, 3, {145220000}},
      {Qt::Key_Home, 0, {145220000}},
      {Qt::Key_PageDown, 3, {145220000}},
      {Qt::Key_Enter, 3, {145220000, 145230000}},
      {Qt::Key_Return, 3, {145220000, 145230000}},  // the chosen row again: nothing
      {Qt::Key_Up, 2, {145220000, 145230000}},
  };
  for (const Step &step : steps) {
    QTest::keyClick(sg, step.key);
    SCOPED_TRACE(step.key);
    EXPECT_EQ(sg->Row(), step.row);
    EXPECT_EQ(reported, step.reported);
  }
  EXPECT_EQ(tree->SelectedRow, 3);
  EXPECT_EQ(sg->RowColor(3), sg->SelectionColor());
  EXPECT_NE(sg->RowColor(2), sg->SelectionColor());
  Click(2);  // the row the keys reached
  EXPECT_EQ(reported, std::vector<std::int32_t>({145220000, 145230000, 145220000}));
  QTest::keyClick(sg, Qt::Key_Down);
  Click(2);  // the chosen row: nothing, as for a click on it
  EXPECT_EQ(reported.size(), 3u);
  Click(1);
  EXPECT_EQ(reported.back(), 145210000);
}

// Each of two quick taps on a node's button counts: the second, which comes
// as a double click, closed nothing, so a node opened by mistake stayed open.
TEST_F(IndexPanel, TwoQuickTapsOnANodeButtonOpenAndCloseIt) {
  Fill(false, {"145141000", "145142000"});
  // 145100000, 145140000, 145141000, 145142000
  TAdvStringGrid *sg = tree->sg;
  ASSERT_EQ(sg->RowCount(), 4);
  tree->ExpandRow(1, false);
  ASSERT_EQ(sg->RowHeight(2), 0);
  const QRect cell = sg->CellRect(CaptionCol(1), 1);
  const QPoint button(cell.left() + 2 + 4, cell.center().y());
  struct Case {
    int taps;
    bool open;
  } cases[] = {{1, true}, {2, false}, {3, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.taps);
    tree->ExpandRow(1, false);
    testsupport::QuickTaps(sg->viewport(), c.taps, 50, button);
    EXPECT_EQ(sg->RowHeight(2) > 0, c.open);
    EXPECT_EQ(sg->RowHeight(3) > 0, c.open);
  }
  EXPECT_TRUE(reported.empty());  // a button is no choice
}

}  // namespace
