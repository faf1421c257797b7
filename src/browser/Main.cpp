#include "Main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <exception>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "CatalogueAhead.h"
#include "ExtCtrls.h"
#include "ImageScrollBox.h"
#include "InputHold.h"
#include "Tabs.h"
#include "UDB61.h"
#include "UFormExternal.h"
#include "UGetBrand.h"
#include "UHome.h"
#include "ULogScreen.h"
#include "UNews.h"
#include "USeek.h"
#include "UTools.h"
#include "WebCopy.h"
#include "platform/core/CommandLine.h"
#include "platform/core/SysUtils.h"

// Has to be set before tmrStart fires: tmrStartTimer reads it once, and a later change has no
// effect.
std::int32_t ExeImageSize = 0;
// Points to the first window constructed; a second one leaves it alone, and only the window it
// points to clears it again.
TFormMain *FormMain = nullptr;

// QCoreApplication::exit acts only on a running message loop. ShowStartFailure meets that
// condition, because it is reached from timer handlers.
std::function<void(int)> TFormMain::EndApplication = [](int exitCode) { QCoreApplication::exit(exitCode); };

namespace {

// Comma-separated brand ids for AddFavouriteBrands, taken by LoadAll when the "favourite brand"
// setting is empty.
const char *const kDefaultFavouriteBrands =
    "20000229,20000264,20000499,20000513,20000593,20000728,20000746,20000849,20001164,20000984,"
    "20000861,20000886,20001018,20001074,20001076,20001099,20001122,20001214,20001237,20001240,"
    "20001289,20000920,20001434,20001453,20001484,20001535";

// Where the start looks for "db61.zip": beside the program, else the folder of
// the settings (the user's, else the machine's), which may not hold it.
std::string CatalogueFolder(const std::string &exeDir) {
  if (FileExists(exeDir + "db61.zip")) return exeDir;
  std::string folder = AddBackslash(ReadSetting("DataPath"));
  // A user of an install made for every user of the machine has no value of
  // their own yet.
  if (folder.empty()) folder = AddBackslash(ReadMachineSetting("DataPath"));
  return folder;
}

// A stored number that is none stops every start: the message names the
// setting, which the bare conversion message leaves the user to guess.
template <class Read>
auto NamingSetting(const char *name, Read read) {
  try {
    return read();
  } catch (const EConvertError &e) {
    throw EConvertError(std::string(e.what()) + " (setting \"" + name + "\")");
  }
}

std::int32_t SettingNumber(const char *name, const std::string &text) {
  return NamingSetting(name, [&] { return StrToInt(text); });
}

std::int32_t SettingNumber(const char *name, const char *fallback) {
  return SettingNumber(name, DefaultIfEmpty(ReadSetting(name), fallback));
}

std::uint8_t StartLanguage() {
  return static_cast<std::uint8_t>(
      SettingNumber("Language",
                    DefaultIfEmpty(ReadSetting("Language"), DefaultIfEmpty(ReadMachineSetting("Language"), "44"))) &
      0xFF);
}

QString Ansi(const std::string &text) {
  return AnsiToQString(text);
}

// TImage as the catalogue layer's picture target.
class TImageView : public IPictureView {
 public:
  // Keeps a reference only, so the image must outlive the view. LoadAll therefore uses it as a
  // short-lived local.
  explicit TImageView(TImage &image) : image_(image) {}
  bool LoadFromJpeg(const std::string &bytes) override { return image_.TryLoadFromBytes(bytes, "JPG"); }

 private:
  TImage &image_;
};

// The name "go" becomes ":/mainwin/go.png". A picture that cannot be loaded leaves the image as it
// was, without an error. The resources must be registered before the first call.
void LoadResourcePicture(TImage *image, const char *name) {
  const QImage picture(QStringLiteral(":/mainwin/") + QLatin1String(name) + QStringLiteral(".png"));
  if (!picture.isNull()) image->SetPicture(picture);
}

// Returns the control with its own type, so that creating, naming and assigning fit into one
// expression.
template <typename T>
T *Named(T *control, const char *name) {
  control->setObjectName(QLatin1String(name));
  return control;
}

}  // namespace

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares an external function and
// cannot be used inside a namespace.
static void InitMainWindowResources() {
  Q_INIT_RESOURCE(mainwin);
}

