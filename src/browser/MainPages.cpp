// The main window as a browser of pages: hosting, tabs, history, the page
// limit, detached windows, the title bar style, hover, keys and resizing.
#include <QFontMetrics>
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <utility>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "ExtCtrls.h"
#include "Main.h"
#include "Tabs.h"
#include "UFormExternal.h"

namespace {

// Counts the tab just added as well: the sixteenth tab already makes PushHistory close the page at
// tab 2, which leaves 15 when no other tab shares its caption.
constexpr int kPageLimit = 16;

// typeid of the dereferenced pointer yields the most derived class, so object must not be null.
// The demangled text is malloc'ed and freed here; when demangling fails the raw name is returned
// instead.
std::string ClassNameOf(const QObject *object) {
  const char *mangled = typeid(*object).name();
  int status = 0;
  char *plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  return name;
}

// The page hosted directly in a sheet.
TForm *HostedPage(QWidget *sheet) {
  if (!sheet) return nullptr;
  for (QObject *child : sheet->children())
    if (auto *page = dynamic_cast<TForm *>(child)) return page;
  return nullptr;
}

}  // namespace

// A detached page is no longer a child of its sheet, so the second search goes by the tag
// DetachPage gave it. Null when neither place has a page for the tab.
TForm *TFormMain::PageOfTab(int index) const {
  if (TForm *page = HostedPage(pc->Pages(index))) return page;
  for (TFormExternal *window : externals_)
    if (TForm *page = window->Page(); page && page->Tag() == index) return page;
  return nullptr;
}

bool TFormMain::RaiseDetachedPage(int index) {
  if (index < 0 || index >= tabSet->TabCount() || tabSet->TabVisible(index)) return false;
  TForm *page = PageOfTab(index);
  if (!page) return false;
  QWidget *window = page->window();
  if (window == this) return false;
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
  return true;
}

void TFormMain::AddPage(TForm *page) {
  // Sheet and tab are appended together because one index names both everywhere in this class.
  TTabSheet *sheet = pc->AddSheet();
  tabSet->AddTab(page->Caption());
  tabSet->SetTabIndex(tabSet->TabCount() - 1);
  page->HostIn(sheet);
  pc->SetActivePage(sheet);
  // The page limit may have closed earlier tabs while this one was selected;
  // the new page stays the selected one under its new index.
  const int index = pc->IndexOf(sheet);
  if (tabSet->TabIndex() != index) tabSet->SetTabIndex(index);
  pc->SetActivePage(sheet);
  page->Show();
  page->repaint();
}

void TFormMain::tabSetChange(TAdvTabSet *, int newTab, bool &allowChange) {
  pc->SetActivePageIndex(newTab);
  PushHistory(newTab);
  allowChange = true;
}

// A tab index enters History once. Selecting a tab already listed leaves both the list and
// HistoryPos as they are: with {0, 1, 5}, going to 1 changes nothing.
void TFormMain::PushHistory(int tab) {
  if (std::find(History.begin(), History.end(), tab) == History.end()) {
    History.push_back(static_cast<std::int16_t>(tab));
    HistoryPos = static_cast<std::int16_t>(History.size() - 1);
  }
  // Closes the oldest closable page, but never the one being selected.
  if (tabSet->TabCount() >= kPageLimit && tab != 2)
    ClosePagesCaptioned(tabSet->TabCaption(2), pc->Pages(tab));
}

void TFormMain::ClosePageByCaption(const QString &caption) {
  ClosePagesCaptioned(caption, nullptr);
}

void TFormMain::ClosePageByCaption(const std::string &ansiCaption) {
  ClosePagesCaptioned(AnsiToQString(ansiCaption), nullptr);
}

// After a removal i stays put, because the next tab has slid into its place. The page to keep is
// given by its sheet, as its index may drop while earlier tabs close.
void TFormMain::ClosePagesCaptioned(const QString &caption, const QWidget *keepSheet) {
  int i = 0;
  while (i < tabSet->TabCount()) {
    if (tabSet->TabCaption(i) != caption || (keepSheet && pc->Pages(i) == keepSheet)) {
      ++i;
      continue;
    }
    tabSet->DeleteTab(i);
    // Runs from the back so that an erase does not shift the positions still to be checked.
    for (std::size_t pos = History.size(); pos-- > 0;)
      if (History[pos] == i) RemoveHistoryEntry(static_cast<int>(pos));
    // Later tabs move down by one: closing tab 2 turns {0, 2, 5} first into {0, 5}, then into {0,
    // 4}.
    for (std::int16_t &entry : History)
      if (entry > i) --entry;
    // Keeps the position inside the shortened list, and at 0 when the list is empty.
    if (HistoryPos > static_cast<int>(History.size()) - 1)
      HistoryPos = static_cast<std::int16_t>(std::max<int>(0, static_cast<int>(History.size()) - 1));
    // Must be read before FreeTabPage deletes the sheet; afterwards the active index may mean
    // another page.
    const bool shown = pc->ActivePageIndex() == i;
    FreeTabPage(i);
    // Detached pages remember their tab by index: keep them naming theirs.
    for (TFormExternal *window : externals_)
      if (TForm *page = window->Page(); page && page->Tag() > i) page->SetTag(page->Tag() - 1);
    if (shown) pc->SetActivePageIndex(tabSet->TabIndex());
  }
}

