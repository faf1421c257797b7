// A shop's long day in one process: pages of every kind opened far beyond the
// page limit, history, favourites, detached windows, the finder and reloads.
// What one round leaves behind, the next must not add to.
#include <QApplication>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "SampleWindowTest.h"
#include "SharedPaletteStyle.h"
#include "AdvStringGrid.h"
#include "UFormWizard.h"

namespace {

constexpr std::int32_t kCategory = 2001, kGroup = 2002, kSeries = 2007;
// Item pages of the day, and item pages kept for the end of a round.
constexpr std::size_t kDayItems = 20, kTailItems = 14;

// Notes the palette cache key of every scroll bar and push button that the
// style below it paints: the style names their cached pixmaps after it.
class PaletteKeys : public QProxyStyle {
 public:
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                          const QWidget *widget) const override {
    if (control == CC_ScrollBar) keys.insert(option->palette.cacheKey());
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }
  void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget) const override {
    if (element == CE_PushButton || element == CE_PushButtonBevel) keys.insert(option->palette.cacheKey());
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
    if (element == PE_PanelButtonCommand) keys.insert(option->palette.cacheKey());
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
  mutable std::set<qint64> keys;
};

class LongSession : public testsupport::SampleWindowTest {
 protected:
  void SetUp() override {
    SampleWindowTest::SetUp();
    if (HasFatalFailure()) return;
    main->SetBounds(0, 0, 1080, 754);
    main->show();
    TDB61 &db = *main->DB;
    db.Items.SetPosition(0);
    recItem item;
    while (db.Items.ReadRecordTo(item)) {
      if (item.Type == 2 && products.size() < kDayItems + kTailItems) products.push_back(item);
      if (item.Type == 1 && item.Category == kCategory && categories.size() < 10) categories.push_back(item);
      if (item.Type == 1 && (item.Category == kGroup || item.Category == kSeries) && groups.size() < 10)
        groups.push_back(item);
    }
    db.Brands.SetPosition(0);
    recBrand brand;
    while (db.Brands.ReadRecordTo(brand) && brands.size() < 10) brands.push_back(brand);
    db.Resellers.SetPosition(0);
    recReseller reseller;
    while (db.Resellers.ReadRecordTo(reseller)) resellers.push_back(reseller);
    ASSERT_EQ(products.size(), kDayItems + kTailItems);
    ASSERT_FALSE( categories.empty() || groups.empty() || brands.empty() || resellers.empty());
  }

  // Fills the page limit with item pages the day never opens, so that every
  // round ends with the same pages open, whatever it opened.
  void Tail() {
    for (std::size_t i = kDayItems; i < kDayItems + kTailItems; ++i) main->OpenItemPage(products[i]);
    main->imgHomeClick();
    Settle();
  }

  // Paints what is shown and frees what was given up.
  static void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // One user action of the day, the n-th: a new page of each kind in turn,
  // the search, the history buttons, favourites, the finder and now and then
  // a detached page.
  void Step(int n) {
    const auto pick = [n](const auto &list) { return list[static_cast<std::size_t>(n) % list.size()]; };
    switch (n % 7) {
      case 0: main->OpenItemPage(products[static_cast<std::size_t>(n) % kDayItems]); break;
      case 1: main->OpenCategoryPage(pick(categories)); break;
      case 2: main->OpenGroupPage(pick(groups)); break;
      case 3: main->OpenBrandPage(pick(brands)); break;
      case 4: main->OpenResellerPage(pick(resellers)); break;
      case 5: Search(n % 2 ? "black" : "canon"); break;
      default:
        // The POS page, with its button, anew every other time.
        if (main->FormPosIntern)
          main->ClosePageByCaption(QStringLiteral("POS"));
        else
          main->imgPOSClick();
        main->imgNewsClick();
        break;
    }
    for (TImage *button : {main->imgBack, main->imgFirst, main->imgLast, main->imgForward})
      main->imgNavClick(button);
    if (n % 10 == 0) {
      const recBrand brand = pick(brands);
      main->AddFavouriteBrands(std::to_string(brand.Id));
      main->RemoveFavouriteBrand(brand.Id);
    }
    if (n % 5 == 0) {
      main->pnlAZClick(main->pnlLetters[static_cast<std::size_t>(n) % 26]);
      Settle();
      main->Wizard()->close();
    }
    if (n % 6 == 3) {
      TForm *page = CurrentPage();
      main->DetachPage(page);
      Settle();
      if (page && page->window() != main) page->window()->close();
    }
    main->repaint();
    Settle();
  }

