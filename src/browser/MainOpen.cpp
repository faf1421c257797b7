// The search field's dispatch, the link handler of every list grid and the
// routines that open a page or select its open tab.
#include <QList>
#include <QPointer>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "Ansi.h"
#include "ListCells.h"
#include "Main.h"
#include "Tabs.h"
#include "UDB61.h"
#include "UFormBrand.h"
#include "UFormCategory.h"
#include "UFormGroup.h"
#include "UFormItemMore.h"
#include "UFormPOSIntern.h"
#include "UFormReseller.h"
#include "UFormSeek.h"
#include "USeek.h"
#include "platform/core/SysUtils.h"

namespace {

constexpr std::int32_t kTextNoMatch = 99900958;
constexpr std::int32_t kKindCategory = 2001;
constexpr std::int32_t kKindGroup = 2002;
constexpr std::int32_t kKindBrandLink = 2005;
constexpr std::int32_t kKindEngineGroup = 2006;
constexpr std::int32_t kKindSeries = 2007;

// Selects tab i; false when there is none (-1). A page that lives in a window
// of its own is brought to the front instead, since its tab sheet is empty.
bool SelectTab(TFormMain &main, int i) {
  if (i < 0) return false;
  if (!main.tabSet->TabVisible(i)) {
    main.RaiseDetachedPage(i);
    return true;
  }
  bool allow = true;
  main.tabSetChange(main.tabSet, i, allow);
  main.tabSet->SetTabIndex(i);
  return true;
}

bool SelectOpenPage(TFormMain &main, const QString &caption) {
  return SelectTab(main, main.FindTabByCaption(caption));
}

// Selects the last tab of that caption whose page is a Page that shows what
// its caller opens; false when there is none.
template <class Page, class Shows>
bool SelectPageOf(TFormMain &main, const QString &caption, Shows shows) {
  for (int i = main.tabSet->TabCount() - 1; i >= 0; --i) {
    if (main.tabSet->TabCaption(i) != caption) continue;
    const auto *page = dynamic_cast<const Page *>(main.PageOfTab(i));
    if (page && shows(*page) && SelectTab(main, i)) return true;
  }
  return false;
}

// Creates the page with the main window as owner, fills it and hosts it. A page
// whose filling fails is freed again.
template <class Page, class Fill>
Page *CreateAndHost(TFormMain &main, Fill fill) {
  auto page = std::make_unique<Page>(&main);
  fill(*page);
  Page *hosted = page.release();
  main.AddPage(hosted);
  return hosted;
}

// A letter or digit that 1252 cannot write (Cyrillic, Chinese): its word is in
// no name or code, though folded to '?' it would only part the other words.
bool HasUnwritableWord(const QString &typed) {
  const QList<uint> codes = typed.toUcs4();
  for (const uint code : codes) {
    if (!QChar::isLetterOrNumber(code)) continue;
    const char32_t c = code;
    if (FoldToAnsi(QString::fromUcs4(&c, 1)).find('?') != std::string::npos) return true;
  }
  return false;
}

// The typed text as a message names it: a long paste (a whole letter) by its
// start, or the box would stand taller than the screen, its button out of reach.
QString ShownTypedText(QString typed) {
  constexpr qsizetype kShownChars = 300;
  if (typed.size() <= kShownChars) return typed;
  qsizetype cut = kShownChars;
  if (typed.at(cut - 1).isHighSurrogate()) --cut;
  return typed.left(cut) + QChar(0x2026);
}

// The typed text without the blanks and control characters at its ends that
// the search leaves off (Trim's, on the folded text: a full-width or other
// wide space folds to a plain one).
QString TrimmedAsSearched(const QString &typed) {
  const auto blank = [](QChar c) {
    if (c.unicode() <= ' ') return true;
    if (c.isSurrogate()) return false;
    const std::string folded = FoldToAnsi(QString(c));
    return !folded.empty() && std::all_of(folded.begin(), folded.end(),
                                          [](char b) { return static_cast<unsigned char>(b) <= ' '; });
  };
  qsizetype from = 0, to = typed.size();
  while (from < to && blank(typed.at(from))) ++from;
  while (to > from && blank(typed.at(to - 1))) --to;
  return typed.mid(from, to - from);
}

// The catalogue's format as FormatOne fills it, with the argument as typed.
QString FormatTyped(const std::string &format, const QString &typed) {
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (format[i + 1] == 's')
      return AnsiToQString(listcells::FormatOne(format.substr(0, i), {})) + typed +
             AnsiToQString(listcells::FormatOne(format.substr(i + 2), "%s"));
    ++i;
  }
  return AnsiToQString(listcells::FormatOne(format, {}));
}

}  // namespace

void TFormMain::edtSeekKeyPress(QChar &key) {
  if (key == QChar(13)) {
    key = QChar(0);
    imgGoClick();
  }
}

void TFormMain::imgGoClick() {
  // A failing search or page shows nothing; nor does one typed while a load
  // waits (a retry, its failure shown), when no catalogue is open to search.
  try {
    if (!DB || loading_ || terminating_) return;
    const QString typedText = SeekFieldText();
    const std::string typed = FoldToAnsi(typedText);
    SeekItems(*DB, HasUnwritableWord(typedText) ? std::string() : Trim(typed));
    OpenSeekResults(typed, typedText);
  } catch (...) {
  }
}