TFormMain::TFormMain(QWidget *owner) : TForm(owner) {
  InitMainWindowResources();
  setObjectName("FormMain");
  StartedAt = seams::Now();
  if (!FormMain) FormMain = this;
  IgnoredBrands = std::make_unique<TStringList>();
  WorkList = std::make_unique<TStringList>();
  CreateLayout();
  FormCreate();
}

TFormMain::~TFormMain() {
  // Pages and popups may still ask for the catalogue and the window while
  // they go: they go first, before the catalogue object and the lists.
  for (TFormExternal *window : externals_) delete window;
  externals_.clear();
  // Deleting one child may take another one with it. A QPointer turns null in that case, and
  // deleting null does nothing, where a plain pointer would be freed twice.
  std::vector<QPointer<QWidget>> children;
  for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) children.emplace_back(child);
  for (const QPointer<QWidget> &child : children) delete child.data();
  LogScreen = nullptr;
  // Cleared last, so that pages can still reach the window through FormMain while they are being
  // destroyed.
  if (FormMain == this) FormMain = nullptr;
}

void TFormMain::SetExeImageSize(std::int32_t size) {
  ExeImageSize = size;
}

// ---- layout ---------------------------------------------------------------------------

void TFormMain::CreateLayout() {
  SetCaption("FormMain");
  SetClientSize(1080, 754);
  SetMinSize(1024, 685);
  SetKeyPreview(true);
  OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
  OnClose = [this](TCloseAction &action) { FormClose(action); };

  pnlTop = Named(new TPanel(this), "pnlTop");
  ::SetHeight(pnlTop, 100);
  SetAlign(pnlTop, alTop);
  pnlTop->SetColor(clWhite);
  imgAppLogo = Named(new TImage(pnlTop), "imgAppLogo");
  ::SetWidth(imgAppLogo, 100);
  SetAlign(imgAppLogo, alLeft);
  imgAppLogo->SetStretch(true);
  imgAppLogo->SetProportional(true);

  pnlNav = Named(new TPanel(this), "pnlNav");
  ::SetHeight(pnlNav, 40);
  SetAlign(pnlNav, alTop);
  pnlNav->SetColor(clWhite);
  imgNavBack = Named(new TImage(pnlNav), "imgNavBack");
  SetAlign(imgNavBack, alClient);
  imgNavBack->SetStretch(true);
  LoadResourcePicture(imgNavBack, "navback");

  auto icon = [](QWidget *parent, const char *name, const char *picture, int left, int top, int size) {
    TImage *image = Named(new TImage(parent), name);
    ::SetBounds(image, left, top, size, size);
    image->SetStretch(true);
    LoadResourcePicture(image, picture);
    return image;
  };
  auto label = [](QWidget *parent, const char *name, const char *caption, int left, int top) {
    TLabel *l = Named(new TLabel(parent, QString::fromUtf8(caption)), name);
    ::SetLeft(l, left);
    ::SetTop(l, top);
    return l;
  };

  imgHome = icon(pnlNav, "imgHome", "home", 28, 8, 24);
  lblHome = label(pnlNav, "lblHome", "Home", 61, 14);
  imgSeek = Named(new TImage(pnlNav), "imgSeek");
  ::SetBounds(imgSeek, 152, 4, 319, 32);
  imgSeek->SetStretch(true);
  LoadResourcePicture(imgSeek, "seekframe");
  edtSeek = Named(new TEdit(pnlNav), "edtSeek");
  ::SetBounds(edtSeek, 196, 9, 245, 21);
  edtSeek->SetBorderNone(true);
  edtSeek->Font().SetColor(clMaroon);
  edtSeek->Font().SetStyle(fsBold);
  imgGo = icon(pnlNav, "imgGo", "go", 441, 8, 24);
  imgFirst = icon(pnlNav, "imgFirst", "first", 549, 8, 24);
  imgBack = icon(pnlNav, "imgBack", "back", 577, 4, 32);
  imgForward = icon(pnlNav, "imgForward", "forward", 613, 4, 32);
  imgLast = icon(pnlNav, "imgLast", "last", 649, 8, 24);
  imgHelp = icon(pnlNav, "imgHelp", "help", 945, 8, 24);
  lblHelp = label(pnlNav, "lblHelp", "Help", 976, 14);
  // Help keeps its distance to the right edge, but never covers the history
  // buttons when a small screen makes the window narrower than its minimum.
  static_cast<TAlignHost *>(pnlNav)->OnResize = [this] {
    const int left = std::max(pnlNav->width() - 135, imgLast->x() + imgLast->width() + 8);
    ::SetLeft(imgHelp, left);
    ::SetLeft(lblHelp, left + 31);
  };

  StatusBar = Named(new TStatusBar(this), "StatusBar");
  ::SetHeight(StatusBar, 20);
  SetAlign(StatusBar, alBottom);
  StatusBar->AddPanel(200);
  StatusBar->AddPanel(200);

  pnlAZ = Named(new TPanel(this), "pnlAZ");
  ::SetWidth(pnlAZ, 21);
  SetAlign(pnlAZ, alLeft);
  for (int i = 0; i < 26; ++i) {
    const char letter = static_cast<char>('A' + i);
    const std::string name = std::string("pnl") + letter;
    TPanel *p = new TPanel(pnlAZ);
    p->setObjectName(QString::fromLatin1(name.c_str()));
    p->SetCaption(QString(QChar(letter)));
    p->Font().SetColor(clWhite);
    p->Font().SetStyle(fsBold);
    ::SetBounds(p, 0, i * 21, 21, 21);
    // The button look lies over the panel's colour and lets clicks through.
    TImage *face = new TImage(p);
    face->setObjectName(QString::fromLatin1(("img" + std::string(1, letter)).c_str()));
    SetAlign(face, alClient);
    face->SetStretch(true);
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    LoadResourcePicture(face, "letter");
    p->OnClick = [this, p] { pnlAZClick(p); };
    // The second press of a double click takes the focus from the finder
    // the first click opened, which closes it; the release opens it again.
    p->DoubleClickAsClick = true;
    pnlLetters[static_cast<std::size_t>(i)] = p;
  }
  static_cast<TAlignHost *>(pnlAZ)->OnResize = [this] { pnlAZResize(); };

  pnlLeft = Named(new TPanel(this), "pnlLeft");
  ::SetWidth(pnlLeft, 130);
  SetAlign(pnlLeft, alLeft);
  pnlLeft->SetColor(clWhite);
  auto entry = [&](const char *panelName, const char *imageName, const char *picture, const char *labelName,
                   const char *caption, TImage *&image, TLabel *&text) {
    TPanel *p = Named(new TPanel(pnlLeft), panelName);
    ::SetHeight(p, 31);
    SetAlign(p, alTop);
    image = icon(p, imageName, picture, 6, 6, 24);
    text = label(p, labelName, caption, 40, 8);
    return p;
  };
  pnlNews = entry("pnlNews", "imgNews", "news", "lblNews", "News", imgNews, lblNews);
  pnlPOS = entry("pnlPOS", "imgPOS", "pos", "lblPOS", "POS Screen", imgPOS, lblPOS);
  pnlBrand = entry("pnlBrand", "imgBrands", "brands", "lblBrands", "Brands", imgBrands, lblBrands);
  pnlRes = entry("pnlRes", "imgReseller", "reseller", "lblReseller", "Reseller", imgReseller, lblReseller);
  pnlFav = entry("pnlFav", "imgFavourites", "favourites", "lblFavourites", "Favourites", imgFavourites,
                 lblFavourites);
  pnlFavR = Named(new TPanel(pnlLeft), "pnlFavR");
  ::SetHeight(pnlFavR, 0);
  SetAlign(pnlFavR, alTop);
  sgFavRes = Named(new TAdvStringGrid(pnlFavR), "sgFavRes");
  pnlFavB = Named(new TPanel(pnlLeft), "pnlFavB");
  ::SetHeight(pnlFavB, 23);
  SetAlign(pnlFavB, alTop);
  sgFavBrand = Named(new TAdvStringGrid(pnlFavB), "sgFavBrand");
  for (TAdvStringGrid *grid : {sgFavRes, sgFavBrand}) {
    SetAlign(grid, alClient);
    grid->SetColCount(2);
    grid->SetRowCount(1);
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    grid->SetDefaultRowHeight(17);
    grid->SetColWidth(0, 130);
    grid->SetColWidth(1, 0);
    grid->SetScrollBars(TAdvStringGrid::ScrollBars::None);
    grid->SetBanding(false, clInfoBk, clWindow);  // one colour: the panel's
    grid->OnMouseMove = [this](TAdvStringGrid *g, Qt::KeyboardModifiers shift, int x, int y) {
      sgMouseMove(g, shift, x, y);
    };
  }
  SetAlign(sgFavBrand, alNone);
  SetAnchors(sgFavBrand, akLeft | akTop | akRight);
  sgFavBrand->SetScrollBars(TAdvStringGrid::ScrollBars::Vertical);
  sgFavRes->SetScrollBars(TAdvStringGrid::ScrollBars::Vertical);
  for (TPanel *panel : {pnlFavR, pnlFavB})
    static_cast<TAlignHost *>(panel)->OnResize = [this] { FitFavouriteBrandGrid(); };
  // The resellers' share of the column follows its height.
  static_cast<TAlignHost *>(pnlLeft)->OnResize = [this] { SetFavouriteResellersHeight(); };
  // A click chooses a favourite; the arrow keys only move (the grid reports
  // their moves as clicks), Enter chooses the row they reached.
  for (TAdvStringGrid *grid : {sgFavRes, sgFavBrand}) {
    const auto choose = [this, grid] {
      if (grid == sgFavBrand)
        sgFavBrandClick();
      else
        sgFavResClick();
    };
    grid->OnMouseDown = [this](TAdvStringGrid *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
      favPressed_ = true;
    };
    grid->OnKeyDown = [this](TAdvStringGrid *, int &, Qt::KeyboardModifiers) { favPressed_ = false; };
    grid->OnClick = [this, choose](TAdvStringGrid *g) {
      if (!favPressed_) {
        UnderlineRow(g, g->Row());
        return;
      }
      favPressed_ = false;
      choose();
    };
    grid->OnKeyUp = [choose](TAdvStringGrid *, int &key, Qt::KeyboardModifiers) {
      if (key == 13) choose();
    };
  }
  // As on a letter: the release of a double click's second press opens the
  // finder again, which that press closed by taking the focus.
  sgFavBrand->OnDblClick = [this](TAdvStringGrid *) { favDoubleClicked_ = true; };
  sgFavBrand->OnMouseUp = [this](TAdvStringGrid *grid, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    int col = -1, row = -1;
    const bool chosen = favDoubleClicked_ && button == Qt::LeftButton && grid->MouseToCell(x, y, col, row);
    favDoubleClicked_ = false;
    if (chosen) sgFavBrandClick();
  };

  pnlMain = Named(new TPanel(this), "pnlMain");
  SetAlign(pnlMain, alClient);
  pc = Named(new TPageControl(pnlMain), "pc");
  tabSet = Named(new TAdvTabSet(pnlMain), "tabSet");
  ::SetHeight(tabSet, 26);
  SetAlign(tabSet, alBottom);
  tabSet->SetColor(clWhite);
  tabSet->SetSelectedColors(clWhite, clSilver);
  tabSet->SetTextColor(RGBColor(0x27, 0x27, 0x27));
  tabSet->OnChange = [this](TAdvTabSet *sender, int newTab, bool &allow) {
    tabSetChange(sender, newTab, allow);
  };
  static_cast<TAlignHost *>(pnlMain)->OnResize = [this] { pnlMainResize(); };

  // Cursors: the hand over what opens something by a click.
  for (QWidget *w :
       std::initializer_list<QWidget *>{imgHome, lblHome, imgNews, lblNews, imgPOS, lblPOS, imgHelp, lblHelp,
                                        imgFirst, imgBack, imgForward, imgLast, imgSeek})
    SetCursor(w, crHandPoint);

  imgHome->OnClick = [this] { imgHomeClick(); };
  lblHome->OnClick = [this] { imgHomeClick(); };
  imgNews->OnClick = [this] { imgNewsClick(); };
  lblNews->OnClick = [this] { imgNewsClick(); };
  imgPOS->OnClick = [this] { imgPOSClick(); };
  lblPOS->OnClick = [this] { imgPOSClick(); };
  imgHelp->OnClick = [this] { lblHelpClick(); };
  lblHelp->OnClick = [this] { lblHelpClick(); };
  lblBrands->OnClick = [this] { lblBrandsClick(); };
  lblReseller->OnClick = [this] { lblResellerClick(); };
  for (TImage *nav : {imgFirst, imgBack, imgForward, imgLast})
    nav->OnClick = [this, nav] { imgNavClick(nav); };
  imgGo->OnClick = [this] { imgGoClick(); };
  imgSeek->OnClick = [this] { edtSeekClick(); };
  edtSeek->OnClick = [this] { edtSeekClick(); };
  edtSeek->OnKeyPress = [this](QChar &key) { edtSeekKeyPress(key); };
  for (TLabel *l : {lblHome, lblNews, lblHelp, lblBrands, lblReseller, lblPOS})
    l->OnMouseMove = [this, l](int, int, Qt::KeyboardModifiers) { lblMouseMove(l); };

  tmrStart = Named(new TTimer(this, 100), "tmrStart");
  tmrStart->OnTimer = [this] { tmrStartTimer(); };
  tmrLabelUnderline = Named(new TTimer(this, 1000), "tmrLabelUnderline");
  tmrLabelUnderline->OnTimer = [this] { tmrLabelUnderlineTimer(); };
  tmrInitApp = Named(new TTimer(this, 200), "tmrInitApp");
  tmrInitApp->OnTimer = [this] { tmrInitAppTimer(); };
  tmrUpdateApp = Named(new TTimer(this, 200), "tmrUpdateApp");
  tmrUpdateApp->OnTimer = [this] { tmrUpdateAppTimer2(); };
  tmrLogOff = Named(new TTimer(this, 3000), "tmrLogOff");
  tmrLogOff->OnTimer = [this] { tmrLogOffTimer(); };

  FitLeftColumn();
  LevelNavLabels();
  RealignControls(this);
  pnlAZResize();
  pnlMainResize();
}

