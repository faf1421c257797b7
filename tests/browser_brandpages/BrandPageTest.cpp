// The brand page: the left list of a maker and of a compatible brand, the
// tree's ranges, the word filter and its triggers, the favourite and ignore
// links, and the logo download.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <set>

#include "BrandFixture.h"
#include "ImageScrollBox.h"
#include "ListPageFrame.h"
#include "LocalHttpServer.h"
#include "PageLogo.h"
#include "TestFaces.h"
#include "UDB61.h"
#include "UFormBrand.h"
#include "UFormIndex.h"
#include "UFormItem.h"
#include "UFormReseller.h"
#include "UHome.h"
#include "UTools.h"
#include "WebCopy.h"

namespace brandpagestest {
namespace {

using Skus = std::multiset<std::string>;

class BrandPage : public BrandPagesTest {
 protected:
  TFormBrand *Open(const recBrand &brand) {
    main->OpenBrandPage(brand);
    return Current<TFormBrand>();
  }
  static void ClickLeftRow(TFormBrand *page, int row) {
    page->sgGrp->SelectRows(row, 1);
    page->sgGrpClick();
  }
  static int LeftRowOf(TFormBrand *page, std::int32_t id) {
    for (int r = 0; r < page->sgGrp->RowCount(); ++r)
      if (page->sgGrp->Cells(1, r) == std::to_string(id)) return r;
    return -1;
  }
};

TEST_F(BrandPage, MakerPageListsItsSeriesAndItsProductsByCategory) {
  TFormBrand *page = Open(Maker);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->CompatibleMode);
  EXPECT_EQ(page->Caption(), "Zorvat");
  EXPECT_EQ(page->memoAddr->LineCount(), 3);
  // No logo: the address moves left (the block's height: TopPanelWithoutLogo...).
  EXPECT_TRUE(page->img->isHidden());
  EXPECT_EQ(page->memoAddr->x(), 50);
  ASSERT_EQ(page->sgGrp->RowCount(), 1);
  EXPECT_EQ(page->sgGrp->Cells(0, 0), "Quanta Series");
  const std::multiset<std::string> codes(page->CategoryCodes.begin(), page->CategoryCodes.end());
  // The products' codes and the parents the tree added.
  EXPECT_EQ(codes, (std::multiset<std::string>{"145100000", "145110000", "145111000", "145200000", "145203000",
                                               "145210000", "145211000", "145220000", "145221000"}));
  // Nothing is listed until the user chooses.
  EXPECT_EQ(page->sg->Tag(), 0);

  // A code's range ends where its trailing zeros end: the inner zero of the
  // maintenance kits does not reach toner and ink.
  struct Case {
    std::int32_t code;
    Skus skus;
  } cases[] = {
      {145203000, {"ZK-100"}},
      {145200000, {"ZK-100", "ZT-100", "ZI-100"}},
      {145210000, {"ZT-100"}},
      {145100000, {"Q-100", "Q-200"}},
      {145110000, {"Q-100", "Q-200"}},
      {145111000, {"Q-200"}},
      {145300000, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    page->TreeSelect(c.code);
    EXPECT_EQ(SkusOf(page->sg), c.skus);
    EXPECT_EQ(page->LastCode, c.code);
    EXPECT_EQ(page->Subtitle, main->DB->Items.GetRecord(c.code).LongText);
  }

  // Through the tree: the series row lists its members (the one that left
  // the catalogue is no row) and forgets the category, so the same tree row
  // can be chosen again.
  TFormIndex *tree = page->FormIndex;
  ASSERT_NE(tree, nullptr);
  int kitRow = -1;
  for (int r = 0; r < tree->sg->RowCount(); ++r)
    if (tree->sg->Cells(0, r) == "145203000") kitRow = r;
  ASSERT_GE(kitRow, 0);
  tree->sgClick(kitRow);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"ZK-100"}));
  ClickLeftRow(page, 0);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"Q-100", "Q-200"}));
  EXPECT_EQ(page->Subtitle, "Quanta Series");
  EXPECT_EQ(page->LastCode, 0);
  EXPECT_EQ(tree->SelectedRow, -1);
  tree->sgClick(kitRow);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"ZK-100"}));
  EXPECT_EQ(page->Subtitle, "Maintenance kits");
}

