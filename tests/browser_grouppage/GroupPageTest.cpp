// The group page: which relations make members, the two lists and their
// headers, the member limit, the detail panel's member, timer and wheel.
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "PageFixture.h"
#include "ScrollBoxLists.h"
#include "Tabs.h"
#include "TestFaces.h"
#include "UFormGroup.h"
#include "UFormItem.h"
#include "UFormItemMore.h"

namespace grouppagetest {
namespace {

// Opens group pages in a main window and reads back what their widgets hold. The tests put groups,
// products and relations into the loaded catalogue, or pick a group already there, then open the
// page and compare cells, panels and the detail form with what the relations should give. Data and
// settings are in place before the page opens, because the lists are read straight afterwards.
// Timer and focus behaviour runs on a clock the tests step by hand, with processEvents letting Qt
// finish layout and focus changes in between.
constexpr std::int32_t kCanon = 20000264, kEpson = 20000593, kBrandt = 20000229;

// Reads column 0 below the fixed header rows. Rows with an empty id, such as the notice row of a
// full list, are skipped, since std::stoi throws on an empty string. The set drops order and
// duplicates, so tests that care about order read the cells themselves.
std::set<std::int32_t> IdsOf(const TAdvStringGrid *grid) {
  std::set<std::int32_t> ids;
  for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
    if (!grid->Cells(0, r).empty()) ids.insert(std::stoi(grid->Cells(0, r)));
  return ids;
}

class GroupPage : public PageTest {
 protected:
  // Hands back null when the current page is not a group page. An ASSERT cannot stand in a
  // function that returns a value, so this one records the failure and goes on; callers assert on
  // the pointer before using it.
  TFormGroup *Open(const recItem &group) {
    main->OpenGroupPage(group);
    auto *page = dynamic_cast<TFormGroup *>(CurrentPage());
    EXPECT_NE(page, nullptr);
    return page;
  }
  TFormGroup *OpenId(std::int32_t id) { return Open(main->DB->Items.GetRecord(id)); }

