#pragma once
// The catalogue's main window: start-up, the load routine behind the loading
// screen, and the browser of tabbed pages with history and detached windows.
// Every screen reads the catalogue and the run's settings from FormMain.
//
// Other parts of the window live in files of their own and declare their
// methods in their own block below (keep one block per file, so additions
// merge cleanly).
#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Forms.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "Timer.h"
#include "UApplicationParameter.h"
#include "UDBrecords.h"
#include "platform/core/Classes.h"
#include "platform/core/IniFile.h"

class TCatalogueAhead;
class TDB61;
class TFormLogScreen;
class TFormGetBrand;
class TFormHome;
class TFormNews;
class TFormPosIntern;
class TFormExternal;
class TFormWizard;
class TImage;
class TAdvTabSet;
class TPageControl;
class TStatusBar;
class TGradientLabel;
class TAdvStringGrid;

// Offset of the parameter record in the program file (the bare image size),
// handed over by the program block.
extern std::int32_t ExeImageSize;

class TFormMain : public TForm {
 public:
  explicit TFormMain(QWidget *owner = nullptr);
  ~TFormMain() override;

  void SetExeImageSize(std::int32_t size);

  // ---- state of the run (read by every screen) -------------------------------
  TFormLogScreen *LogScreen = nullptr;  // while the loading screen is shown
  TApplicationParameter Parameter{};
  TFormGetBrand *BrandLookup = nullptr;
  TFormGetBrand *ResellerLookup = nullptr;
  TFormHome *FormHome = nullptr;
  TFormNews *FormNews = nullptr;
  TFormPosIntern *FormPosIntern = nullptr;
  std::unique_ptr<TStringList> IgnoredBrands;
  std::string ExeDir;    // with a trailing separator
  std::string DataPath;  // folder of "db61.zip", with a trailing separator
  std::string DBError;
  std::string LangError;
  std::uint8_t Language = 44;
  std::uint16_t Reseller = 65535;  // above 65534: none
  bool POSMode = false;
  std::unique_ptr<TDB61> DB;
  recBrand OwnBrand{};
  std::vector<std::int16_t> History;  // tab indexes in order of first visit
  std::int16_t HistoryPos = 0;
  // Scratch list of the favourites routines and link builders; emptied after
  // every load.
  std::unique_ptr<TStringList> WorkList;

  // ---- layout ---------------------------------------------------------------
  TPanel *pnlTop = nullptr;
  TImage *imgAppLogo = nullptr;
  TPanel *pnlNav = nullptr;
  TImage *imgNavBack = nullptr;  // background of the navigation bar
  TImage *imgHome = nullptr;
  TLabel *lblHome = nullptr;
  TImage *imgSeek = nullptr;  // frame of the search field
  TEdit *edtSeek = nullptr;
  TImage *imgGo = nullptr;
  TImage *imgFirst = nullptr;
  TImage *imgBack = nullptr;
  TImage *imgForward = nullptr;
  TImage *imgLast = nullptr;
  TImage *imgHelp = nullptr;
  TLabel *lblHelp = nullptr;
  TPanel *pnlAZ = nullptr;
  std::array<TPanel *, 26> pnlLetters{};  // "A" to "Z", objects pnlA .. pnlZ
  TPanel *pnlLeft = nullptr;
  TPanel *pnlNews = nullptr;
  TImage *imgNews = nullptr;
  TLabel *lblNews = nullptr;
  TPanel *pnlPOS = nullptr;
  TImage *imgPOS = nullptr;
  TLabel *lblPOS = nullptr;
  TPanel *pnlBrand = nullptr;
  TImage *imgBrands = nullptr;
  TLabel *lblBrands = nullptr;
  TPanel *pnlRes = nullptr;
  TImage *imgReseller = nullptr;
  TLabel *lblReseller = nullptr;
  TPanel *pnlFav = nullptr;
  TImage *imgFavourites = nullptr;
  TLabel *lblFavourites = nullptr;
  TPanel *pnlFavR = nullptr;
  TAdvStringGrid *sgFavRes = nullptr;
  TPanel *pnlFavB = nullptr;
  TAdvStringGrid *sgFavBrand = nullptr;
  TPanel *pnlMain = nullptr;
  TPageControl *pc = nullptr;
  TAdvTabSet *tabSet = nullptr;
  TStatusBar *StatusBar = nullptr;
  TTimer *tmrStart = nullptr;
  TTimer *tmrLabelUnderline = nullptr;
  TTimer *tmrInitApp = nullptr;
  TTimer *tmrUpdateApp = nullptr;
  TTimer *tmrLogOff = nullptr;