TEST_F(BrandPage, TopPanelWithoutLogoHoldsTheAddressLinesAndTheLinks) {
  recBrand oneLine = Compatible;
  oneLine.Id = NextId();
  oneLine.Name = "Tintenfass";
  oneLine.Address = "Minolux";
  AddBrand(oneLine);
  recReseller bare;
  bare.Id = 4712;
  bare.Name = "Druckerhaus Weber";
  AddReseller(bare);
  recReseller shop = Shop;
  shop.Id = 4713;
  shop.Name = "Papierwelt Nord";
  shop.Address = "Am Markt 5\r\n24103 Kiel\r\nGermany\r\nOpen Mo-Sa\r\nwww.papierwelt.example";
  AddReseller(shop);
  std::vector<TAddressListPage *> pages;
  for (const recBrand &b : {Maker, Compatible, oneLine}) pages.push_back(Open(b));
  for (const recReseller &r : {Shop, bare, shop}) {
    main->OpenResellerPage(r);
    pages.push_back(Current<TFormReseller>());
  }
  for (TAddressListPage *page : pages) {
    ASSERT_NE(page, nullptr);
    SCOPED_TRACE(page->Caption().toStdString());
    page->resize(1000, 600);
    RealignControls(page);
    ASSERT_TRUE(page->img->isHidden());
    // The last address line as drawn lies inside the memo, whole.
    QTextCursor end(page->memoAddr->document());
    end.movePosition(QTextCursor::End);
    EXPECT_LE(page->memoAddr->cursorRect(end).bottom(), page->memoAddr->viewport()->height());
    EXPECT_LE(page->memoAddr->geometry().bottom(), page->pnlTop->height());
    // Every link shown lies inside the panel.
    for (QLabel *link : page->pnlTop->findChildren<QLabel *>(QRegularExpression("^lbl(Fav|Ignore)$"))) {
      if (!link->isVisibleTo(page->pnlTop)) continue;
      SCOPED_TRACE(link->objectName().toStdString());
      EXPECT_FALSE(link->text().isEmpty());
      EXPECT_LT(link->geometry().bottom(), page->pnlTop->height());
    }
    // And no taller than it needs.
    EXPECT_LT(page->pnlTop->height(), 142);
  }
}

// An address line wider than the address column was cut off at its edge: it
// goes on in the next line, and the top panel makes room for every line drawn.
TEST_F(BrandPage, LongAddressLinesWrapInsideTheTopPanel) {
  const std::string longLine = "Papierwelt Nord GmbH & Co. KG, Gewerbegebiet Nord, Halle 7";
  const std::string url = "www.papierwelt-nord-bueroversand.example/katalog";
  recReseller shop = Shop;
  shop.Id = 4714;
  shop.Name = "Papierwelt Halle 7";
  shop.Address = longLine + "\r\n24103 Kiel\r\n" + url;
  AddReseller(shop);
  recBrand canon = main->DB->Brands.GetRecord(kCanon);  // with its logo
  ASSERT_GT(canon.PictureId, 0);
  canon.Address = longLine + "\r\n" + longLine + "\r\n" + longLine + "\r\n" + url + "\r\nAmstelveen";
  main->OpenResellerPage(shop);
  TAddressListPage *reseller = Current<TFormReseller>();
  TAddressListPage *brand = Open(canon);
  for (TAddressListPage *page : {reseller, brand}) {
    ASSERT_NE(page, nullptr);
    SCOPED_TRACE(page->Caption().toStdString());
    page->resize(1000, 600);
    RealignControls(page);
    TMemo *memo = page->memoAddr;
    EXPECT_EQ(memo->width(), 229);
    // Every line's last letter lies inside the memo, and the memo inside the panel.
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
      QTextCursor end(block);
      end.movePosition(QTextCursor::EndOfBlock);
      const QRect at = memo->cursorRect(end);
      SCOPED_TRACE(block.text().toStdString());
      EXPECT_LE(at.right(), memo->viewport()->width());
      EXPECT_LE(at.bottom(), memo->viewport()->height());
    }
    EXPECT_LE(memo->geometry().bottom(), page->pnlTop->height());
    EXPECT_EQ(memo->Text().toStdString(),
              ReplaceAll(page == brand ? canon.Address : shop.Address, "\r\n", "\n"));
  }
}