  // The kind goes into Category; together with the relation's type and subtype it decides what
  // counts as a member. Callers take the Id from the returned record.
  recItem Group(std::int32_t kind, const std::string &name) {
    recItem g;
    g.Id = NextId();
    g.Type = 1;
    g.Category = kind;
    g.LongText = name;
    return AddItem(g);
  }
  // The name travels beside the record, not in it, unlike a group's, which is in LongText. The
  // brand matters to the order of the list, as the sort key starts with the brand's name.
  recItem Product(std::int32_t brand, const std::string &sku, const std::string &name = "") {
    recItem p;
    p.Id = NextId();
    p.Type = 2;
    p.BrandId = brand;
    p.Category = 145221000;
    p.SKU = sku;
    return AddItem(p, name);
  }
  // Makes the same record as Group(2006, name), but is meant as a member: related to another group
  // it is listed in sgGroup, not in sgItem.
  recItem SubGroup(const std::string &name) {
    recItem g;
    g.Id = NextId();
    g.Type = 1;
    g.Category = 2006;
    g.LongText = name;
    return AddItem(g);
  }
};

// Gives each type and subtype pair a product of its own, so the ids listed tell exactly which
// pairs were accepted: 6 with 3, 4, 5 or 8 for kind 2006, 7 with 1 for kind 2007, and none of
// those tried for kind 2002.
TEST_F(GroupPage, MembershipByKindTypeAndSubtype) {
  struct Relation {
    std::uint8_t type, subtype;
    bool member;
  };
  struct Case {
    std::int32_t kind;
    std::vector<Relation> relations;
  } cases[] = {
      {2006,
       {{6, 3, true},
        {6, 4, true},
        {6, 5, true},
        {6, 8, true},
        {6, 1, false},
        {6, 2, false},
        {2, 3, false},
        {7, 1, false}}},
      {2007, {{7, 1, true}, {6, 1, false}, {7, 2, false}, {6, 8, false}}},
      {2002, {{3, 1, false}, {6, 3, false}, {7, 1, false}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    const recItem g = Group(c.kind, "Test group " + std::to_string(c.kind));
    std::set<std::int32_t> expected;
    for (const Relation &rel : c.relations) {
      // to_string promotes the uint8_t values to int, so type 6 with subtype 3 gives "T-63" and
      // not two control characters.
      const recItem p = Product(kCanon, "T-" + std::to_string(rel.type) + std::to_string(rel.subtype));
      AddRelation(p.Id, g.Id, rel.type, rel.subtype);
      if (rel.member) expected.insert(p.Id);
    }
    // A relation pointing elsewhere never counts.
    AddRelation(Product(kCanon, "OTHER").Id, g.Id + 1000, c.relations[0].type, c.relations[0].subtype);

    TFormGroup *page = Open(g);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(IdsOf(page->sgItem), expected);
    EXPECT_EQ(page->sgItem->Tag(), static_cast<int>(expected.size()));
    // isVisibleTo asks whether the panel would show along with its page, so the answer does not
    // depend on the main window being on screen.
    EXPECT_EQ(page->pnlItems->isVisibleTo(page), !expected.empty());
    EXPECT_FALSE(page->pnlGroup->isVisibleTo(page));
  }
}

TEST_F(GroupPage, TitleLabelsAndHeaders) {
  TDB61 &db = *main->DB;
  const recItem hub = db.Items.GetRecord(5000006);
  // The title expected below starts with "Engine group", the wording for kind 2006, so a different
  // kind in the catalogue should stop the test here.
  ASSERT_EQ(hub.Category, 2006);
  TFormGroup *page = Open(hub);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->lblTitle->Caption(), AnsiToQString("Engine group " + hub.LongText));
  EXPECT_EQ(page->Caption(), AnsiToQString(hub.LongText));
  EXPECT_EQ(main->tabSet->TabCaption(main->tabSet->TabIndex()), AnsiToQString(hub.LongText));
  EXPECT_EQ(page->lblItems->Caption(), AnsiToQString("Items of " + hub.LongText));
  EXPECT_EQ(page->lblGroup->Caption(), "Related groups");

  // Eight columns, the last headed by a single space: it holds the sort key and is hidden, as is
  // the ID column.
  const std::vector<std::string> itemHeader = {
      "ID", "Article no.", db.GetText(99900127), "OEM", "Code", db.GetText(99900104), "EAN", " "};
  EXPECT_EQ(page->sgItem->RowTexts(0), itemHeader);
  // Brandt's two printers are members (6/8); the drum (6/2) and the kit (6/1) are not.
  const std::set<std::int32_t> ids = IdsOf(page->sgItem);
  EXPECT_TRUE(ids.count(10000024));
  EXPECT_TRUE(ids.count(10000025));
  EXPECT_FALSE(ids.count(10000027));
  EXPECT_FALSE(ids.count(10000067));

  // A row: brand link, SKU, Code, item link with its name line, EAN, sort key.
  int row = -1;
  for (int r = 1; r < page->sgItem->RowCount(); ++r)
    if (page->sgItem->Cells(0, r) == "10000024") row = r;
  // The row stays -1 when the printer is not listed; stopping here keeps the cell reads below off
  // a row that does not exist.
  ASSERT_GT(row, 0);
  const recItem printer = db.Items.GetRecord(10000024);
  const std::string name = db.GetItemName(printer);
  EXPECT_EQ(page->sgItem->Cells(1, row), "");
  EXPECT_EQ(page->sgItem->Cells(2, row), "<a href=\"20000229\">Brandt</a>");
  EXPECT_EQ(page->sgItem->Cells(3, row), printer.SKU);
  EXPECT_EQ(page->sgItem->Cells(4, row), printer.Code);
  EXPECT_EQ(page->sgItem->Cells(5, row), "<a href=\"10000024\">" + name + "</a>");
  EXPECT_EQ(page->sgItem->Cells(6, row), db.GetItemEAN(printer));
  // Brand and name are joined without a separator, so sorting by this column orders the list by
  // brand first and by name within a brand.
  EXPECT_EQ(page->sgItem->Cells(7, row), "Brandt" + name);
  EXPECT_EQ(page->sgItem->ColWidth(0), 0);
  EXPECT_EQ(page->sgItem->ColWidth(7), 0);
}

// Each list starts below its heading in any face, as tall as its rows.
TEST_F(GroupPage, ListsStartBelowTheirHeadingsInAnyFace) {
  const recItem hub = main->DB->Items.GetRecord(5000006);
  // The window is given each face directly, besides the application font, so its own font has to
  // be kept and put back at the end.
  const QFont windowFont = main->font();
  for (const testsupport::TestFace &face : testsupport::TestFaces()) {
    SCOPED_TRACE(face.name);
    // Closes the page left by the previous face, so that the next one is opened and laid out with
    // the new font already set.
    main->ClosePageByCaption(AnsiToQString(hub.LongText));
    const testsupport::ScopedApplicationFont scoped(face.font);
    main->setFont(face.font);
    TFormGroup *page = Open(hub);
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the panels fitted again once laid out
    for (const auto &[heading, grid] :
         {std::pair{page->lblItems, page->sgItem}, std::pair{page->lblGroup, page->sgGroup}}) {
      // A list without rows has its panel hidden, and then there is no layout to measure.
      if (grid->parentWidget()->isHidden()) continue;
      SCOPED_TRACE(grid->objectName().toStdString());
      EXPECT_GE(heading->height(), heading->fontMetrics().height()) << "not cut at the foot";
      EXPECT_GT(grid->y(), heading->geometry().bottom());
      // The horizontal bar takes its height from the grid, so it is added when shown; the 5 is the
      // fixed extra the grid has beyond its rows.
      const int bar = grid->horizontalScrollBar()->isVisible() ? grid->HorizontalScrollBarHeight() : 0;
      EXPECT_EQ(grid->height(), SumOfRowHeights(grid) + 5 + bar) << "as tall as its rows";
    }
  }
  main->setFont(windowFont);
}

TEST_F(GroupPage, GroupMembersGoToTheRelatedGroupsList) {
  TDB61 &db = *main->DB;
  const recItem g = Group(2006, "Parent hub");
  const recItem a = SubGroup("Alpha hub"), b = SubGroup("Beta hub");
  const recItem p = Product(kCanon, "P-1");
  // Beta is related before Alpha, so finding Alpha in row 1 proves the sort and not the order of
  // insertion.
  AddRelation(b.Id, g.Id, 6, 5);
  AddRelation(a.Id, g.Id, 6, 3);
  AddRelation(p.Id, g.Id, 6, 8);
  TFormGroup *page = Open(g);
  ASSERT_NE(page, nullptr);

  const std::vector<std::string> groupHeader = {"ID", "Schema", " ", db.GetText(99900104)};
  EXPECT_EQ(page->sgGroup->RowTexts(0), groupHeader);
  // Tag counts the members, here 2, while RowCount includes the header and gives 3.
  ASSERT_EQ(page->sgGroup->Tag(), 2);
  ASSERT_EQ(page->sgGroup->RowCount(), 3);
  // Sorted by the link column; the relation's type and subtype by their names.
  EXPECT_EQ(page->sgGroup->Cells(0, 1), std::to_string(a.Id));
  EXPECT_EQ(page->sgGroup->Cells(1, 1), "Engine group");
  EXPECT_EQ(page->sgGroup->Cells(2, 1), "identical");
  EXPECT_EQ(page->sgGroup->Cells(3, 1), "<a href=\"" + std::to_string(a.Id) + "\">Alpha hub</a>");
  EXPECT_EQ(page->sgGroup->Cells(2, 2), "replaces");
  EXPECT_EQ(page->sgGroup->ColWidth(0), 0);
  EXPECT_TRUE(page->pnlGroup->isVisibleTo(page));
  // Its rows, the grid's top below the heading and 10 below.
  EXPECT_EQ(page->pnlGroup->height(), page->sgGroup->RowHeight(0) + page->sgGroup->RowHeight(1) +
                                          page->sgGroup->RowHeight(2) + page->sgGroup->y() + 10);
  EXPECT_EQ(IdsOf(page->sgItem), std::set<std::int32_t>{p.Id});

  // A click in the related groups does not change the detail panel.
  const std::int32_t shown = page->ShownItemId;
  EXPECT_EQ(shown, p.Id);
  page->sgGroup->SetRow(2);
  page->sgClick(page->sgGroup);
  EXPECT_EQ(page->ShownItemId, shown);

  // Its link opens the member group's page.
  bool autoHandle = true;
  // The row comes before the column here, the reverse of Cells: 1, 3 is the link read above as
  // Cells(3, 1).
  page->sgAnchorClick(page->sgGroup, 1, 3, std::to_string(a.Id), autoHandle);
  EXPECT_EQ(main->tabSet->TabCaption(main->tabSet->TabIndex()), "Alpha hub");
}

TEST_F(GroupPage, KindWithoutMembershipShowsOnlyTheTitle) {
  // Group 7000001 (kind 2002) has relations pointing at it, none of them counts.
  TFormGroup *page = OpenId(7000001);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->lblTitle->Caption(), "Group Office printers");
  EXPECT_FALSE(page->pnlGroup->isVisibleTo(page));
  EXPECT_FALSE(page->pnlItems->isVisibleTo(page));
  EXPECT_EQ(page->sgItem->Tag(), 0);
  EXPECT_EQ(page->ShownItemId, 0);
  // The detail form exists even when there is no member to show; it then holds an item with Id 0.
  ASSERT_NE(page->FormItem, nullptr);
  EXPECT_EQ(page->FormItem->Item.Id, 0);
  clock->Advance(100);
  EXPECT_FALSE(page->tmrSetFirstFocus->Enabled());
}

TEST_F(GroupPage, SeriesListsItsPrinters) {
  TFormGroup *page = OpenId(6000001);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(IdsOf(page->sgItem).count(10000001));
  for (std::int32_t id : IdsOf(page->sgItem))
    EXPECT_EQ(main->DB->Items.GetRecord(id).Category / 100000, 1451);
}

TEST_F(GroupPage, FiveHundredMembersAndTheNotice) {
  const recItem g = Group(2006, "Big hub");
  // One member more than the list takes. The names run from M1000 down to M0500, and the zero
  // padding makes text order agree with number order.
  for (int i = 0; i < 501; ++i) {
    // Names descending, so that the sort has to move the rows.
    char name[16];
    std::snprintf(name, sizeof name, "M%04d", 1000 - i);
    AddRelation(Product(kCanon, "BIG", name).Id, g.Id, 6, 8);
  }
  std::vector<std::int32_t> groups;
  for (int i = 0; i < 520; ++i) {
    const recItem sub = SubGroup("Sub " + std::to_string(i));
    AddRelation(sub.Id, g.Id, 6, 3);
  }
  TFormGroup *page = Open(g);
  ASSERT_NE(page, nullptr);
  // Tag counts the 500 listed members and the notice row; the header comes on top of that in
  // RowCount, which makes 502.
  EXPECT_EQ(page->sgItem->Tag(), 501);
  ASSERT_EQ(page->sgItem->RowCount(), 1 + 501);
  // The related groups have no limit.
  EXPECT_EQ(page->sgGroup->Tag(), 520);
  EXPECT_EQ(page->sgGroup->RowCount(), 521);

  const int last = page->sgItem->RowCount() - 1;
  EXPECT_EQ(page->sgItem->Cells(5, last), "There are more than 500 records.");
  EXPECT_EQ(page->sgItem->Colors(5, last), TFormGroup::kNoticeColour);
  EXPECT_EQ(page->sgItem->Cells(0, last), "");
  // Compares neighbouring sort keys from the first member to the last one. The loop stops short of
  // the notice, which stays at the bottom whatever its key is.
  for (int r = 2; r < last; ++r) EXPECT_LE(page->sgItem->Cells(7, r - 1), page->sgItem->Cells(7, r));
  // The 501st member was left out: the first 500 in table order are listed.
  EXPECT_EQ(page->sgItem->Cells(7, 1), "CanonM0501");

  // The panel shows the first member in sort order; the notice row leaves it.
  const std::int32_t first = std::stoi(page->sgItem->Cells(0, 1));
  EXPECT_EQ(page->ShownItemId, first);
  // The notice row has no id, so there is no member to switch to and the panel keeps the one it
  // had.
  page->sgItem->SetRow(last);
  page->sgClick(page->sgItem);
  EXPECT_EQ(page->ShownItemId, first);
  page->sgItem->SetRow(3);
  page->sgClick(page->sgItem);
  EXPECT_EQ(page->ShownItemId, std::stoi(page->sgItem->Cells(0, 3)));
}

TEST_F(GroupPage, FirstMemberInSortOrderIsShown) {
  const recItem g = Group(2007, "Test series");
  // Brand and name order disagree on purpose: by name alone the Alpha item would lead, but its
  // brand puts it last. The order of adding differs from the expected one too.
  const recItem canon = Product(kCanon, "C-1", "Zeta");
  const recItem epson = Product(kEpson, "E-1", "Alpha");
  const recItem brandt = Product(kBrandt, "B-1", "Omega");
  for (const recItem &p : {canon, epson, brandt}) AddRelation(p.Id, g.Id, 7, 1);
  TFormGroup *page = Open(g);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->sgItem->Cells(0, 1), std::to_string(brandt.Id));
  EXPECT_EQ(page->sgItem->Cells(0, 2), std::to_string(canon.Id));
  EXPECT_EQ(page->sgItem->Cells(0, 3), std::to_string(epson.Id));
  EXPECT_EQ(page->ShownItemId, brandt.Id);
  EXPECT_EQ(page->sgItem->Selection().Top, 1);
  ASSERT_NE(page->FormItem, nullptr);
  EXPECT_EQ(page->FormItem->parentWidget(), page->pnlItem);
  EXPECT_EQ(page->FormItem->Item.Id, brandt.Id);