// Needs the parameter record, so it runs from LoadAll and not from the constructor.
void TFormMain::ApplyColours() {
  const TApplicationParameter &p = Parameter;
  for (TPanel *letter : pnlLetters) letter->SetColor(p.LetterColor);
  edtSeek->Font().SetColor(p.MainColor);
  for (TPanel *panel : {pnlAZ, pnlTop, pnlNews, pnlPOS, pnlBrand, pnlRes, pnlLeft, pnlFavB})
    panel->SetColor(p.PanelColor);
  tabSet->SetColor(p.PanelColor);
  const TColor light = LightenColor(p.MainColor, 30);
  pnlFav->SetColor(light);
  pnlFavR->SetColor(light);
  // StyleGrid goes first, so that the colours set after it stand. Selected and ordinary cells get
  // the same colours, so a clicked favourite does not stay highlighted.
  for (TAdvStringGrid *grid : {sgFavBrand, sgFavRes}) {
    StyleGrid(grid);
    grid->SetColor(p.PanelColor);
    grid->SetSelectionColor(p.PanelColor);
    grid->SetFontColor(p.FontColor);
    grid->SetSelectionTextColor(p.FontColor);
  }
  for (TLabel *l : {lblHome, lblNews, lblHelp, lblBrands, lblReseller, lblFavourites})
    l->Font().SetColor(p.FontColor);
}