// The filter's caption shows whole left of its field in any face, both inside
// the bar (the brand, category and reseller pages share it).
TEST_F(BrandPage, FilterCaptionAndFieldStayApartInAnyFace) {
  for (const testsupport::TestFace &face : testsupport::TestFaces()) {
    SCOPED_TRACE(face.name);
    TForm form;
    form.setFont(face.font);
    form.resize(800, 600);
    const TListPageFrame frame = CreateListPageFrame(&form, "pnl", 240, true);
    const TLabel *label = frame.filterLabel;
    const TEdit *edit = frame.filterEdit;
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->Caption()));
    EXPECT_GE(label->height(), label->fontMetrics().height());
    EXPECT_LT(label->geometry().right(), edit->x());
    EXPECT_LE(edit->geometry().right(), frame.filter->width());
    EXPECT_GE(edit->height(), edit->fontMetrics().height() + 4) << "the text with the frame";
    EXPECT_LE(edit->geometry().bottom(), frame.filter->height());
    EXPECT_LE(label->geometry().bottom(), frame.filter->height());
  }
}

TEST_F(BrandPage, CompatibleBrandListsTheMakersItsReferencesName) {
  TFormBrand *page = Open(Compatible);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->CompatibleMode);
  const std::string serves = main->DB->GetText(99900332) + " ";
  // One row per maker: the missing item and the damaged entry add none (no
  // maker "0"), and the rest of their lines still counts.
  ASSERT_EQ(page->sgGrp->RowCount(), 2);
  EXPECT_EQ(page->sgGrp->Cells(0, 0), serves + "Canon");
  EXPECT_EQ(page->sgGrp->Cells(0, 1), serves + "Zorvat");
  EXPECT_EQ(page->sgGrp->ColWidth(1), 0);

  // (The product with the damaged line cannot be built as an item row.)
  ClickLeftRow(page, LeftRowOf(page, Maker.Id));
  EXPECT_EQ(SkusOf(page->sg).count("ZF-T1"), 1u);
  EXPECT_EQ(SkusOf(page->sg).count("ZF-C1"), 0u);
  ClickLeftRow(page, LeftRowOf(page, kCanon));
  EXPECT_EQ(SkusOf(page->sg), (Skus{"ZF-C1"}));
  EXPECT_EQ(page->Subtitle, serves + "Canon");
  // The detail panel shows the first row.
  EXPECT_EQ(page->ShownItemId, CompCanon.Id);
  EXPECT_EQ(page->FormItem->Item.Id, CompCanon.Id);
}

// The makers' list of a compatible brand takes at most half the left column,
// at the size the page is shown in: measured on the page before it was hosted
// it left the tree one row on a small screen.
TEST_F(BrandPage, MakersListTakesAtMostHalfTheLeftColumnAtAnySize) {
  recBrand many = Compatible;
  many.Id = NextId();
  many.Name = "Allfill";
  AddBrand(many);
  std::set<std::int32_t> makers;
  for (int i = 0; i < 14; ++i) {
    const recItem oem = FindProduct([&](const recItem &item) {
      return main->DB->Brands.GetRecord(item.BrandId).Kind == "OEM" && !makers.count(item.BrandId);
    });
    ASSERT_GT(oem.Id, 0);
    makers.insert(oem.BrandId);
    Product(many.Id, 145221000, "AF-" + std::to_string(i), "Ink " + std::to_string(i),
            std::to_string(oem.Id));
  }
  main->resize(800, 600);
  main->show();
  TFormBrand *page = Open(many);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->sgGrp->RowCount(), 14);
  const int wanted = 14 * page->sgGrp->DefaultRowHeight() + 5;
  for (const QSize size : {QSize(800, 600), QSize(1920, 1080), QSize(1024, 768)}) {
    SCOPED_TRACE(size.height());
    main->resize(size);
    QCoreApplication::processEvents();
    const int half = ::ClientHeight(page->pnlLeft) / 2;
    EXPECT_EQ(page->pnlGrp->height(), std::min(wanted, half));
    EXPECT_GE(page->pnlIndex->height(), ::ClientHeight(page->pnlLeft) - half - page->pnlFilter->height());
  }
  main->hide();
}

