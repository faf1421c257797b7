// Search dispatch by hit count, the link handler by type and kind, captions
// and the reuse of open tabs.
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <functional>
#include <map>

#include "AdvStringGrid.h"
#include "PagesFixture.h"
#include "UFormBrand.h"
#include "UFormCategory.h"
#include "UFormGroup.h"
#include "UFormItemMore.h"
#include "UFormPOSIntern.h"
#include "UFormReseller.h"
#include "UFormSeek.h"
#include "USeek.h"

namespace pagestest {
namespace {

// Ids of two makers in the sample catalogue; the tests use them for brand records and as the brand
// of items.
constexpr int kCanon = 20000264, kEpson = 20000593;

// Fills the five fields that the caption cases vary and leaves the rest of the record at its
// defaults.
recItem Item(int brand, int category, const std::string &sku, const std::string &code,
             const std::string &text) {
  recItem r;
  r.BrandId = brand;
  r.Category = category;
  r.SKU = sku;
  r.Code = code;
  r.LongText = text;
  return r;
}

// Names the page's class for comparison with a table. The first cast that succeeds decides; a null
// pointer fails them all and gives "?", which no table entry expects.
std::string ClassOf(TForm *page) {
  if (dynamic_cast<TFormItemMore *>(page)) return "TFormItemMore";
  if (dynamic_cast<TFormGroup *>(page)) return "TFormGroup";
  if (dynamic_cast<TFormBrand *>(page)) return "TFormBrand";
  if (dynamic_cast<TFormReseller *>(page)) return "TFormReseller";
  if (dynamic_cast<TFormCategory *>(page)) return "TFormCategory";
  if (dynamic_cast<TFormSeek *>(page)) return "TFormSeek";
  if (dynamic_cast<TFormPosIntern *>(page)) return "TFormPosIntern";
  return "?";
}

// Categories from 145100000 to 145199999 take the brand name and the long text, even when SKU and
// code are filled. Others take brand and SKU, trimmed together, then "|" and the code if there is
// one. So "Canon" and " CX-1 " become "Canon  CX-1", keeping the inner blanks, and then "Canon
// CX-1|c13". The long-text form is not trimmed, which is why " Printer" keeps its blank.
TEST_F(PagesTest, ItemPageCaptionByKindOfItem) {
  struct Case {
    recItem item;
    const char *caption;
  } cases[] = {
      {Item(kCanon, 145130000, "X1", "", "Corvia 1100A"), "Canon Corvia 1100A"},
      {Item(kCanon, 145100000, "X1", "C1", "Lowest printer code"), "Canon Lowest printer code"},
      {Item(kCanon, 145199999, "", "", "Highest"), "Canon Highest"},
      {Item(kCanon, 145221000, "CX-510BK", "2970A001", "ink"), "Canon CX-510BK|2970A001"},
      {Item(kCanon, 145221000, "CX-511CL", "", "ink"), "Canon CX-511CL"},
      {Item(kCanon, 145200000, " CX-1 ", "c13", ""), "Canon  CX-1|c13"},
      // A brand missing from the table leaves its name empty; the blank is
      // trimmed.
      {Item(12345, 145221000, "GEN-5", "", ""), "GEN-5"},
      {Item(12345, 145130000, "", "", "Printer"), " Printer"},
      {recItem{}, ""},
  };
  for (const Case &c : cases) EXPECT_EQ(main->ItemPageCaption(c.item), c.caption) << c.caption;
}

// Home and News hold tabs 0 and 1, so the added ones are 2, 3 and 4. "Canon" matches 2 and 4 and
// the later one wins, although it is hidden. Case and a trailing blank both count as differences.
TEST_F(PagesTest, FindTabByCaptionTakesTheLastExactMatchHiddenTabsIncluded) {
  main->tabSet->AddTab(QString("Canon"));
  main->tabSet->AddTab(QString("canon"));
  main->tabSet->AddTab(QString("Canon"));
  main->tabSet->SetTabVisible(4, false);
  EXPECT_EQ(main->FindTabByCaption(QString("Home")), 0);
  EXPECT_EQ(main->FindTabByCaption(QString("News")), 1);
  EXPECT_EQ(main->FindTabByCaption(QString("Canon")), 4);
  EXPECT_EQ(main->FindTabByCaption(QString("canon")), 3);
  EXPECT_EQ(main->FindTabByCaption(QString("Canon ")), -1);
  EXPECT_EQ(main->FindTabByCaption(std::string("Epson")), -1);
}

TEST_F(PagesTest, SearchDispatchByHitCount) {
  seams::ScriptedMessages messages;

  // A maker alone: its brand page.
  Search("Canon");
  ASSERT_EQ(TabCount(), 3);
  EXPECT_EQ(TabCaption(2), "Canon");
  EXPECT_NE(dynamic_cast<TFormBrand *>(CurrentPage()), nullptr);
  EXPECT_EQ(CurrentTab(), 2);

  // One exact hit, no similar one: the item page.
  Search("2970A001");
  ASSERT_EQ(TabCount(), 4);
  EXPECT_EQ(TabCaption(3), "Canon CX-510BK|2970A001");
  auto *item = dynamic_cast<TFormItemMore *>(CurrentPage());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->P.Id, 10000003);

