// What the kiosk offers, over a small catalogue: supply kinds by category, the
// compatible brands' hubs and references, the list page of both routes and the
// result candidates (each product once, kept by brand, in the page's order).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PosCatalogue.h"
#include "UDB61.h"
#include "UDBwriter.h"

namespace {

using pos::TPosOffer;

constexpr std::int32_t kOem = 100, kCom1 = 200, kCom2 = 300, kCom3 = 400;
// Items: printers P (ink, with a hub), P2 (ink, no hub), PT (toner 145142000);
// hub H; OEM cartridges O1, O2; compatible K1 (via hub and ident 5), K2 (fits
// P directly and through the hub), K3 (brand not chosen).
constexpr std::int32_t P = 1900, P2 = 1001, PT = 1002, H = 1100, O1 = 1200, O2 = 1201, K1 = 1300, K2 = 1301,
                       K3 = 1302;
// Printer PB of the maker kBig with three supplies of one category: N1 and N2
// news items, then F1 (the smallest key) last in table order.
constexpr std::int32_t kBig = 500, PB = 1003, N1 = 1400, N2 = 1401, F1 = 1402;

recItem Item(std::int32_t id, std::int32_t brand, std::int32_t category, char news = 'F') {
  recItem r;
  r.Id = id;
  r.Row = -1;
  r.Type = 2;
  r.BrandId = brand;
  r.Category = category;
  r.BOOL1 = news;
  r.SKU = "S" + std::to_string(id);
  return r;
}

recItem2Item Rel(std::int32_t item, std::int32_t related, std::uint8_t type, std::uint8_t subtype) {
  recItem2Item r;
  r.Item = item;
  r.Related = related;
  r.Type = type;
  r.Subtype = subtype;
  return r;
}

recBrand Brand(std::int32_t id, const char *name, const char *kind, std::uint8_t rank = 0) {
  recBrand b;
  b.Id = id;
  b.Name = name;
  b.Kind = kind;
  b.Rank = rank;
  return b;
}

class PosCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_unique<TDB61>("/nonexistent/db61.zip");
    Fill(db->Brands, std::vector<recBrand>{Brand(kOem, "Maker", "OEM"), Brand(kCom1, "Refill Co", "COM"),
                                           Brand(kCom2, "Alpha Ink", "COM"), Brand(kCom3, "Other", "COM"),
                                           Brand(kBig, "Big Maker", "OEM", 3), Brand(600, "Group", "GRP")});
    recItem hub = Item(H, kOem, 145130000);
    hub.Type = 1;
    Fill(db->Items, std::vector<recItem>{Item(P2, kOem, 145132000), Item(PT, kOem, 145142000), hub,
                                         Item(O1, kOem, 145221000), Item(O2, kOem, 145222000, 'T'),
                                         Item(K1, kCom1, 145221000), Item(K2, kCom2, 145221000),
                                         Item(K3, kCom3, 145221000), Item(P, kOem, 145131000),
                                         Item(PB, kBig, 145131000), Item(N1, kBig, 145221000, 'T'),
                                         Item(N2, kBig, 145221000, 'T'), Item(F1, kBig, 145221000)});
    // Sorted by Item, as stored; the printer's hub link is the table's last record.
    Fill(db->Relations, std::vector<recItem2Item>{
                            Rel(O1, P, 0, 1),   // O1 fits P
                            Rel(O1, K1, 0, 5),  // O1's equivalent, the reverse of K1 -> O1
                            Rel(O2, H, 6, 1),   // O2 fits P through the hub
                            Rel(K1, H, 6, 1),
                            Rel(K1, O1, 0, 5),  // K1 names O1 (ident relation)
                            Rel(K2, P, 0, 1),
                            Rel(K2, H, 6, 1),
                            Rel(K3, H, 6, 1),
                            Rel(N1, PB, 0, 1),
                            Rel(N2, PB, 0, 1),
                            Rel(F1, PB, 0, 1),
                            Rel(P, H, 6, 8),
                        });
  }

  template <class Table, class R>
  static void Fill(Table &table, const std::vector<R> &records) {
    std::string bytes;
    for (const R &r : records) dbwriter::Encode(bytes, r);
    table.Stream.Assign(bytes);
    table.BuildIndex();
  }

  static std::vector<std::int32_t> Ids(const std::vector<recItem> &items) {
    std::vector<std::int32_t> ids;
    for (const recItem &i : items) ids.push_back(i.Id);
    return ids;
  }

  static TPosOffer Offer(bool oem, std::vector<std::int32_t> brands) {
    TPosOffer o;
    o.Ink = true;
    o.OEM = oem;
    o.CompatibleBrandIds = std::move(brands);
    return o;
  }

  std::unique_ptr<TDB61> db;
};