  std::vector<recItem> products, categories, groups;
  std::vector<recBrand> brands;
  std::vector<recReseller> resellers;
};

// Every widget of a closed or replaced page goes with it: after a first round
// has filled the page limit and met every kind of page once, further rounds
// end with the same widgets, windows and children of the main window.
TEST_F(LongSession, RoundsOfPagesLeaveNoWidgetsBehind) {
  struct Counts {
    qsizetype widgets, windows, children;
    int tabs;
    std::size_t history;
    bool operator==(const Counts &) const = default;
  };
  const auto count = [&] {
    return Counts{QApplication::allWidgets().size(), QApplication::topLevelWidgets().size(),
                  main->findChildren<QObject *>().size(), TabCount(), main->History.size()};
  };
  constexpr int kRound = 7 * 6 * 5;  // every kind of page at every kind of step
  for (int n = 0; n < kRound; ++n) Step(n);
  Tail();
  const Counts first = count();

  EXPECT_LE(first.tabs, 16);
  EXPECT_LE(first.history, 16u);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    for (int n = 0; n < kRound; ++n) Step(n);
    Tail();
    const Counts now = count();

    EXPECT_EQ(now.widgets, first.widgets);
    EXPECT_EQ(now.windows, first.windows);
    EXPECT_EQ(now.children, first.children);
    EXPECT_EQ(now.tabs, first.tabs);
    EXPECT_EQ(now.history, first.history);
  }
  // A reload starts from Home and News again, whatever was open or detached.
  main->LoadAll();
  Settle();
  const Counts reloaded = count();
  for (int i = 0; i < 3; ++i) {
    for (int n = 0; n < 40; ++n) Step(n);
    main->LoadAll();
    Settle();
    EXPECT_EQ(count(), reloaded) << "reload " << i;
  }
}

// The finder lives as long as the program and fills its lists and its tree
// anew for every maker: its grids' styles stop growing after the first rounds
// over the makers (every "+" of the tree was one more for good).
TEST_F(LongSession, TheFinderShownAllDayKeepsItsGridsStyles) {
  TFormWizard *finder = main->Wizard();
  const auto styles = [finder] {
    std::size_t n = 0;
    for (QObject *o : finder->findChildren<QObject *>())
      if (auto *grid = dynamic_cast<TAdvStringGrid *>(o)) n += grid->StyleCount();
    return n;
  };
  const auto round = [&] {
    std::size_t roundMost = 0;
    for (std::size_t i = 0; i < brands.size(); ++i) {
      finder->ShowBrand(brands[i].Id);
      roundMost = std::max(roundMost, styles());
      main->pnlAZClick(main->pnlLetters[i % 26]);
      Settle();
      finder->close();
      roundMost = std::max(roundMost, styles());
    }
    return roundMost;
  };
  round();
  // A grid drops what it no longer uses when that outnumbers its cells, so
  // the count rises and falls from round to round, within the same bound.
  std::size_t early = 0, later = 0;
  for (int i = 0; i < 4; ++i) early = std::max(early, round());
  for (int i = 0; i < 8; ++i) later = std::max(later, round());
  EXPECT_LE(later, early);
}

// The scroll bars and buttons of every new page reach the style with palettes
// of as many cache keys as there are colour sets, not one new key per widget:
// the style names its cached pixmaps after that key, and Qt keeps every name.
TEST_F(LongSession, NewPagesPaintWithKnownPaletteKeys) {
  auto *keys = new PaletteKeys;
  QApplication::setStyle(new TSharedPaletteStyle(keys));
  for (int n = 0; n < 70; ++n) Step(n);
  main->LoadAll();
  for (int n = 0; n < 70; ++n) Step(n);
  const std::size_t seen = keys->keys.size();
  EXPECT_GT(seen, 0u);
  for (int n = 0; n < 140; ++n) Step(n);
  main->LoadAll();  // the lookups' buttons anew
  for (int n = 0; n < 70; ++n) Step(n);
  EXPECT_EQ(keys->keys.size(), seen);
  QApplication::setStyle(new TSharedPaletteStyle);
}

}  // namespace