  // One similar hit, no exact one: the item page as well.
  Search("Lumo");
  ASSERT_EQ(TabCount(), 5);
  item = dynamic_cast<TFormItemMore *>(CurrentPage());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->P.Id, 10000059);

  // One exact and one similar hit: a result page.
  Search(" CX-510BK ");
  ASSERT_EQ(TabCount(), 6);
  auto *seek = dynamic_cast<TFormSeek *>(CurrentPage());
  ASSERT_NE(seek, nullptr);
  EXPECT_EQ(FormSeek, seek);
  EXPECT_EQ(TabCaption(5), "Search 'CX-510BK'");
  ASSERT_EQ(seek->Exact.size(), 1u);
  EXPECT_EQ(seek->Exact[0], 10000003);
  ASSERT_EQ(seek->Similar.size(), 1u);
  EXPECT_EQ(seek->Similar[0], 16000001);

  // Nothing: the catalogue's message with the text exactly as typed.
  Search("  zzzqqq");
  EXPECT_EQ(TabCount(), 6);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].text, "Nothing found for \"  zzzqqq\".");
  EXPECT_EQ(messages.Shown()[0].type, mtInformation);
  EXPECT_EQ(messages.Shown()[0].buttons, static_cast<TMsgDlgButtons>(mbOK));
}

TEST_F(PagesTest, SearchPromptIsSelectedByAClickAndNeverSearched) {
  seams::ScriptedMessages messages;
  main->SeekPrompt = "Search: <F2>";
  main->show();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  TEdit *field = main->edtSeek;
  for (QWidget *target : std::initializer_list<QWidget *>{field, main->imgSeek}) {
    SCOPED_TRACE(target->objectName().toStdString());
    field->SetText(main->SeekPrompt);
    main->tabSet->setFocus();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(30, target->height() / 2));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), main->SeekPrompt);
  }
  // Typing replaces the prompt.
  QTest::keyClicks(field, "2970A001");
  EXPECT_EQ(field->Text(), "2970A001");
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_EQ(TabCount(), 3);
  EXPECT_EQ(TabCaption(2), "Canon CX-510BK|2970A001");
  // A second click into a typed text places the cursor as usual.
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(30, field->height() / 2));
  EXPECT_EQ(field->selectedText(), "");

  // Text typed beside the prompt (after Ctrl+F) is searched without it.
  Search(main->SeekPrompt.toStdString() + "Lumo");
  ASSERT_EQ(TabCount(), 4);
  EXPECT_EQ(dynamic_cast<TFormItemMore *>(CurrentPage())->P.Id, 10000059);
  Search("zzzqqq" + main->SeekPrompt.toStdString());
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].text, "Nothing found for \"zzzqqq\".");
  // The prompt alone searches nothing, as an empty field.
  Search(main->SeekPrompt.toStdString());
  Search("");
  ASSERT_EQ(messages.Shown().size(), 3u);
  EXPECT_EQ(messages.Shown()[1].text, messages.Shown()[2].text);
  EXPECT_FALSE(messages.Shown()[1].text.contains("F2"));
  EXPECT_EQ(TabCount(), 4);
}