void TFormMain::RemoveHistoryEntry(int position) {
  if (position < 0 || position >= static_cast<int>(History.size())) return;
  History.erase(History.begin() + position);
}

void TFormMain::FreeTabPage(int index) {
  TForm *page = PageOfTab(index);
  if (page) {
    ++pagesFreed_;
    if (page->objectName() == QLatin1String("FormPosIntern")) FormPosIntern = nullptr;
    auto window = std::find_if(externals_.begin(), externals_.end(),
                               [page](TFormExternal *w) { return w->Page() == page; });
    const std::string className = ClassNameOf(page);
    try {
      if (window != externals_.end()) {
        TFormExternal *w = *window;
        externals_.erase(window);
        delete w;  // with the page inside it
      } else {
        delete page;
      }
    } catch (...) {
      ShowMessage(className);
    }
  }
  pc->DeleteSheet(index);
}

void TFormMain::imgNavClick(TImage *sender) {
  if (History.empty()) return;
  const int last = static_cast<int>(History.size()) - 1;
  int pos = HistoryPos;
  if (sender == imgFirst)
    pos = 0;
  else if (sender == imgLast)
    pos = last;
  else if (sender == imgBack)
    pos = std::max(0, pos - 1);
  else if (sender == imgForward)
    pos = std::min(last, pos + 1);
  HistoryPos = static_cast<std::int16_t>(std::clamp(pos, 0, last));
  try {
    // A detached page's sheet is empty: its window is what there is to show.
    const int tab = History[static_cast<std::size_t>(HistoryPos)];
    if (!RaiseDetachedPage(tab)) tabSet->SetTabIndex(tab);
  } catch (...) {
  }
}

// The direct call shows and records the sheet without relying on SetTabIndex to raise a change.
void TFormMain::imgHomeClick() {
  bool allow = true;
  tabSetChange(tabSet, 0, allow);
  tabSet->SetTabIndex(0);
}

void TFormMain::imgNewsClick() {
  bool allow = true;
  tabSetChange(tabSet, 1, allow);
  tabSet->SetTabIndex(1);
}

void TFormMain::DetachPage(TForm *page) {
  if (!page) return;
  // Only a page in its own tab sheet can go: the detach icon of a page that
  // already has a window of its own does nothing, and the tab hidden is the
  // page's own, whatever the tab row shows meanwhile.
  const int tab = pc->IndexOf(dynamic_cast<TTabSheet *>(page->parentWidget()));
  if (tab < 0) return;
  auto *window = new TFormExternal(this);
  externals_.push_back(window);
  page->HostIn(window->pnl);
  // The tag is the page's only link to its tab while detached. The empty sheet stays and the tab
  // is merely hidden, so the other indices do not move.
  page->SetTag(tab);
  window->SetCaption(page->Caption());
  tabSet->SetTabVisible(tab, false);
  window->Show();
}

void TFormMain::DockPage(TFormExternal *window) {
  auto it = std::find(externals_.begin(), externals_.end(), window);
  if (it == externals_.end()) return;
  // A window taken off the list is ignored by a second call. From here on PageOfTab must find the
  // page through its sheet, not its tag.
  externals_.erase(it);
  if (TForm *page = window->Page()) {
    const int i = page->Tag();
    page->HostIn(pc->Pages(i));
    pc->SetActivePageIndex(i);
    tabSet->SetTabVisible(i, true);
    tabSet->SetTabIndex(i);
  }
  // The empty window has no further use.
  window->deleteLater();
}

void TFormMain::FreeDetachedWindows() {
  std::vector<TFormExternal *> windows;
  windows.swap(externals_);
  pagesFreed_ += windows.size();
  for (TFormExternal *window : windows) delete window;
}

void TFormMain::CloseDetachedWindows() {
  std::vector<TFormExternal *> windows;
  windows.swap(externals_);
  // Their pages are as good as gone: a print dialog open on one of them
  // prints nothing once it closes (its redraw may free them already).
  pagesFreed_ += windows.size();
  // The close may come from inside a detached page's own handler (the
  // log-off poll while its print dialog is open): the page goes once that
  // handler has returned, and is hidden at once.
  for (TFormExternal *window : windows) {
    window->hide();
    window->deleteLater();
  }
}