TEST(PosKinds, CategoriesOfEachSupplyKind) {
  struct Case {
    std::int32_t category;
    const char *cartridgeKinds;  // I T R B (ink, toner, TTR, ribbon) or -
    const char *printerKinds;
  };
  const Case cases[] = {
      {145220000, "I", "-"}, {145229999, "I", "-"}, {145230000, "B", "-"}, {145210000, "T", "-"},
      {145240000, "R", "-"}, {145259999, "R", "-"}, {145260000, "-", "-"}, {145130000, "-", "I"},
      {145141000, "-", "I"}, {145142000, "-", "T"}, {145140000, "-", "-"}, {145110000, "-", "T"},
      {145129999, "-", "T"}, {145143000, "-", "R"}, {145144999, "-", "R"}, {145145000, "-", "-"},
      {145165000, "-", "R"}, {145170000, "-", "B"}, {145180000, "-", "B"}, {145181000, "-", "-"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.category);
    for (char kind : std::string("ITRB")) {
      TPosOffer o;
      o.Ink = kind == 'I';
      o.Toner = kind == 'T';
      o.TTR = kind == 'R';
      o.Ribbon = kind == 'B';
      EXPECT_EQ(pos::IsCartridgeOfKinds(o, c.category), std::string(c.cartridgeKinds).find(kind) != std::string::npos)
          << kind;
      EXPECT_EQ(pos::IsPrinterOfKinds(o, c.category), std::string(c.printerKinds).find(kind) != std::string::npos)
          << kind;
    }
  }
}

TEST_F(PosCatalogue, HubsAndReferencesOfTheChosenCompatibleBrandsOnly) {
  EXPECT_EQ(pos::CompatibleHubs(*db, Offer(false, {kCom1})), (std::vector<std::int32_t>{H}));
  EXPECT_EQ(pos::CompatibleRefs(*db, Offer(false, {kCom1})), (std::vector<std::int32_t>{O1}));
  EXPECT_TRUE(pos::CompatibleRefs(*db, Offer(false, {kCom2})).empty());
  // With OEM offered the lists are not limited, so nothing is collected.
  EXPECT_TRUE(pos::CompatibleHubs(*db, Offer(true, {kCom1})).empty());
  EXPECT_TRUE(pos::CompatibleRefs(*db, Offer(true, {kCom1})).empty());
  // A brand id that no brand has (an unknown name) reaches nothing.
  EXPECT_TRUE(pos::CompatibleHubs(*db, Offer(false, {-1})).empty());
}