  // A mouse click on another row shows that member.
  page->resize(900, 600);
  // Column 5 of row 3, the last of the three members. The click goes through the viewport as a
  // real mouse event, so it also covers the way from the grid to the handler, which the direct
  // sgClick calls skip.
  const QRect cell = page->sgItem->CellRect(5, 3);
  ASSERT_TRUE(cell.isValid());
  QTest::mouseClick(page->sgItem->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 2, cell.center().y()));
  EXPECT_EQ(page->ShownItemId, epson.Id);
  EXPECT_EQ(page->FormItem->Item.Id, epson.Id);
}

// Column 1 has a width when the reseller is not 65535 and the switch is not 1; reseller 2 with -1
// shows that a negative switch does not hide it.
TEST_F(GroupPage, ArticleColumnByResellerAndSwitch) {
  struct Case {
    std::uint16_t reseller;
    std::int32_t articleSwitch;
    bool shown;
  } cases[] = {{65535, 0, false}, {65535, 1, false}, {1, 0, true}, {1, 1, false}, {2, -1, true}};
  TDB61 &db = *main->DB;
  const recItem hub = db.Items.GetRecord(5000006);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.reseller) + "/" + std::to_string(c.articleSwitch));
    // Both settings are changed before the old page is closed and the group opened again, so the
    // new page is built from them.
    main->Reseller = c.reseller;
    main->Parameter.ArticleColumn = c.articleSwitch;
    main->ClosePageByCaption(hub.LongText);
    TFormGroup *page = Open(hub);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->sgItem->ColWidth(1) > 0, c.shown);
  }
}