TEST_F(BrandPage, ClickOnAnEmptyLeftListChangesNothing) {
  // Cubix has a printer but no series.
  TFormBrand *page = Open(main->DB->Brands.GetRecord(20001453));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->sgGrp->Cells(1, 0), "");
  page->edtFilter->SetText("cubo");
  page->tmrSeekTimer();
  ASSERT_EQ(page->sg->Tag(), 1);
  ClickLeftRow(page, 0);
  EXPECT_EQ(page->edtFilter->AnsiText(), "cubo");
  EXPECT_EQ(page->Subtitle, "cubo");
  EXPECT_EQ(page->sg->Tag(), 1);
}

TEST_F(BrandPage, WordFilterOverTheBrandsProducts) {
  TFormBrand *page = Open(Maker);
  ASSERT_NE(page, nullptr);
  page->TreeSelect(145210000);
  struct Case {
    const char *text;
    Skus skus;
  } cases[] = {
      {"cartridge", {"ZT-100", "ZI-100"}},
      {"-toner", {"ZT-100"}},
      {"Toner - cartridge", {"ZT-100"}},  // a pasted name
      {"quanta q200", {"Q-200"}},
      {"zx", {}},
      {"ｔｏｎｅｒ", {"ZT-100"}},  // full-width letters have 1252 forms
      {"Тонер", {}},              // these have none
      {"toner Тонер", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    page->edtFilter->SetText(c.text);
    page->tmrSeekTimer();
    EXPECT_EQ(SkusOf(page->sg), c.skus);
    EXPECT_EQ(page->Subtitle, page->edtFilter->AnsiText());
    // Not limited to the category chosen before, which is forgotten.
    EXPECT_EQ(page->LastCode, 0);
  }
  // Blanks and signs alone filter by nothing: the list stays as it is.
  page->edtFilter->SetText("ink");
  page->tmrSeekTimer();
  for (const char *text : {"   ", "-", " - / "}) {
    SCOPED_TRACE(text);
    page->edtFilter->SetText(text);
    page->tmrSeekTimer();
    EXPECT_EQ(SkusOf(page->sg), (Skus{"ZI-100"}));
    EXPECT_EQ(page->Subtitle, "ink");
  }
  // The same category can be chosen again after a filter run.
  page->TreeSelect(145210000);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"ZT-100"}));
  EXPECT_EQ(page->edtFilter->AnsiText(), "");
  // An emptied edit leaves the list as it is.
  page->tmrSeekTimer();
  EXPECT_EQ(SkusOf(page->sg), (Skus{"ZT-100"}));
}

TEST_F(BrandPage, ListWithoutItemsLeavesTheDetailPanelEmpty) {
  int fetched = 0;
  const TFormItem *watched = nullptr;
  TFormItem::StartDownloads = [&](TFormItem &panel) { fetched += &panel == watched; };
  TFormBrand *brand = Open(Maker);
  ASSERT_NE(brand, nullptr);
  main->OpenResellerPage(Shop);
  auto *reseller = Current<TFormReseller>();
  ASSERT_NE(reseller, nullptr);
  // An item shown, then a filter that matches nothing, before its picture's
  // turn (the filter run as its timer runs it).
  for (TAddressListPage *page : std::initializer_list<TAddressListPage *>{brand, reseller}) {
    SCOPED_TRACE(page->Caption().toStdString());
    watched = page->FormItem;
    page->edtFilter->SetText("toner");
    page->tmrSeek->OnTimer();
    ASSERT_EQ(page->ShownItemId, Toner.Id);
    EXPECT_FALSE(page->FormItem->isHidden());
    for (const char *nothing : {"zzz", "Тонер"}) {
      page->edtFilter->SetText(nothing);
      page->tmrSeek->OnTimer();
      EXPECT_EQ(page->sg->Tag(), 0);
      EXPECT_EQ(page->ShownItemId, 0);
      EXPECT_TRUE(page->FormItem->isHidden());
      EXPECT_EQ(page->FormItem->Item.Id, Toner.Id) << "no empty record shown";
    }
    clock->Advance(1000);
    EXPECT_EQ(fetched, 0) << "no picture, not even the one of the item shown before";
    // The next item shows again.
    page->edtFilter->SetText("toner");
    page->tmrSeek->OnTimer();
    EXPECT_EQ(page->ShownItemId, Toner.Id);
    EXPECT_FALSE(page->FormItem->isHidden());
    clock->Advance(1000);
    EXPECT_EQ(fetched, 1);
    fetched = 0;
  }
  TFormItem::StartDownloads = nullptr;
}