// ---- start-up -----------------------------------------------------------------------------

// Created hidden: the window starts itself once the message loop runs.
void TFormMain::FormCreate() {
  hide();
  tmrStart->SetEnabled(true);
}

void TFormMain::OpenCatalogueAhead() {
  try {
    // The record's product name keys the settings that name the folder and
    // the language; the start reads it again in its turn.
    TApplicationParameter record;
    ReadParamRecord(ParamStr(0), ExeImageSize, record);
    const std::string folder = CatalogueFolder(FolderOf(ParamStr(0)));
    if (!FileExists(folder + "db61.zip")) return;
    auto ahead = std::make_unique<TCatalogueAhead>(folder + "db61.zip", StartLanguage());
    if (ahead->Started()) catalogueAhead_ = std::move(ahead);
  } catch (const std::exception &) {
    // the start opens it in its turn, and reports what fails then
  }
}

void TFormMain::tmrStartTimer() {
  if (started_) return;
  started_ = true;
  bool ok = false;
  SetScreenCursor(crHourGlass);
  try {
    tmrStart->SetEnabled(false);
    hide();
    // Before the window is made minimised: it keeps the size it is made with.
    FitToWorkArea();
    SetWindowState(wsMinimized);

    const std::string program = ParamStr(0);
    ExeDir = FolderOf(program);
    ReadParamRecord(program, ExeImageSize, Parameter);

    DataPath = CatalogueFolder(ExeDir);
    if (!FileExists(DataPath + "db61.zip"))
      throw Exception(("Unable to find database file db61.zip. If this is a network installation, please "
                       "re-install " +
                       Parameter.ProductName.str())
                          .substr(0, 192));

    Language = StartLanguage();
    Reseller = static_cast<std::uint16_t>(SettingNumber("reseller", "-1") & 0xFFFF);

    // A user who may not install here (IsAdmin false: an install for every
    // user) reads the catalogue without writing; stored-back parts are built
    // again at each start then.
    if (!CanWriteToDir(DataPath) && IsAdmin())
      throw Exception(
          (Parameter.ProductName.str() + " is not properly installed. No write access to directory ")
              .substr(0, 157) +
          DataPath);

    EraseLeftUpdateFiles();

    if (Parameter.BuildNumber == 24) SetAlign(imgAppLogo, alRight);

    POSMode = UpperCase(Trim(ParamStr(1))) == "-POS";
    if (POSMode) SetWindowState(wsMinimized);

    LoadAll();
    if (!terminating_) {
      if (DB) {
        SeekPrompt = Ansi(DB->GetText(99900165) + ": <F2>");
        edtSeek->SetText(SeekPrompt);
      }
      edtSeek->SelectAll();
      edtSeek->SetFocus();

      if (!POSMode) {
        SetWindowState(wsNormal);
        Show();
        // Placed once a window manager has framed it: placed before, its
        // frame would lie above the saved place, the title bar out of view.
        PaintNow(this);
        SetTop(SettingNumber("WinTop", "0"));
        SetLeft(SettingNumber("WinLeft", "0"));
        SetWidth(SettingNumber("WinWidth", "800"));
        SetHeight(SettingNumber("WinHeight", "600"));
        placed_ = true;
        // Saved on a screen that is no longer there (a second one, a larger
        // one): the window would open out of sight.
        if (!seams::WindowReachable(frameGeometry())) MoveIntoWorkArea();
      }
      tmrLogOff->SetEnabled(true);
      ok = true;
    }
  } catch (const std::exception &e) {
    ShowStartFailure(e.what(), false);
  }
  SetScreenCursor(crDefault);
  CloseLoadScreen();
  if (POSMode && ok) {
    imgPOSClick();
    StartKioskWhenReady();
  }
}