// A word in letters the catalogue cannot write is in no name or code: the
// search finds nothing and says so with the text as typed, instead of dropping
// the word (folded to '?') and showing the other words' hits under "????".
TEST_F(PagesTest, SearchWithAWordOutsideTheCatalogueLettersFindsNothing) {
  seams::ScriptedMessages messages;
  const std::vector<QString> typed = {
      QString::fromUtf8("ink Картридж"),
      QString::fromUtf8("Canon 打印机"),
      QString::fromUtf8("Принтер"),
  };
  for (const QString &text : typed) {
    SCOPED_TRACE(text.toStdString());
    main->edtSeek->SetText(text);
    QChar enter(13);
    main->edtSeekKeyPress(enter);
    EXPECT_EQ(TabCount(), 2);
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, QString::fromUtf8("Nothing found for \"%1\".").arg(text));
  }
  EXPECT_EQ(messages.Shown().size(), typed.size());

  // Signs outside the catalogue's letters, and letters it can write, stay
  // separators as before; full-width letters are their plain ones.
  for (const char *text : {"ink \xf0\x9f\x98\x80", "ink \xc3\xbc", "\xef\xbd\x89\xef\xbd\x8e\xef\xbd\x8b"}) {
    SCOPED_TRACE(text);
    main->edtSeek->SetText(QString::fromUtf8(text));
    QChar enter(13);
    main->edtSeekKeyPress(enter);
    ASSERT_NE(FormSeek, nullptr);
    EXPECT_EQ(FormSeek->Similar.size(), 42u);
  }
  EXPECT_EQ(messages.Shown().size(), typed.size());
}