// A list wider than the page got a scroll bar of its own over its last row:
// a group of one member showed only the header and the top of that row.
TEST_F(GroupPage, EveryRowShowsAboveTheListsScrollBar) {
  const recItem g = Group(2006, "Narrow hub");
  const recItem wide = SubGroup("A member group whose name is long enough to be wider than a narrow page is");
  AddRelation(wide.Id, g.Id, 6, 3);
  AddRelation(Product(kCanon, "N-1", "A member whose name line is long enough to be wider than the page").Id, g.Id, 6, 8);
  TFormGroup *page = nullptr;
  // Measures both lists after layout has settled. An ASSERT in here leaves the lambda and not the
  // test, so the later window sizes are still checked.
  const auto check = [&](const char *when) {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    for (TAdvStringGrid *grid : {page->sgGroup, page->sgItem}) {
      SCOPED_TRACE(std::string(when) + " " + grid->objectName().toStdString());
      ASSERT_FALSE(grid->parentWidget()->isHidden());
      long columns = 0;
      for (int c = 0; c < grid->ColCount(); ++c) columns += grid->ColWidth(c);
      const bool bar = grid->horizontalScrollBar()->isVisible();
      // The bar has to show exactly when the columns are wider than the viewport: neither missing
      // nor there without need.
      EXPECT_EQ(bar, columns > grid->viewport()->width());
      EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
      // The viewport excludes the scroll bar, so its height, unlike the grid's, reveals a bar
      // lying over the last row.
      EXPECT_GE(grid->viewport()->height(), SumOfRowHeights(grid)) << "every row in sight";
    }
  };
  main->resize(800, 600);
  main->show();
  page = Open(g);
  ASSERT_NE(page, nullptr);
  check("opened narrow");
  // Makes sure the narrow window really brings up the bar; without it the checks for that size
  // would pass with nothing to prove.
  EXPECT_TRUE(page->sgItem->horizontalScrollBar()->isVisible());
  main->resize(1920, 1080);
  check("window widened");
  main->resize(800, 600);
  check("window narrowed again");
}