void TFormMain::StyleTitleBar(TGradientLabel *&label, TImage *&printIcon, TImage *&detachIcon) {
  if (!label) return;
  label->SetColor(Parameter.MainColor);
  label->SetColorTo(Parameter.GradientEndColor);
  label->Font().SetColor(clWhite);
  label->Font().SetStyle(fsBold);
  label->Font().SetHeight(18);
  QWidget *parent = label->parentWidget();
  const int width = parent ? parent->width() : label->width();
  ::SetWidth(label, width - 18);
  if (printIcon) ::SetLeft(printIcon, width - 59);
  if (detachIcon) ::SetLeft(detachIcon, width - 33);
  // The text stops before the print icon (the detach icon lies right of it);
  // a longer title ends in "..." and shows whole as the tool tip.
  if (printIcon && printIcon->parentWidget() == parent)
    label->SetTextRightMargin(label->x() + label->width() - printIcon->x() + 4);
}

void TFormMain::lblMouseMove(TLabel *sender) {
  if (!sender) return;
  sender->Font().SetStyle(sender->Font().Style() | fsUnderline);
  tmrLabelUnderline->SetEnabled(true);
}

void TFormMain::tmrLabelUnderlineTimer() {
  // Switches itself off, so one hover leads to one clearing of the underlines.
  tmrLabelUnderline->SetEnabled(false);
  for (TLabel *l : {lblHome, lblNews, lblHelp, lblBrands, lblReseller, lblPOS}) l->Font().SetStyle(0);
}

void TFormMain::FormKeyDown(int &key, Qt::KeyboardModifiers shift) {
  // Drops other modifiers, such as the keypad flag, so that Ctrl+F matches but Ctrl+Shift+F does
  // not.
  const Qt::KeyboardModifiers held = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key == Qt::Key_F2) {
    edtSeek->SelectAll();
    edtSeek->SetFocus();
  } else if (key == Qt::Key_F && held == Qt::ControlModifier) {
    edtSeek->SetFocus();
  }
}

void TFormMain::edtSeekClick() {
  edtSeek->SetFocus();
  if (!SeekPrompt.isEmpty() && edtSeek->Text() == SeekPrompt) edtSeek->SelectAll();
}

QString TFormMain::SeekFieldText() const {
  QString text = edtSeek->Text();
  // Typed before or after the prompt (focused by Ctrl+F, which selects nothing).
  if (const qsizetype at = SeekPrompt.isEmpty() ? -1 : text.indexOf(SeekPrompt); at >= 0)
    text.remove(at, SeekPrompt.size());
  // A pasted line break or tab stays in the one-line field, which shows it as a
  // blank; named as it is, it broke the result page's tab and title in two.
  for (QChar &c : text)
    if (c.unicode() < ' ' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = QLatin1Char(' ');
  return text;
}

// Stacks 26 letter panels, centred. Height 600 gives size 598 / 26 = 23 and offset 1, so "C"
// starts at 2 * 23 + 1 = 47. At height 300 the minimum of 15 applies and the offset is -45: the
// column overhangs equally at both ends.
void TFormMain::pnlAZResize() {
  const int h = pnlAZ->height();
  const int size = std::clamp((h - 2) / 26, 15, 30);
  const int offset = (h - 26 * size) / 2;
  for (TPanel *letter : pnlLetters) {
    const QString caption = letter->Caption();
    const int n = caption.isEmpty() ? 0 : caption.at(0).unicode() - 'A';
    ::SetBounds(letter, 0, n * size + offset, pnlAZ->width(), size);
  }
}

void TFormMain::FitFavouriteBrandGrid() {
  if (!pnlLeft || !pnlFavB || !sgFavBrand) return;
  const int shown = std::clamp(pnlLeft->height() - pnlFavB->y(), 0, pnlFavB->height());
  ::SetBounds(sgFavBrand, 0, 0, pnlFavB->width(), shown);
}

void TFormMain::FitLeftColumn() {
  if (!pnlLeft) return;
  int width = 130;
  for (const TLabel *l : {lblNews, lblPOS, lblBrands, lblReseller, lblFavourites})
    width = std::max(width, l->x() + l->width() + 6);
  if (width == pnlLeft->width()) return;
  ::SetWidth(pnlLeft, width);
  RealignControls(this);
}

void TFormMain::LevelNavLabels() {
  constexpr int kDesignTop = 14;
  for (const auto &[icon, label] : {std::pair{imgHome, lblHome}, std::pair{imgHelp, lblHelp}}) {
    if (!icon || !label) continue;
    const QFontMetrics metrics(label->font());
    // From the label's top to the middle of its letters without descenders.
    const int toLetters = (label->height() - metrics.height()) / 2 + metrics.ascent() - metrics.capHeight() / 2;
    const int centred = icon->y() + icon->height() / 2 - toLetters;
    ::SetTop(label, centred < kDesignTop - 1 ? centred : kDesignTop);
  }
}

void TFormMain::changeEvent(QEvent *event) {
  TForm::changeEvent(event);
  // The labels have taken the new font and their size by now.
  if (event->type() == QEvent::FontChange) {
    FitLeftColumn();
    LevelNavLabels();
  }
}

void TFormMain::pnlMainResize() {
  ::SetBounds(pc, 0, 0, pnlMain->width(), pnlMain->height());
}