TEST_F(BrandPage, FilterRunsHalfASecondAfterTheLastKeyOrOnEnter) {
  TFormBrand *page = Open(Maker);
  ASSERT_NE(page, nullptr);
  QTest::keyClicks(page->edtFilter, "ink");
  clock->Advance(499);
  EXPECT_EQ(page->sg->Tag(), 0);
  QTest::keyClicks(page->edtFilter, " c");
  clock->Advance(499);
  EXPECT_EQ(page->sg->Tag(), 0) << "every key starts the pause again";
  clock->Advance(1);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"ZI-100"}));

  page->edtFilter->SetText("kit");
  QTest::keyClick(page->edtFilter, Qt::Key_Return);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"ZK-100"}));
  EXPECT_FALSE(page->tmrSeek->Enabled());

  // A tree choice within the pause empties the edit: the pending run finds nothing to do.
  QTest::keyClicks(page->edtFilter, "x");
  page->TreeSelect(145111000);
  clock->Advance(600);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"Q-200"}));
}

// A paste with the mouse releases no key: the edit showed the pasted filter
// over the list of before.
TEST_F(BrandPage, PastedFilterRunsAfterThePause) {
  TFormBrand *page = Open(Maker);
  ASSERT_NE(page, nullptr);
  QApplication::clipboard()->setText("ink");
  page->edtFilter->paste();
  ASSERT_EQ(page->edtFilter->Text(), "ink");
  clock->Advance(499);
  EXPECT_EQ(page->sg->Tag(), 0);
  clock->Advance(1);
  EXPECT_FALSE(page->tmrSeek->Enabled());
  EXPECT_GT(page->sg->Tag(), 0);
  EXPECT_EQ(page->Subtitle, "ink");
}

TEST_F(BrandPage, FavouriteAndIgnoreLinksChangeTheSettings) {
  TFormBrand *page = Open(Compatible);
  ASSERT_NE(page, nullptr);
  const std::string id = std::to_string(Compatible.Id);
  auto favourites = [] { return "," + ReadSetting("favourite brand") + ","; };
  EXPECT_EQ(page->lblFav->Caption(), "Add Zapfill to favourites");
  page->lblFavClick();
  EXPECT_NE(favourites().find("," + id + ","), std::string::npos);
  EXPECT_TRUE(main->IsFavouriteBrand(Compatible.Id));
  EXPECT_EQ(page->lblFav->Caption(), "Remove Zapfill from favourites");
  page->lblFavClick();
  EXPECT_EQ(favourites().find("," + id + ","), std::string::npos);
  EXPECT_EQ(page->lblFav->Caption(), "Add Zapfill to favourites");

  ASSERT_TRUE(page->lblIgnore->isVisible() || !page->isVisible());
  EXPECT_FALSE(page->lblIgnore->isHidden());
  EXPECT_EQ(page->lblIgnore->Caption(), "Ignore Zapfill");
  page->lblIgnoreClick();
  EXPECT_EQ(ReadSetting("ignore brand"), id);
  EXPECT_EQ(page->lblIgnore->Caption(), "Show Zapfill again");
  page->lblIgnoreClick();
  EXPECT_EQ(ReadSetting("ignore brand"), "");

  // Another page made the change the link offers: the click does not undo it.
  struct {
    const char *what;
    std::function<void()> elsewhere;
    std::function<void()> click;
    std::function<bool()> changed;
    TLabel *link;
    const char *caption;
  } outOfStep[] = {
      {"favourite", [&] { main->AddFavouriteBrands(id); }, [&] { page->lblFavClick(); },
       [&] { return main->IsFavouriteBrand(Compatible.Id); }, page->lblFav, "Remove Zapfill from favourites"},
      {"ignored", [&] { main->AddIgnoredBrand(Compatible.Id); }, [&] { page->lblIgnoreClick(); },
       [&] { return main->IsIgnoredBrand(Compatible.Id); }, page->lblIgnore, "Show Zapfill again"},
  };
  for (const auto &c : outOfStep) {
    SCOPED_TRACE(c.what);
    c.elsewhere();
    c.click();
    EXPECT_TRUE(c.changed());
    EXPECT_EQ(c.link->Caption(), c.caption);
    c.click();
    EXPECT_FALSE(c.changed());
  }

  // A maker has no ignore caption: the link is hidden and a click ignores nothing.
  TFormBrand *maker = Open(Maker);
  ASSERT_NE(maker, nullptr);
  EXPECT_TRUE(maker->lblIgnore->isHidden());
  maker->lblIgnoreClick();
  EXPECT_EQ(ReadSetting("ignore brand"), "");
  EXPECT_FALSE(main->IsIgnoredBrand(Maker.Id));

  // The own brand's page has neither link.
  TFormBrand *own = Open(main->DB->Brands.GetRecord(main->Parameter.OwnBrand));
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->lblFav->isHidden());
  EXPECT_TRUE(own->lblIgnore->isHidden());
}