TEST_F(GroupPage, FocusTimerAndWheel) {
  const recItem g = Group(2006, "Wheel hub");
  // Sixty rows make the page taller than the window, which gives the scroll box something to
  // scroll.
  for (int i = 0; i < 60; ++i) AddRelation(Product(kCanon, "W-" + std::to_string(i)).Id, g.Id, 6, 8);
  main->resize(1000, 700);
  main->show();
  TFormGroup *page = Open(g);
  ASSERT_NE(page, nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->tmrSetFirstFocus->Enabled());
  // Moves off the first row, so that the timer's return to row 1 can be seen at the end.
  page->sgItem->SetRow(5);

  QScrollBar *bar = page->sb->verticalScrollBar();
  // Each wheel step moves the box by 30. Two steps down need a range beyond 60, or the bar would
  // stop at its end and the values below would mean nothing.
  ASSERT_GT(bar->maximum(), 60);
  bool handled = false;
  page->sbMouseWheelDown(handled);
  EXPECT_TRUE(handled);
  page->sbMouseWheelDown(handled);
  EXPECT_EQ(bar->value(), 60);
  page->sbMouseWheelUp(handled);
  EXPECT_EQ(bar->value(), 30);

  // A wheel turn over a grid moves the scroll box, not the grid.
  bool gridHandled = false;
  page->sgItem->OnMouseWheelDown(page->sgItem, {}, QPoint(5, 5), gridHandled);
  EXPECT_TRUE(gridHandled);
  EXPECT_EQ(bar->value(), 60);
  // A wheel turn over the scroll box itself.
  QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(page->sb->viewport(), &up);
  EXPECT_EQ(bar->value(), 30);

  // The timer is still running at 99 ms and fires at 100. It puts the grid on its first member and
  // the scroll box back at the top.
  clock->Advance(99);
  EXPECT_TRUE(page->tmrSetFirstFocus->Enabled());
  clock->Advance(1);
  EXPECT_FALSE(page->tmrSetFirstFocus->Enabled());
  EXPECT_EQ(page->sgItem->Row(), 1);
  EXPECT_EQ(bar->value(), 0);
}