// A result page is named by the text as typed (what the search left off at
// its ends aside): an emoji or a full-width letter showed as '?' in the tab
// and the title, though the search had taken the text as the user meant it.
TEST_F(PagesTest, ResultPageIsNamedByTheTextAsTyped) {
  const QString seek = QString::fromStdString(main->DB->GetTextByName("SEEK"));
  ASSERT_FALSE(seek.isEmpty());
  struct Case {
    const char *typed, *shown;
  };
  const Case cases[] = {
      {"ink \xf0\x9f\x98\x80", "ink \xf0\x9f\x98\x80"},
      {"  \xf0\x9f\x96\xa8 ink\t ", "\xf0\x9f\x96\xa8 ink"},
      {"\xef\xbd\x89\xef\xbd\x8e\xef\xbd\x8b", "\xef\xbd\x89\xef\xbd\x8e\xef\xbd\x8b"},
      {"ink \xc3\xbc", "ink \xc3\xbc"},
      // A full-width blank at the end (a Japanese keyboard's space), which
      // the search leaves off as it leaves off a plain one.
      {"\xef\xbd\x89\xef\xbd\x8e\xef\xbd\x8b\xe3\x80\x80", "\xef\xbd\x89\xef\xbd\x8e\xef\xbd\x8b"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    main->edtSeek->SetText(QString::fromUtf8(c.typed));
    QChar enter(13);
    main->edtSeekKeyPress(enter);
    ASSERT_NE(FormSeek, nullptr);
    const QString caption = seek + " '" + QString::fromUtf8(c.shown) + "'";
    EXPECT_EQ(TabCaption(CurrentTab()).toStdString(), caption.toStdString());
    EXPECT_EQ(FormSeek->Caption().toStdString(), caption.toStdString());
    EXPECT_TRUE(FormSeek->lblTitle->Caption().startsWith(caption)) << FormSeek->lblTitle->Caption().toStdString();
  }
}

// Lines pasted into the one-line field stay in its text, shown as blanks: the
// search, the page's tab and title and the no-match message take them as the
// blanks the field shows (the tab and the title broke in two at the line break).
TEST_F(PagesTest, PastedLineBreaksAreTheBlanksTheFieldShows) {
  seams::ScriptedMessages messages;
  const QString seek = QString::fromStdString(main->DB->GetTextByName("SEEK"));
  struct Case {
    const char *pasted, *shown;
    std::size_t similar;  // 0: nothing found
  };
  const Case cases[] = {
      {"ink\ncyan", "ink cyan", 9},
      {"ink\r\ncyan\r\n", "ink  cyan", 9},  // a Windows line break: two blanks
      {"\nink\tcyan", "ink cyan", 9},
      {"ink\xe2\x80\xa8" "cyan", "ink cyan", 9},
      {"zzzq\nqqqz", "zzzq qqqz", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    main->edtSeek->clear();
    main->edtSeek->paste();
    ASSERT_EQ(main->edtSeek->Text(), QString::fromUtf8(c.pasted));  // the field keeps what was pasted
    const std::size_t shownBefore = messages.Shown().size();
    QChar enter(13);
    main->edtSeekKeyPress(enter);
    if (c.similar == 0) {
      ASSERT_EQ(messages.Shown().size(), shownBefore + 1);
      EXPECT_EQ(messages.Shown().back().text.toStdString(),
                std::string("Nothing found for \"") + c.shown + "\".");
      continue;
    }
    ASSERT_NE(FormSeek, nullptr);
    EXPECT_EQ(FormSeek->Similar.size(), c.similar);
    const std::string caption = (seek + " '" + QString::fromUtf8(c.shown) + "'").toStdString();
    EXPECT_EQ(TabCaption(CurrentTab()).toStdString(), caption);
    EXPECT_EQ(FormSeek->lblTitle->Caption().toStdString(), caption);
  }
}

// A whole letter pasted into the field: the message names its start, so that
// the box stays within the screen and its button in reach.
TEST_F(PagesTest, NoMatchMessageOfALongPasteNamesItsStart) {
  seams::ScriptedMessages messages;
  QString pasted;
  while (pasted.size() < 17000) pasted += QStringLiteral("printer toner zzzq ");
  main->edtSeek->SetText(pasted);
  QChar enter(13);
  main->edtSeekKeyPress(enter);
  ASSERT_EQ(messages.Shown().size(), 1u);
  const QString text = messages.Shown()[0].text;
  EXPECT_TRUE(text.startsWith("Nothing found for \"printer toner zzzq printer")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QString::fromUtf8("\u2026\"."))) << text.toStdString();
  EXPECT_LT(text.size(), 400);
}

// Result pages are the exception to the reuse of tabs: two searches for the same text give two
// tabs with equal captions, and FormSeek moves on to the newer page.
TEST_F(PagesTest, RepeatedSearchOpensAnotherResultPage) {
  Search("CX-510BK");
  TFormSeek *first = FormSeek;
  Search("CX-510BK");
  ASSERT_EQ(TabCount(), 4);
  EXPECT_EQ(TabCaption(2), TabCaption(3));
  EXPECT_NE(FormSeek, first);
  EXPECT_EQ(CurrentTab(), 3);
  EXPECT_EQ(Page(2), first);
}

TEST_F(PagesTest, OpenBrandPageFromResultsWhenOnlyAMakerWasNamed) {
  seams::ScriptedMessages messages;
  // The results are set by hand in the globals that a search fills. They keep their contents
  // between searches, so the lists are cleared to leave the maker as the only result.
  SeekExact.clear();
  SeekSimilar.clear();
  SeekHint.clear();
  // A maker id of 0 still counts as a maker: the page of the brand record it
  // gives (here the empty one).
  SeekBrandId = 0;
  main->OpenSeekResults("x");
  ASSERT_EQ(TabCount(), 3);
  EXPECT_NE(dynamic_cast<TFormBrand *>(Page(2)), nullptr);
  EXPECT_TRUE(messages.Shown().empty());

  // -1 means that no maker was named. With both lists empty, the message appears and no page is
  // added.
  SeekBrandId = -1;
  main->OpenSeekResults("x");
  EXPECT_EQ(TabCount(), 3);
  EXPECT_EQ(messages.Shown().size(), 1u);

  // Opening the maker's page again selects its tab.
  SeekBrandId = kEpson;
  main->OpenSeekResults("Epson");
  // Home is selected in between, so that the final check shows the second call moving to the tab
  // and not just leaving it selected.
  main->tabSet->SetTabIndex(0);
  main->OpenSeekResults("Epson");
  // Home, News, the page of maker 0 and one page for Epson; the second call added none.
  EXPECT_EQ(TabCount(), 4);
  EXPECT_EQ(CurrentTab(), 3);
}

TEST_F(PagesTest, SearchWithoutCatalogueShowsNothing) {
  seams::ScriptedMessages messages;
  // Without a catalogue the search ends silently, with neither a page nor the message for an empty
  // result.
  main->DB.reset();
  Search("Canon");
  EXPECT_EQ(TabCount(), 2);
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(PagesTest, OpenLinkByTypeAndKind) {
  struct Case {
    // The links run against one window, so each page that opens adds to those before it. pageClass
    // decides whether a page is expected at all; a null caption beside a class, as for 5000002,
    // only leaves the caption unchecked.
    const char *anchor;
    const char *caption;  // nullptr: nothing opens
    const char *pageClass;
  } cases[] = {
      {"145130000", "Inkjet printers", "TFormCategory"},  // kind 2001
      {"7000001", "Office printers", "TFormGroup"},       // kind 2002
      {"20000593", "Epson", "TFormBrand"},                // kind 2005
      {"5000002", nullptr, "TFormGroup"},                 // kind 2006
      {"6000001", "Corvia", "TFormGroup"},                // kind 2007
      {"10000003", "Canon CX-510BK|2970A001", "TFormItemMore"},
      {"10000001", "Canon Corvia 1100A", "TFormItemMore"},
      {"99903001", nullptr, nullptr},  // a caption key (Type 0)
      {"1001", nullptr, nullptr},      // a name item (Type 1, kind 2000)
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.anchor);
    // Tabs are counted from 0, so the count before the call is also the index of the page the call
    // adds.
    const int before = TabCount();
    // Passed by reference and set to true for each case, so that the false below comes from
    // OpenLink. It is cleared for links that open nothing as well.
    bool autoHandle = true;
    main->OpenLink(nullptr, 1, 1, c.anchor, autoHandle);
    EXPECT_FALSE(autoHandle);
    if (!c.pageClass) {
      EXPECT_EQ(TabCount(), before);
      continue;
    }
    ASSERT_EQ(TabCount(), before + 1);
    EXPECT_EQ(CurrentTab(), before);
    EXPECT_EQ(ClassOf(CurrentPage()), c.pageClass);
    if (c.caption) {
      EXPECT_EQ(TabCaption(before), QString::fromUtf8(c.caption));
    }
    // The page and its tab must agree on the caption, since the open routines find existing pages
    // by the tab's caption.
    EXPECT_EQ(CurrentPage()->Caption(), TabCaption(before));
  }
}

// Looking up an unknown id gives an empty record and not an error. Its Id is 0 and its caption is
// empty, as the last case of the caption table shows.
TEST_F(PagesTest, OpenLinkToAnUnknownIdOpensThePageOfTheEmptyItem) {
  bool autoHandle = true;
  main->OpenLink(nullptr, 1, 1, "99999999", autoHandle);
  ASSERT_EQ(TabCount(), 3);
  auto *page = dynamic_cast<TFormItemMore *>(Page(2));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->P.Id, 0);
  EXPECT_EQ(TabCaption(2), "");
}