void TFormMain::tmrInitAppTimer() {
  // Switched off before the load, because LoadAll can handle messages and the timer would start a
  // second load inside the first. Reloading by timer also lets the code of a page enable it and
  // return before LoadAll frees that page.
  tmrInitApp->SetEnabled(false);
  LoadAll();
}

// ---- load routine ------------------------------------------------------------------------------

// The catalogue opened ahead, when it is the one this load opens: it takes the
// place of DB (which has served the pictures meanwhile) with the open's errors.
bool TFormMain::TakeCatalogueAhead() {
  if (!catalogueAhead_) return false;
  const std::unique_ptr<TCatalogueAhead> ahead = std::move(catalogueAhead_);
  if (!ahead->Opens(DataPath + "db61.zip", Language)) return false;
  TCatalogueAhead::TResult opened = ahead->Take([this](std::uint8_t percent) { OnLoadProgress(percent); });
  if (!opened.db) return false;
  opened.db->PictureDecodes = DB->PictureDecodes;
  opened.db->OnProgress = DB->OnProgress;
  DB = std::move(opened.db);
  DBError = opened.openError;
  LangError = opened.languageError;
  return true;
}

void TFormMain::LoadAll() {
  SetScreenCursor(crHourGlass);
  loading_ = true;
  const struct Loaded {
    bool &flag;
    ~Loaded() { flag = false; }
  } loaded{loading_};
  // The pages still shown read a catalogue object that is not open (or gone)
  // while the load handles messages: in its retries, while its failure shows.
  const seams::TUserInputHold hold([this] { return LogScreen; });
  try {
    // Detached pages go first: none may outlive the catalogue object it reads.
    FreeDetachedWindows();
    try {
      DB.reset();
    } catch (...) {
    }

    if (!FileExists(DataPath + "db61.zip"))
      throw Exception("data file " + DataPath + "db61.zip" + " not found. Please reinstall.");

    DB = std::make_unique<TDB61>(DataPath + "db61.zip");
    DB->PictureDecodes = JpegDecodes;
    DB->OnProgress = [this](std::uint8_t percent) { OnLoadProgress(percent); };

    ShowLoadScreen(Ansi(Parameter.ProductName.str()), "Loading, please wait...");

    {
      TImageView view(*imgAppLogo);
      DB->LoadPicture(view, "applogo.jpg");
      const int h = imgAppLogo->height();
      const int pw = imgAppLogo->PictureWidth();
      const int ph = imgAppLogo->PictureHeight();
      if (ph > 0) ::SetWidth(imgAppLogo, static_cast<int>(static_cast<long long>(h) * pw / ph) + 1);
    }

    ShowProgress("Initializing internals", 1);
    WorkList = std::make_unique<TStringList>();
    IgnoredBrands = std::make_unique<TStringList>();

    ::SetVisible(pnlRes, Parameter.ResellerSwitch != 0);
    ::SetVisible(pnlPOS, true);

    ApplyColours();
    StatusBar->Font().SetHeight(13);
    tabSet->Font().SetHeight(13);
    SetCaption(Parameter.ProductName.str());
    SetApplicationTitle(Ansi(Parameter.ProductName.str()));

    for (int attempt = 1; attempt <= 4; ++attempt) {
      ShowProgress("Initializing database", 1);
      LangError.clear();
      if (!TakeCatalogueAhead()) {
        DBError = DB->Open();
        if (DBError.empty()) LangError = DB->LoadLanguage(Language);
      }
      if (DBError.empty() && LangError.empty()) break;
      ShowProgress("Error initializing database, retry in 3 seconds", 1);
      seams::WaitHandlingMessages(3000, 10);
      if (attempt == 4) {
        if (!DBError.empty()) throw Exception("Error initializing database: " + DBError);
        throw Exception("Error initializing language: " + LangError);
      }
    }

    if (Parameter.OwnBrand > 0) OwnBrand = DB->Brands.GetRecord(Parameter.OwnBrand);
    DB->PrepareRelationIndex();  // meanwhile: the first item page finds it ready

    ShowProgress("Initializing favourites", 65);
    for (TAdvStringGrid *grid : {sgFavBrand, sgFavRes}) {
      grid->SetColCount(2);
      grid->SetRowCount(1);
      grid->ClearRow(0);
    }
    {
      // Settings that cannot be written (a read-only folder, a full disk) do
      // not stop the start: the lists show what they hold.
      loadingLists_ = true;
      const struct Done {
        bool &flag;
        ~Done() { flag = false; }
      } done{loadingLists_};
      NamingSetting("favourite brand", [this] {
        AddFavouriteBrands(DefaultIfEmpty(ReadSetting("favourite brand"), kDefaultFavouriteBrands));
      });
      if (Parameter.OwnBrand > 0) AddFavouriteBrands(IntToStr(Parameter.OwnBrand));
      AddFavouriteResellers(ReadSetting("favourite reseller"));
    }
    IgnoredBrands->SetCommaText(ReadSetting("ignore brand"));

    ShowProgress("Initializing captions", 70);
    lblHelp->SetCaption(DB->GetText(99900126));
    lblFavourites->SetCaption(DB->GetText(50074232));
    lblBrands->SetCaption(DB->GetText(99900127));
    FitLeftColumn();

    ShowProgress("Initializing forms", 80);
    FreePages();
    FormHome = new TFormHome(this);
    FormHome->ShowHome();
    AddPage(FormHome);
    FormNews = new TFormNews(this);
    FormNews->ShowNews();
    AddPage(FormNews);
    pc->SetActivePageIndex(0);
    History.clear();
    HistoryPos = 0;
    if (tabSet->TabIndex() == 0) {
      bool allow = true;
      tabSetChange(tabSet, 0, allow);
    } else {
      tabSet->SetTabIndex(0);
    }

    ShowProgress("Initializing lookups", 90);
    delete BrandLookup;
    BrandLookup = nullptr;
    delete ResellerLookup;
    ResellerLookup = nullptr;
    BrandLookup = new TFormGetBrand(this);
    BrandLookup->SetCaption(lblBrands->Caption());
    BrandLookup->FillBrands();
    ResellerLookup = new TFormGetBrand(this);
    ResellerLookup->SetCaption(lblReseller->Caption());
    ResellerLookup->FillResellers();

    WorkList->Clear();
    ShowProgress("Finished initializing", 100);
  } catch (const std::exception &e) {
    // The pages read the catalogue object that went: none may run (its
    // timers, a click) while the error shows and messages are handled.
    try {
      FreePages();
    } catch (...) {
    }
    ShowStartFailure(e.what(), true);
  }
  if (terminating_) return;
  if (FormHome) FormHome->tmrCheckInitialUpdate->SetEnabled(true);
  SetScreenCursor(crDefault);
  setVisible(true);
  CloseLoadScreen();
}