// The first focus waits 100 ms; a click or keys given meanwhile outside the
// page win. The list took the keys from the search field the user had clicked
// into, and the rest of the search went into the list.
TEST_F(GroupPage, FirstFocusLeavesTheKeysWhereTheUserWentMeanwhile) {
  const recItem g = Group(2007, "Focus series");
  for (const char *sku : {"F-1", "F-2", "F-3"}) AddRelation(Product(kCanon, sku).Id, g.Id, 7, 1);
  main->resize(1000, 700);
  main->show();
  // QApplication::focusWidget answers for the active window, so the window has to be active for
  // the focus checks below.
  QApplication::setActiveWindow(main);
  const auto openFromAList = [&] {
    // As a link in a list opens it: the keys were in that list.
    main->OpenItemPage(main->DB->Items.GetRecord(10000025));
    auto *itemPage = dynamic_cast<TFormItemMore *>(CurrentPage());
    ASSERT_NE(itemPage, nullptr);
    QCoreApplication::processEvents();
    // The item page gets its first 100 ms before sgFit takes the focus, so a delayed focus change
    // of its own cannot interfere later.
    clock->Advance(100);
    itemPage->sgFit->setFocus();
    main->OpenGroupPage(g);
  };
  struct Case {
    const char *name;
    std::function<void(TFormGroup *)> meanwhile;
    // True when the first focus should still reach sgItem: the user did nothing, or acted within
    // the page.
    bool listTakesTheKeys;
    bool typedSearch;  // the search field holds "toner" and takes more
  };
  const Case cases[] = {
      {"nothing done", [](TFormGroup *) {}, true, false},
      {"clicked into the search field and typed",
       [&](TFormGroup *) {
         QTest::mouseClick(main->edtSeek, Qt::LeftButton);
         QTest::keyClicks(main->edtSeek, "toner");
       },
       false, true},
      {"typed into the search field that had the keys",
       [&](TFormGroup *) {
         // setFocus moves the keys without a mouse event, so the typing is the only input the user
         // gives in this case.
         main->edtSeek->setFocus();
         QTest::keyClicks(main->edtSeek, "toner");
       },
       false, true},
      {"went back to the page before",
       [&](TFormGroup *) { QTest::mouseClick(main->imgBack, Qt::LeftButton); }, false, false},
      {"clicked on the page itself",
       [](TFormGroup *page) { QTest::mouseClick(page->pnlItems, Qt::LeftButton); }, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    main->ClosePageByCaption(g.LongText);
    // Empties the field left filled by the case before; otherwise "toner" would be added to older
    // text and the comparison below would fail.
    main->edtSeek->SetText("");
    openFromAList();
    auto *page = dynamic_cast<TFormGroup *>(CurrentPage());
    ASSERT_NE(page, nullptr);
    QCoreApplication::processEvents();
    c.meanwhile(page);
    QCoreApplication::processEvents();
    clock->Advance(100);
    QWidget *focused = QApplication::focusWidget();
    if (c.listTakesTheKeys) {
      EXPECT_EQ(focused, page->sgItem);
      continue;
    }
    // Holds for a widget outside the page and also when nothing has the focus, since isAncestorOf
    // is false for null.
    EXPECT_TRUE(focused != page && !page->isAncestorOf(focused));
    if (c.typedSearch) {
      EXPECT_EQ(focused, main->edtSeek);
      // Typing goes to whichever widget has the focus and is read from the search field. Getting
      // "toner cyan" shows that the earlier text was kept and not replaced.
      QTest::keyClicks(focused, " cyan");
      EXPECT_EQ(main->edtSeek->Text(), "toner cyan");
    }
  }
  main->hide();
}

// A key that opens the page and that its widget leaves to its parents goes on
// through the window after the page is there: it is not the user going
// elsewhere.
TEST_F(GroupPage, TheKeyThatOpenedThePageLeavesTheFirstFocus) {
  const recItem g = Group(2007, "Key series");
  AddRelation(Product(kCanon, "K-1").Id, g.Id, 7, 1);
  main->show();
  QApplication::setActiveWindow(main);
  // A widget of the window that takes the keys and leaves them to its parents.
  QWidget opener(main);
  opener.setFocusPolicy(Qt::StrongFocus);
  opener.show();
  opener.setFocus();
  struct Opens : QObject {
    std::function<void()> open;
    // Opens the page during the key press and returns false, so the same key then goes on to the
    // widget, which ignores it, and from there to its parents with the new page already in place.
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() == QEvent::KeyPress) open();
      return false;
    }
  } opens;
  opens.open = [&] { main->OpenGroupPage(g); };
  opener.installEventFilter(&opens);
  QTest::keyClick(&opener, Qt::Key_Return);
  opener.removeEventFilter(&opens);
  auto *page = dynamic_cast<TFormGroup *>(CurrentPage());
  ASSERT_NE(page, nullptr);
  QCoreApplication::processEvents();
  clock->Advance(100);
  // The list gets the focus although a key passed through the window after opening, as that key
  // was the one that opened the page.
  EXPECT_EQ(QApplication::focusWidget(), page->sgItem);
  main->hide();
}

}  // namespace
}  // namespace grouppagetest