void TFormMain::OpenSeekResults(const std::string &typed, const QString &shownTyped) {
  const std::string text = Trim(typed);
  const std::size_t exact = SeekExact.size();
  const std::size_t similar = SeekSimilar.size();
  if (exact == 0 && similar == 0) {
    if (SeekBrandId >= 0)
      OpenBrandPage(DB->Brands.GetRecord(SeekBrandId));
    else
      MessageDlg(FormatTyped(DB->GetText(kTextNoMatch),
                             ShownTypedText(shownTyped.isEmpty() ? AnsiToQString(typed) : shownTyped)),
                 mtInformation, mbOK);
  } else if (exact == 1 && similar == 0) {
    OpenItemPage(SeekExact[0]);
  } else if (exact == 0 && similar == 1) {
    OpenItemPage(SeekSimilar[0]);
  } else {
    // The page takes the lists: the next search replaces them, and once they
    // are shown nothing reads them again (a broad search's are hundreds of MB).
    const std::string hint = SeekHint;
    const TItemArray exactHits = std::exchange(SeekExact, {});
    const TItemArray similarHits = std::exchange(SeekSimilar, {});
    const QString shown = shownTyped.isEmpty() ? AnsiToQString(text) : TrimmedAsSearched(shownTyped);
    TFormSeek *page =
        CreateAndHost<TFormSeek>(*this, [&](TFormSeek &p) { p.Init(exactHits, similarHits, shown, hint); });
    page->FitListsToShownWidth();
    FormSeek = page;
    QObject::connect(page, &QObject::destroyed, [page] {
      if (FormSeek == page) FormSeek = nullptr;
    });
  }
}

void TFormMain::OpenLink(TAdvStringGrid *, int, int, const std::string &anchor, bool &autoHandle) {
  // The grid must never act on the link text itself.
  autoHandle = false;
  try {
    const std::int32_t id = StrToInt(anchor);
    // While a load waits, the pages it has not closed yet link into a
    // catalogue object that is not open: every id would be an empty item.
    if (!DB || loading_ || terminating_) return;
    const recItem item = DB->Items.GetRecord(id);
    if (item.Type == 1) {
      switch (item.Category) {
        case kKindCategory:
          OpenCategoryPage(item);
          break;
        case kKindBrandLink:
          OpenBrandPage(DB->Brands.GetRecord(item.Id));
          break;
        case kKindGroup:
        case kKindEngineGroup:
        case kKindSeries:
          OpenGroupPage(item);
          break;
        default:
          break;
      }
    } else if (item.Type == 2) {
      OpenItemPage(item);
    }
  } catch (const std::exception &e) {
    ShowException(e);
  }
}

int TFormMain::FindTabByCaption(const QString &caption) const {
  if (!tabSet) return -1;
  for (int i = tabSet->TabCount() - 1; i >= 0; --i)
    if (tabSet->TabCaption(i) == caption) return i;
  return -1;
}

int TFormMain::FindTabByCaption(const std::string &ansiCaption) const {
  return FindTabByCaption(AnsiToQString(ansiCaption));
}

std::string TFormMain::ItemPageCaption(const recItem &item) {
  const std::string brandName = DB ? DB->Brands.GetRecord(item.BrandId).Name : std::string();
  if (item.Category >= 145100000 && item.Category <= 145199999) return brandName + " " + item.LongText;
  std::string caption = Trim(brandName + " " + item.SKU);
  if (!item.Code.empty()) caption += "|" + item.Code;
  return caption;
}

void TFormMain::OpenItemPage(recItem item) {
  // One SKU of a maker in two product lines gives two items one caption: only
  // the page of this very item is taken, the other item's would stand for it.
  if (SelectPageOf<TFormItemMore>(*this, AnsiToQString(ItemPageCaption(item)),
                                  [&](const TFormItemMore &p) { return p.P.Id == item.Id; }))
    return;
  CreateAndHost<TFormItemMore>(*this, [&](TFormItemMore &p) { p.Init(item); });
}

void TFormMain::OpenGroupPage(recItem item) {
  // Series of two makers, or a group and a category, may share a name.
  if (SelectPageOf<TFormGroup>(*this, AnsiToQString(item.LongText),
                               [&](const TFormGroup &p) { return p.G.Id == item.Id; }))
    return;
  CreateAndHost<TFormGroup>(*this, [&](TFormGroup &p) { p.Init(item); });
}

void TFormMain::OpenBrandPage(recBrand brand) {
  // A shop may share its name with a maker, and a maker's item without a SKU
  // is captioned by the maker's name: neither page stands for the brand's.
  if (SelectPageOf<TFormBrand>(*this, AnsiToQString(brand.Name),
                               [&](const TFormBrand &p) { return p.BrandRec.Id == brand.Id; }))
    return;
  CreateAndHost<TFormBrand>(*this, [&](TFormBrand &p) { p.Init(brand); });
}

void TFormMain::OpenResellerPage(recReseller reseller) {
  if (SelectPageOf<TFormReseller>(*this, AnsiToQString(reseller.Name),
                                  [&](const TFormReseller &p) { return p.ResellerRec.Id == reseller.Id; }))
    return;
  CreateAndHost<TFormReseller>(*this, [&](TFormReseller &p) { p.Init(reseller); });
}

void TFormMain::OpenCategoryPage(recItem item) {
  if (SelectPageOf<TFormCategory>(*this, AnsiToQString(item.LongText),
                                  [&](const TFormCategory &p) { return p.CategoryItem.Id == item.Id; }))
    return;
  CreateAndHost<TFormCategory>(*this, [&](TFormCategory &p) { p.Init(item); });
}

void TFormMain::OpenPOSPage() {
  if (SelectOpenPage(*this, QStringLiteral("POS"))) return;
  TFormPosIntern *page = CreateAndHost<TFormPosIntern>(*this, [](TFormPosIntern &p) { p.ShowSettings(); });
  // Freeing the page's tab clears this again.
  FormPosIntern = page;
}

void TFormMain::imgPOSClick() {
  OpenPOSPage();
}