TEST_F(BrandPage, BrandNameIsNeverAFormat) {
  recBrand odd;
  odd.Id = NextId();
  odd.Name = "100%s %d Toner";
  odd.Kind = "COM";
  AddBrand(odd);
  TFormBrand *page = Open(odd);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->lblFav->Caption(), "Add 100%s %d Toner to favourites");
  EXPECT_EQ(page->lblIgnore->Caption(), "Ignore 100%s %d Toner");
}

TEST_F(BrandPage, MissingLogoIsFetchedOnceAfterThePageIsHosted) {
  int starts = 0;
  TPageLogo::StartDownloads = [&](TPageLogo &logo) {
    ++starts;
    EXPECT_NE(dynamic_cast<TFormBrand *>(CurrentPage()), nullptr) << "hosted before the transfer";
    EXPECT_EQ(logo.Queue().size(), 1u);
  };
  // Bellmark's logo is missing from the picture archive; Canon's is there.
  TFormBrand *bellmark = Open(main->DB->Brands.GetRecord(20000499));
  ASSERT_NE(bellmark, nullptr);
  EXPECT_EQ(starts, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(starts, 1);
  const std::string address = bellmark->Logo->Address();
  EXPECT_EQ(bellmark->Logo->Queue(), std::vector<std::string>{address});
  EXPECT_EQ(bellmark->pnlTop->height(), 142);
  bellmark->LoadLogo(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(bellmark->Logo->Queue().size(), 1u) << "queued once";

  // A failed transfer adds nothing, not even an old file of that name.
  TDB61 &db = *main->DB;
  const std::string stale = db.DataFolder() + std::to_string(bellmark->BrandRec.PictureId) + ".jpg";
  {
    FILE *f = std::fopen(stale.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  TWebCopyItem item;
  item.URL = address;
  TWebCopyResult failed;
  failed.Error = "404";
  failed.HttpStatus = 404;
  failed.TargetPath = stale;
  bellmark->Logo->FileDone(item, failed);
  EXPECT_TRUE(bellmark->Logo->Queue().empty());
  TImageScrollBox probe;
  EXPECT_FALSE(db.LoadItemPicture(probe, bellmark->BrandRec.PictureId));
  std::remove(stale.c_str());

  TFormBrand *canon = Open(main->DB->Brands.GetRecord(kCanon));
  ASSERT_NE(canon, nullptr);
  EXPECT_FALSE(canon->img->Empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(starts, 1);
  TPageLogo::StartDownloads = nullptr;
}

TEST_F(BrandPage, DownloadedLogoIsStoredAndShown) {
  UseCatalogueCopy();
  TDB61 &db = *main->DB;
  const recBrand bellmark = db.Brands.GetRecord(20000499);
  TImageScrollBox probe;
  ASSERT_FALSE(db.LoadItemPicture(probe, bellmark.PictureId)) << "the sample lacks this logo";
  QImage logo(64, 48, QImage::Format_RGB32);
  logo.fill(Qt::darkRed);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "JPG");
  LocalHttpServer server;
  const QByteArray path = "/" + QByteArray::number(bellmark.PictureId) + ".jpg";
  server.Set(path, 200, bytes);
  main->Parameter.PictureUrl.assign(server.Base() + "/");
  TPageLogo::StartDownloads = [](TPageLogo &l) { l.Run(); };

  TFormBrand *page = Open(bellmark);
  ASSERT_NE(page, nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->Logo->Queue().empty());
  EXPECT_EQ(page->img->Picture().size(), QSize(64, 48));
  EXPECT_TRUE(db.LoadItemPicture(probe, bellmark.PictureId));
  EXPECT_FALSE(
      QFile::exists(QString::fromStdString(db.DataFolder() + std::to_string(bellmark.PictureId) + ".jpg")));
  // The next page of the brand shows it from the archive.
  main->ClosePageByCaption(QString::fromStdString(bellmark.Name));
  page = Open(bellmark);
  ASSERT_NE(page, nullptr);
  QCoreApplication::processEvents();
  EXPECT_FALSE(page->img->Empty());
  EXPECT_EQ(server.Paths().count(path), 1);
  TPageLogo::StartDownloads = nullptr;
}

TEST_F(BrandPage, NoConnectionQueuesNoLogo) {
  main->FormHome->ConnectionState = 3;
  TFormBrand *page = Open(main->DB->Brands.GetRecord(20000499));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->Logo->Queue().empty());
}

// Tab went from the word filter to the list of items on the right and only
// then back to the lists below the filter: the order follows the page from
// the filter down the left side, then the list.
TEST_F(BrandPage, TabFollowsTheLeftSideDownThenTheList) {
  main->show();
  using Chain = std::vector<QWidget *>;
  const auto tabsFrom = [&](TAddressListPage *page, std::size_t n) {
    QCoreApplication::processEvents();
    page->edtFilter->setFocus();
    Chain chain{QApplication::focusWidget()};
    while (chain.size() < n) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      chain.push_back(QApplication::focusWidget());
    }
    return chain;
  };
  TFormBrand *brand = Open(Compatible);
  ASSERT_NE(brand, nullptr);
  EXPECT_EQ(tabsFrom(brand, 4), (Chain{brand->edtFilter, brand->sgGrp, brand->FormIndex->sg, brand->sg}));
  main->OpenResellerPage(Shop);
  TFormReseller *reseller = Current<TFormReseller>();
  ASSERT_NE(reseller, nullptr);
  EXPECT_EQ(tabsFrom(reseller, 3), (Chain{reseller->edtFilter, reseller->FormIndex->sg, reseller->sg}));
}

// The list takes the keys after a filter run only while they are still on its
// page: a pause that ended after the user had gone to the search field, or to
// another page, took the rest of what was typed there into the filtered list.
TEST_F(BrandPage, FilterPauseLeavesTheKeysWhereTheUserWentMeanwhile) {
  main->show();
  QApplication::setActiveWindow(main);
  QCoreApplication::processEvents();
  struct Case {
    const char *name;
    std::function<TAddressListPage *()> open;
    std::function<QWidget *()> goElsewhere;  // where the keys then are; nullptr: stay in the edit
  };
  const auto page = [&]() { return dynamic_cast<TAddressListPage *>(CurrentPage()); };
  const auto brand = [&] {
    main->OpenBrandPage(Maker);
    return page();
  };
  const auto shop = [&] {
    main->OpenResellerPage(Shop);
    return page();
  };
  const auto searchField = [&]() -> QWidget * {
    main->edtSeek->setFocus();
    return main->edtSeek;
  };
  const auto itemPage = [&]() -> QWidget * {
    main->OpenItemPage(Printer1);
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
  };
  const Case cases[] = {
      {"brand page, search field", brand, searchField},
      {"brand page, another page", brand, itemPage},
      {"reseller page, search field", shop, searchField},
      {"reseller page, another page", shop, itemPage},
      {"brand page, still typing", brand, nullptr},
      {"reseller page, still typing", shop, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TAddressListPage *p = c.open();
    ASSERT_NE(p, nullptr);
    QCoreApplication::processEvents();
    p->edtFilter->setFocus();
    p->edtFilter->SetText("");
    QTest::keyClicks(p->edtFilter, "q-100");
    QWidget *elsewhere = c.goElsewhere ? c.goElsewhere() : nullptr;
    clock->Advance(500);
    QCoreApplication::processEvents();
    EXPECT_EQ(SkusOf(p->sg), (Skus{"Q-100"})) << "the filter ran";
    if (elsewhere)
      EXPECT_EQ(QApplication::focusWidget(), elsewhere);
    else
      EXPECT_EQ(QApplication::focusWidget(), p->sg);
  }
  main->hide();
}

}  // namespace
}  // namespace brandpagestest