void TFormMain::FreePages() {
  delete FormHome;
  FormHome = nullptr;
  delete FormNews;
  FormNews = nullptr;
  for (int i = pc->PageCount() - 1; i >= 0; --i) FreeTabPage(i);
  tabSet->ClearTabs();
  FormPosIntern = nullptr;
  History.clear();
  HistoryPos = 0;
}

// ---- loading screen --------------------------------------------------------------------------

void TFormMain::ShowLoadScreen(const QString &caption, const QString &text) {
  // An existing loading screen is used again, so repeated calls only change its texts.
  if (!LogScreen) LogScreen = new TFormLogScreen(this);
  LogScreen->SetCaption(caption);
  LogScreen->lbl->SetCaption(text);
  LogScreen->Show();
  if (DB) DB->LoadPicture(*LogScreen->imgAppLogo, "applogo.jpg");
  LogScreen->lbLog->SetColor(Parameter.PanelColor);
  LogScreen->pnlMain->SetColor(Parameter.PanelColor);
  PaintNow(LogScreen);
}

// The newest line goes on top of the log. Painting is done at once with repaint, because the load
// keeps the message loop from delivering ordinary paint events. Without a loading screen the call
// does nothing.
void TFormMain::ShowProgress(const QString &text, int percent) {
  if (!LogScreen) return;
  LogScreen->lbLog->InsertItem(0, text);
  LogScreen->progressBar->SetPosition(percent);
  LogScreen->repaint();
}