// The failed conversion ends in a message that names the anchor, and no exception reaches the
// caller. The link still counts as handled.
TEST_F(PagesTest, OpenLinkWithAnAnchorThatIsNoNumberShowsTheConversionError) {
  seams::ScriptedMessages messages;
  bool autoHandle = true;
  main->OpenLink(nullptr, 1, 1, "http://example.com", autoHandle);
  EXPECT_FALSE(autoHandle);
  EXPECT_EQ(TabCount(), 2);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_TRUE(messages.Shown()[0].text.contains("http://example.com"));
}

TEST_F(PagesTest, OpenRoutinesReuseATabByCaptionWithoutRefilling) {
  bool autoHandle = true;
  main->OpenLink(nullptr, 1, 1, "10000003", autoHandle);
  TForm *page = Page(2);
  main->OpenLink(nullptr, 1, 1, "145130000", autoHandle);
  ASSERT_EQ(TabCount(), 4);
  EXPECT_EQ(CurrentTab(), 3);

  // The same item again: its tab is selected; the page is the same object.
  main->OpenLink(nullptr, 1, 1, "10000003", autoHandle);
  EXPECT_EQ(TabCount(), 4);
  EXPECT_EQ(CurrentTab(), 2);
  EXPECT_EQ(Page(2), page);

  // A page opened another way with the same caption is found as well.
  main->OpenItemPage(main->DB->Items.GetRecord(10000003));
  EXPECT_EQ(TabCount(), 4);
  main->OpenCategoryPage(main->DB->Items.GetRecord(145130000));
  EXPECT_EQ(TabCount(), 4);
  EXPECT_EQ(CurrentTab(), 3);

  // A brand named as a fixed page gets a page of its own, and that again.
  const recBrand news{0, 0, 0, "News", "OEM", "", ""};
  main->OpenBrandPage(news);
  ASSERT_EQ(TabCount(), 5);
  EXPECT_NE(dynamic_cast<TFormBrand *>(Page(4)), nullptr);
  main->tabSet->SetTabIndex(0);
  main->OpenBrandPage(news);
  EXPECT_EQ(TabCount(), 5);
  EXPECT_EQ(CurrentTab(), 4);
}