  // ---- start-up and load routine (Main.cpp) ------------------------------------
  void FormCreate();
  // Starts opening the catalogue that the start will find, on a thread of its
  // own, so that the open runs while the window is set up and the start delay
  // runs out (the running program only; the start reports what is missing).
  void OpenCatalogueAhead();
  void tmrStartTimer();
  void LoadAll();
  void tmrInitAppTimer();
  void ShowLoadScreen(const QString &caption, const QString &text);
  void ShowProgress(const QString &text, int percent);
  void OnLoadProgress(std::uint8_t percent);
  void CloseLoadScreen();
  void FormClose(TCloseAction &action);
  // Shows "Error initializing: " and the message on the loading screen (made
  // for it when none is shown), waits 10 seconds and closes the window.
  void ShowStartFailure(const std::string &message, bool handleMessages);
  // Set when a failed start-up or load ends the program.
  bool Terminating() const { return terminating_; }
  // Ends the message loop after a failed start-up or load (tests replace it).
  static std::function<void(int exitCode)> EndApplication;

  // ---- pages, tabs, history, detached windows (MainPages.cpp) -------------------
  void AddPage(TForm *page);
  void tabSetChange(TAdvTabSet *sender, int newTab, bool &allowChange);
  void PushHistory(int tab);
  void ClosePageByCaption(const QString &caption);
  void ClosePageByCaption(const std::string &ansiCaption);
  void RemoveHistoryEntry(int position);
  void imgNavClick(TImage *sender);
  void imgHomeClick();
  void imgNewsClick();
  void DetachPage(TForm *page);
  void DockPage(TFormExternal *window);
  void StyleTitleBar(TGradientLabel *&label, TImage *&printIcon, TImage *&detachIcon);
  void lblMouseMove(TLabel *sender);
  void tmrLabelUnderlineTimer();
  void FormKeyDown(int &key, Qt::KeyboardModifiers shift);
  // A click into the search field (or its frame) focuses it; while it holds
  // its prompt the prompt is selected, so that typing replaces it.
  void edtSeekClick();
  // The search field's prompt, shown in it at the start ("Search: <F2>").
  QString SeekPrompt;
  // The search field's text without its prompt, as typed.
  QString SeekFieldText() const;
  void pnlAZResize();
  void pnlMainResize();
  // The favourite brands' grid ends where the left column does: pnlFavB keeps
  // the height of all its rows, the part below the column's edge would be out
  // of reach, so the grid scrolls instead.
  void FitFavouriteBrandGrid();
  // The left column keeps its design width unless a caption (a larger
  // desktop font, a longer language) would be cut at its edge.
  void FitLeftColumn();
  // "Home" and "Help" keep their design top unless a larger font would put
  // their letters below the middle of their icons; then they are centred on it.
  void LevelNavLabels();
  // The page shown in tab sheet index (docked or detached), or null.
  TForm *PageOfTab(int index) const;
  // When the page of tab index lives in a window of its own (its tab hidden,
  // its sheet empty), brings that window to the front and gives true.
  bool RaiseDetachedPage(int index);

  // ---- list grids and the item list (MainListGrids.cpp) --------------------------
  // The 28 colour icons of the list grids, in the order of listcells::ColorCodes.
  QList<QPixmap> ilColors;
  // Item-list header, built once per run: the nine captions and the column count.
  std::vector<std::string> ItemHeaderCache;
  std::uint16_t ItemHeaderColCount = 0;
  // Language of the cached header: a reload in another language builds it anew.
  std::uint8_t ItemHeaderLanguage = 0;
  // Design-time look of every own list grid: banded rows, "Tahoma", silver grid
  // lines, ilColors as image list.
  void InitListGrid(TAdvStringGrid *grid);
  void StyleGrid(TAdvStringGrid *grid);
  void AddHeaderCell(TAdvStringGrid *grid, const std::string &caption);
  void SetupItemGrid(TAdvStringGrid *grid);
  void AddItemRow(TAdvStringGrid *grid, const recItem &item);
  // The rows of many items at once: built from the catalogue first (a long
  // list on several threads), then written in order. Rows that cannot be
  // built are left out.
  void AddItemRows(TAdvStringGrid *grid, std::span<const recItem> items);
  void FinishItemGrid(TAdvStringGrid *grid);
  void SortGrid(TAdvStringGrid *grid, int column);
  static std::string StripOuterTag(const std::string &text);
  void SortRowsByColumns(TAdvStringGrid *grid, int firstColumn, int secondColumn);
  void FitPanelToGrid(TAdvStringGrid *grid, QWidget *panel);
  std::string ColourIcons(const std::string &codes) const;
  std::vector<std::uint8_t> ColourCodeIndexes(const std::string &codes) const;
  // Throw EConvertError for an entry that is not an integer.
  std::string ItemLinks(const std::string &ids);
  std::string ConsumableLinks(const recItem &item);
  bool HasOwnBrand() const { return Parameter.OwnBrand > 0; }