void TFormMain::OnLoadProgress(std::uint8_t percent) {
  if (!LogScreen) return;
  // The catalogue's own progress fills only the lower half of the bar: 80 percent shows as 40. The
  // steps that follow in LoadAll continue from 65.
  LogScreen->progressBar->SetPosition(percent / 2);
  LogScreen->repaint();
}

void TFormMain::CloseLoadScreen() {
  // LoadAll and tmrStartTimer both call this during a start; the second call finds null and
  // returns.
  if (!LogScreen) return;
  try {
    LogScreen->Close();
    delete LogScreen;
  } catch (...) {
  }
  LogScreen = nullptr;
}

void TFormMain::ShowStartFailure(const std::string &message, bool handleMessages) {
  if (!LogScreen) {
    LogScreen = new TFormLogScreen(this);
    LogScreen->SetCaption(Parameter.ProductName.str());
    LogScreen->Show();
  } else if (!LogScreen->isVisible()) {
    // Closed by its user while the tries went on: the failure must be seen.
    LogScreen->Show();
  }
  LogScreen->lbl->SetCaption(QStringLiteral("Error initializing: \n") + MessageToQString(message));
  ::SetHeight(LogScreen->lbl, 60);
  LogScreen->lbl->Font().SetColor(clRed);
  LogScreen->lbl->Font().SetHeight(9);
  LogScreen->SetHeight(LogScreen->Height() + 30);
  PaintNow(LogScreen);
  terminating_ = true;
  if (handleMessages)
    seams::WaitHandlingMessages(10000, 10);
  else
    seams::Sleep(10000);
  Close();
  if (EndApplication) EndApplication(1);
}