// A shop named as a maker, and a maker's item without a SKU (captioned by the
// maker's name alone): the brand page and the reseller page each open their
// own tab beside the other page of that caption, and opening them again
// selects them.
TEST_F(PagesTest, BrandAndResellerPagesAreFoundByWhatTheyShow) {
  const recBrand epson = main->DB->Brands.GetRecord(kEpson);
  recReseller shop;
  shop.Id = 4801;
  shop.Name = epson.Name;
  AddReseller(shop);
  recItem bare = Item(kEpson, 145221000, "", "", "Ink without a part number");
  bare.Id = NextId();
  bare.Type = 2;
  bare = AddItem(bare, bare.LongText);
  ASSERT_EQ(main->ItemPageCaption(bare), epson.Name);

  struct Case {
    const char *name;
    std::function<void()> openOther;
    const char *otherClass;
  } cases[] = {
      {"reseller first", [&] { main->OpenResellerPage(shop); }, "TFormReseller"},
      {"item first", [&] { main->OpenItemPage(bare); }, "TFormItemMore"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    while (TabCount() > 2) main->ClosePageByCaption(TabCaption(2));
    c.openOther();
    main->OpenBrandPage(epson);
    if (std::string(c.otherClass) != "TFormReseller") main->OpenResellerPage(shop);
    std::map<std::string, int> tabOf;
    for (int i = 2; i < TabCount(); ++i) {
      EXPECT_EQ(TabCaption(i), QString::fromStdString(epson.Name));
      tabOf[ClassOf(Page(i))] = i;
    }
    ASSERT_EQ(tabOf.count("TFormBrand"), 1u);
    ASSERT_EQ(tabOf.count("TFormReseller"), 1u);
    ASSERT_EQ(tabOf.count(c.otherClass), 1u);
    EXPECT_EQ(dynamic_cast<TFormBrand *>(Page(tabOf["TFormBrand"]))->BrandRec.Id, kEpson);
    EXPECT_EQ(dynamic_cast<TFormReseller *>(Page(tabOf["TFormReseller"]))->ResellerRec.Id, shop.Id);

    const int tabs = TabCount();
    for (const char *again : {"TFormBrand", "TFormReseller", "TFormBrand"}) {
      main->tabSet->SetTabIndex(0);
      if (std::string(again) == "TFormBrand")
        main->OpenBrandPage(epson);
      else
        main->OpenResellerPage(shop);
      EXPECT_EQ(TabCount(), tabs);
      EXPECT_EQ(CurrentTab(), tabOf[again]) << again;
    }
  }
}

// One SKU of a maker in two product lines gives two items one caption: each
// opens its own page, and opening either again selects that item's page.
TEST_F(PagesTest, ItemsSharingACaptionEachOpenTheirOwnPage) {
  recItem ink = main->DB->Items.GetRecord(16000149);
  ASSERT_EQ(ink.Id, 16000149);
  recItem ribbon = ink;
  ribbon.Id = 16999001;
  ribbon.LongText = "Ribbon black compatible";
  ASSERT_EQ(main->ItemPageCaption(ink), main->ItemPageCaption(ribbon));
  const auto itemOf = [&](int tab) {
    auto *page = dynamic_cast<TFormItemMore *>(Page(tab));
    return page ? page->P.Id : -1;
  };

  main->OpenItemPage(ink);
  main->OpenItemPage(ribbon);
  ASSERT_EQ(TabCount(), 4);
  EXPECT_EQ(itemOf(2), ink.Id);
  EXPECT_EQ(itemOf(3), ribbon.Id);
  EXPECT_EQ(CurrentTab(), 3);

  main->OpenItemPage(ink);
  EXPECT_EQ(TabCount(), 4);
  EXPECT_EQ(CurrentTab(), 2);
  main->OpenItemPage(ribbon);
  EXPECT_EQ(TabCount(), 4);
  EXPECT_EQ(CurrentTab(), 3);
}

// Two series of one name (two makers'), two categories of one name, a group
// and a category of one name: a link to each opens its own page, and following
// it again selects that page, not the other of the same caption.
TEST_F(PagesTest, GroupsAndCategoriesSharingANameEachOpenTheirOwnPage) {
  constexpr std::int32_t kGroup = 2002, kSeries = 2007, kCategory = 2001;
  struct Case {
    const char *name;
    std::int32_t first, second;
  };
  const Case cases[] = {{"two series", kSeries, kSeries},
                        {"two groups", kGroup, kGroup},
                        {"two categories", kCategory, kCategory},
                        {"a group and a category", kGroup, kCategory}};
  // What the page on a tab shows: its item's id, -1 for another kind of page.
  const auto shownOn = [&](int tab) -> std::int32_t {
    if (const auto *group = dynamic_cast<TFormGroup *>(Page(tab))) return group->G.Id;
    if (const auto *category = dynamic_cast<TFormCategory *>(Page(tab))) return category->CategoryItem.Id;
    return -1;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("Stylus ") + c.name;
    std::int32_t ids[2] = {};
    for (int k = 0; k < 2; ++k) {
      recItem item;
      item.Id = NextId();
      item.Type = 1;
      item.Category = k == 0 ? c.first : c.second;
      item.LongText = name;
      ids[k] = AddItem(item).Id;
    }
    const int before = TabCount();
    bool autoHandle = true;
    for (const std::int32_t id : ids) main->OpenLink(nullptr, 1, 1, std::to_string(id), autoHandle);
    ASSERT_EQ(TabCount(), before + 2);
    EXPECT_EQ(TabCaption(before), QString::fromStdString(name));
    EXPECT_EQ(TabCaption(before + 1), QString::fromStdString(name));
    EXPECT_EQ(shownOn(before), ids[0]);
    EXPECT_EQ(shownOn(before + 1), ids[1]);

    for (int k : {0, 1, 1, 0}) {
      main->OpenLink(nullptr, 1, 1, std::to_string(ids[k]), autoHandle);
      EXPECT_EQ(TabCount(), before + 2);
      EXPECT_EQ(CurrentTab(), before + k);
    }
    // Opened by their records (the lookup popups, the finder) the same.
    for (int k : {1, 0}) {
      const recItem item = main->DB->Items.GetRecord(ids[k]);
      if (item.Category == kCategory)
        main->OpenCategoryPage(item);
      else
        main->OpenGroupPage(item);
      EXPECT_EQ(TabCount(), before + 2);
      EXPECT_EQ(CurrentTab(), before + k);
    }
  }
}

// The hidden tab of a detached page is still found by its caption, so opening it again leads to
// the window and makes no second page.
TEST_F(PagesTest, AnOpenPageInItsOwnWindowIsBroughtBackToTheFront) {
  main->OpenBrandPage(main->DB->Brands.GetRecord(kEpson));
  ASSERT_EQ(TabCount(), 3);
  TForm *page = Page(2);
  main->DetachPage(page);
  ASSERT_FALSE(main->tabSet->TabVisible(2));
  QWidget *window = page->window();
  ASSERT_NE(window, static_cast<QWidget *>(main));
  // Hidden so that the visibility checked below can only come from the second opening.
  window->hide();
  main->tabSet->SetTabIndex(0);

  main->OpenBrandPage(main->DB->Brands.GetRecord(kEpson));
  EXPECT_EQ(TabCount(), 3);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(page->window(), window);
  // The empty sheet of the detached page is not shown.
  EXPECT_EQ(CurrentTab(), 0);
}

TEST_F(PagesTest, ResellerAndPosPages) {
  recReseller reseller = main->DB->Resellers.GetRecord(1);
  main->OpenResellerPage(reseller);
  ASSERT_EQ(TabCount(), 3);
  EXPECT_EQ(TabCaption(2), "Office Direkt");
  EXPECT_NE(dynamic_cast<TFormReseller *>(Page(2)), nullptr);

  // The click handler is called directly. It opens the page and stores it in FormPosIntern, and a
  // later OpenPOSPage finds that page again.
  main->imgPOSClick();
  ASSERT_EQ(TabCount(), 4);
  EXPECT_EQ(TabCaption(3), "POS");
  ASSERT_NE(main->FormPosIntern, nullptr);
  EXPECT_EQ(static_cast<TForm *>(main->FormPosIntern), Page(3));
  // Moves away from the POS tab, so that the next call has to select it.
  main->tabSet->SetTabIndex(0);
  main->OpenPOSPage();
  EXPECT_EQ(TabCount(), 4);
  EXPECT_EQ(CurrentTab(), 3);
}

TEST_F(PagesTest, EnterInTheSearchFieldSearches) {
  // Emptied so that the typed name is the whole search text.
  main->edtSeek->SetText("");
  main->edtSeek->setFocus();
  QTest::keyClicks(main->edtSeek, "Epson");
  QTest::keyClick(main->edtSeek, Qt::Key_Return);
  ASSERT_EQ(TabCount(), 3);
  EXPECT_EQ(TabCaption(2), "Epson");
  // The text stays in the field after the search and is not replaced by the prompt.
  EXPECT_EQ(main->edtSeek->Text(), "Epson");
}

}  // namespace
}  // namespace pagestest