TEST_F(PosCatalogue, ListPageOfBothRoutes) {
  const TPosOffer oem = Offer(true, {});
  const TPosOffer com = Offer(false, {kCom1});
  const auto hubs = pos::CompatibleHubs(*db, com);
  const auto refs = pos::CompatibleRefs(*db, com);
  // OEM: every ink printer of the maker; the toner printer only for toner.
  EXPECT_EQ(Ids(pos::ListItems(*db, oem, kOem, false, {}, {})), (std::vector<std::int32_t>{P2, P}));
  TPosOffer toner = oem;
  toner.Ink = false;
  toner.Toner = true;
  EXPECT_EQ(Ids(pos::ListItems(*db, toner, kOem, false, {}, {})), (std::vector<std::int32_t>{PT}));
  // Without OEM: only the printer that shares a hub with a compatible product
  // (its hub link is the relation table's last record).
  EXPECT_EQ(Ids(pos::ListItems(*db, com, kOem, false, hubs, refs)), (std::vector<std::int32_t>{P}));
  EXPECT_TRUE(pos::ListItems(*db, com, kOem, false, {}, refs).empty());
  // Cartridges: with OEM all of the maker's; without, those a compatible one names.
  EXPECT_EQ(Ids(pos::ListItems(*db, oem, kOem, true, {}, {})), (std::vector<std::int32_t>{O1, O2}));
  EXPECT_EQ(Ids(pos::ListItems(*db, com, kOem, true, hubs, refs)), (std::vector<std::int32_t>{O1}));
}

TEST_F(PosCatalogue, ResultCandidatesOnceEachKeptByBrandAndOrdered) {
  struct Case {
    const char *name;
    TPosOffer offer;
    recItem chosen;
    bool byCartridge;
    std::vector<std::int32_t> expected;
  };
  const Case cases[] = {
      // Direct fits and hub fits; K2 fits both ways and comes once; the news
      // item O2 ('T') sorts after the others; brands by id.
      {"printer, OEM and two compatibles", Offer(true, {kCom1, kCom2}), Item(P, kOem, 145131000), false,
       {O1, K1, K2, O2}},
      {"printer, compatibles only", Offer(false, {kCom1, kCom2}), Item(P, kOem, 145131000), false, {K1, K2}},
      {"printer, OEM only", Offer(true, {}), Item(P, kOem, 145131000), false, {O1, O2}},
      // The cartridge listed through K1's ident relation (subtype 5) finds K1.
      {"cartridge, compatibles only", Offer(false, {kCom1}), Item(O1, kOem, 145221000), true, {K1}},
      {"cartridge, OEM", Offer(true, {kCom1}), Item(O1, kOem, 145221000), true, {O1, K1}},
      {"printer without supplies", Offer(true, {kCom1}), Item(P2, kOem, 145132000), false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ids(pos::ResultItems(*db, c.offer, kOem, c.chosen, c.byCartridge)), c.expected);
  }
}

TEST_F(PosCatalogue, ResultsWithEqualKeysComeInTheExchangeSortsOrder) {
  // Found as N1 N2 F1. F1 is exchanged with N1 first, then N2 and N1 are equal
  // and stay: F1 N2 N1 (a stable sort would give F1 N1 N2).
  const std::vector<recItem> results =
      pos::ResultItems(*db, Offer(true, {}), kBig, Item(PB, kBig, 145131000), false);
  EXPECT_EQ(Ids(results), (std::vector<std::int32_t>{F1, N2, N1}));
}

TEST_F(PosCatalogue, AllBrandsListShowsLowRankMakersAndChosenCompatibles) {
  std::vector<std::string> names;
  for (const recBrand &b : pos::OfferedBrands(*db, Offer(false, {kCom2}))) names.push_back(b.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha Ink", "Maker"}));
}

TEST(PosStart, EnablingRule) {
  struct Case {
    bool ink, toner, ttr, ribbon, oem;
    int compatibles;
    bool allowed;
  };
  const Case cases[] = {
      {false, false, false, false, true, 1, false}, {true, false, false, false, false, 0, false},
      {true, false, false, false, false, 1, true},  {false, false, true, false, false, 3, true},
      {true, false, false, false, false, 4, false}, {true, false, false, false, true, 4, true},
      {false, false, false, true, true, 0, true},   {false, true, false, false, true, 0, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(pos::StartAllowed(c.ink, c.toner, c.ttr, c.ribbon, c.oem, c.compatibles), c.allowed)
        << c.ink << c.toner << c.ttr << c.ribbon << c.oem << " " << c.compatibles;
}

}  // namespace