// ---- close ----------------------------------------------------------------------------------------

void TFormMain::FormClose(TCloseAction &) {
  // One write: two copies closing at once (at a log-off), a kill or a full
  // disk leave one copy's placement whole, never parts of two.
  std::vector<std::pair<std::string, std::string>> values;
  if (WindowState() != wsMaximized && !POSMode) {
    const std::pair<const char *, int> placement[] = {
        {"WinTop", Top()}, {"WinLeft", Left()}, {"WinWidth", Width()}, {"WinHeight", Height()}};
    for (const auto &[name, value] : placement) {
      // A start that failed before the window was placed (a catalogue on a
      // drive not there yet) shows the layout's placement, not the user's:
      // the saved one stays, but a saved value that is no number, which
      // stops every start, is replaced.
      if (!placed_ && IsInteger(DefaultIfEmpty(ReadSetting(name), "0"))) continue;
      values.emplace_back(name, IntToStr(value));
    }
  }
  values.emplace_back("Directory", ExeDir);
  try {
    WriteSettings(values);
  } catch (...) {
  }
  // Detached pages end with the window that owns them; left open they would
  // keep the program running without its main window.
  CloseDetachedWindows();
  // So does a transfer of the update, which runs in a loop of its own: what
  // it brought would go on (a catalogue reloaded into view, a question).
  if (FormHome && FormHome->WebCopy) FormHome->WebCopy->Cancel();
}