  // ---- favourites and ignored brands (MainFavourites.cpp) ---------------------------
  void AddFavouriteBrands(const std::string &list);
  void RemoveFavouriteBrand(std::int32_t id);
  void AddFavouriteResellers(const std::string &list);
  void RemoveFavouriteReseller(std::int32_t id);
  void AddIgnoredBrand(std::int32_t id);
  void RemoveIgnoredBrand(std::int32_t id);
  std::string IgnoreBrandCaption(const recBrand &brand);
  bool IsFavouriteBrand(std::int32_t id) const;
  bool IsFavouriteReseller(std::int32_t id) const;
  bool IsIgnoredBrand(std::int32_t id) const;
  void SetFavouriteBrandsHeight();
  void SetFavouriteResellersHeight();
  void lblBrandsClick();
  void lblResellerClick();
  void sgFavBrandClick();
  void sgFavResClick();
  void pnlAZClick(TPanel *sender);
  // The finder, made at its first use and kept for the run.
  TFormWizard *FormWizard = nullptr;
  TFormWizard *Wizard();
  void sgMouseMove(TAdvStringGrid *grid, Qt::KeyboardModifiers shift, int x, int y);
  // The hover underline on a row of a link grid: the row under the mouse or
  // the one the arrow keys reached (the selection is not drawn).
  void UnderlineRow(TAdvStringGrid *grid, int row);

  // ---- search dispatch, links and page opening (MainOpen.cpp) ------------------
  // Enter in the search field runs imgGoClick.
  void edtSeekKeyPress(QChar &key);
  // Searches the field's text: one hit opens its item page, a maker alone its
  // brand page, nothing the no-match message, anything else a result page.
  void imgGoClick();
  // Opens what the last SeekItems found (SeekExact, SeekSimilar, SeekBrandId,
  // SeekHint) for the field's text as typed; throws what the page throws. The
  // no-match message names shownTyped when given (letters 1252 lacks included).
  void OpenSeekResults(const std::string &typed, const QString &shownTyped = {});
  // Anchor clicks of every list grid: the anchor is a catalogue id; opens the
  // category, brand, group or item page by the item's type and kind.
  void OpenLink(TAdvStringGrid *sender, int row, int col, const std::string &anchor, bool &autoHandle);
  void imgPOSClick();
  // Index of the last tab (hidden ones included) with exactly that caption, or -1.
  int FindTabByCaption(const QString &caption) const;
  int FindTabByCaption(const std::string &ansiCaption) const;
  // Brand name + " " + LongText for a printer; else brand name + " " + SKU
  // trimmed, then "|" + Code when there is one.
  std::string ItemPageCaption(const recItem &item);
  // Select the open page of the caption, or create, fill and host it.
  void OpenItemPage(recItem item);
  void OpenGroupPage(recItem item);
  void OpenBrandPage(recBrand brand);
  void OpenResellerPage(recReseller reseller);
  void OpenCategoryPage(recItem item);
  void OpenPOSPage();

  // ---- printing (MainPrint.cpp) ----------------------------------------------------
  // A job draws on a logical page of 1000 by 1500 units mapped onto the
  // printable area; PrintSetup renews the factors and counts pages from 1.
  double ScaleX = 1.0;  // printer pixels per horizontal unit
  double ScaleY = 1.0;  // printer pixels per vertical unit
  std::uint16_t PageNumber = 1;
  TPrintDialog PrintDlg{this};
  // The print dialog; on confirmation the scales and the page number are set.
  bool PrintSetup();
  // Printer pixels of a length in page units (truncated toward zero).
  int PrintScaleX(double units) const;
  int PrintScaleY(double units) const;
  // One list at (x, y) in printer pixels: title, header row, the shown rows
  // and columns, a new page (footer, header again) whenever the next piece
  // does not fit above the footer; y ends below the list. A list without any
  // text in its shown rows prints nothing.
  void PrintGrid(TAdvStringGrid *grid, const std::string &title, int &x, int &y);
  // The header row of the list PrintGrid is printing, at its position.
  void PrintGridHeader();
  bool PrintGridHasContent(TAdvStringGrid *grid) const;
  // The frame of every page's print routine: dialog, document, title (in
  // titleStyle) at the top left, the page's content, "printed by " and the
  // product name, end. A failure in between drops the job and passes on.
  // False when the dialog was cancelled. content gets the position in
  // printer pixels below the title and draws with PrintText, PrintList and
  // PrintGrid, and on Printer().Canvas() for the rest (pictures: StretchDraw).
  bool PrintDocument(const QString &title, TFontStyles titleStyle,
                     const std::function<void(int &x, int &y)> &content);
  // A list under its label (label at (x, y), the list 14 units below), kept
  // on one page with its header and first row.
  void PrintList(const QString &label, TAdvStringGrid *grid, int &x, int &y);
  // Text in the frame's font (Arial, 13 units unless height is given).
  void PrintText(int x, int y, const QString &text, double heightUnits = 13, TFontStyles style = 0);
  // Footer "Page N, printed by ...", a new page, y at its top.
  void PrintNewPage(int &y);
  // A new page when height pixels do not fit between y and the footer (and
  // y is below the top of the page).
  void PrintRoomFor(int &y, int height);
  // Lowest y of printed content, above the footer.
  int PrintContentBottom() const { return PrintScaleY(1440); }

  // ---- point-of-sale start (pos/UFormPOSIntern.cpp) -----------------------------
  // The "-POS" start: starts the kiosk when the POS settings page's start button
  // is enabled. It lives with that page, whose rules enable the button.
  void StartKioskWhenReady();

  // ---- log-off poll, program update start, help (MainTimers.cpp) ----------------
  // Every 3 s: a "LogOff.intern" younger than 10 minutes and written after
  // this copy started closes the window; one older than 10 minutes is erased.
  void tmrLogOffTimer();
  // At start-up: erases a stale "LogOff.intern" (a fresh one is left for the
  // copies that ran before this one), and a program update that has been
  // installed.
  void EraseLeftUpdateFiles();
  // When this copy started (seams::Now).
  QDateTime StartedAt;
  // The time of a "LogOff.intern" dated ahead of the clock at the start-up;
  // only one written since closes this copy.
  std::optional<QDateTime> SignalAtStart;
  // Opens FormHome->UpdateAppFile with the shell and closes (administrator), or
  // says how to install it and opens its folder. A download that is no update
  // of this product is erased.
  void tmrUpdateAppTimer2();
  void lblHelpClick();
  // Update description of the last update check (the data folder's
  // "config.ini"); kept until the next check.
  std::unique_ptr<TIniFile> UpdateIni;

 protected:
  void changeEvent(QEvent *event) override;

 private:
  void CreateLayout();
  bool TakeCatalogueAhead();
  void ApplyColours();
  void FreeDetachedWindows();
  // Hides them at once and frees them when control is back in the event loop.
  void CloseDetachedWindows();
  // Home, news and every tab page, with their tabs and the history.
  void FreePages();
  // Closes every tab captioned so, except the one of keepSheet.
  void ClosePagesCaptioned(const QString &caption, const QWidget *keepSheet);
  // Frees the page of tab index (docked, or detached with its window) and its
  // sheet; a failure is shown with the page's class name.
  void FreeTabPage(int index);

  // The list PrintGrid is printing and its position (for PrintGridHeader),
  // and how much its columns are narrowed to fit the page width.
  TAdvStringGrid *printGrid_ = nullptr;
  int *printX_ = nullptr;
  int *printY_ = nullptr;
  double printFit_ = 1.0;
  // Printed width of each column in page units (0: not printed).
  std::vector<double> printWidths_;
  void PrintGridRow(int row);
  // PrintGrid with the label that PrintList puts above the list, on the page
  // that the list's header and first row go to.
  void PrintLabelledGrid(TAdvStringGrid *grid, const std::string &title, const QString *label, int &x, int &y);
  // Column widths for the page: the screen's, each widened to its widest text
  // as far as the room (page units) allows; scaled by fit when even the
  // screen's are too wide.
  std::vector<double> PrintColumnWidths(TAdvStringGrid *grid, double room, double fit);
  // The row's printed height in page units, its cells wrapped within their
  // printed widths.
  int PrintRowHeight(int row);
  // The header row's printed height in page units: its captions in bold,
  // wrapped within their printed widths.
  int PrintHeaderHeight();
  // The cell's lines from (cx, y) down; wrapped at blanks within wrapWidth
  // pixels when it is above 0.
  void PrintCellLines(const std::string &text, int cx, int y, const QRect &clip, int wrapWidth);
  std::vector<QString> WrappedCellLines(const std::string &text, int wrapWidth);

  std::vector<TFormExternal *> externals_;
  // Pages freed so far: a handler that waited in a loop of its own (the print
  // dialog runs timers, the reload among them) sees whether its page went.
  std::uint64_t pagesFreed_ = 0;
  bool started_ = false;
  bool terminating_ = false;
  // The start has put the window at its saved placement.
  bool placed_ = false;
  // While the load fills the favourites from the settings.
  bool loadingLists_ = false;
  // While the load routine runs: its waits handle clicks and keys, and the
  // catalogue object it holds then is not open yet.
  bool loading_ = false;
  // A mouse press in a favourites list that no key followed: its click chooses.
  bool favPressed_ = false;
  bool favDoubleClicked_ = false;
  std::unique_ptr<TCatalogueAhead> catalogueAhead_;  // taken by the first load
};

extern TFormMain *FormMain;
