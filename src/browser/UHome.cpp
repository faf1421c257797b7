#include "UHome.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <initializer_list>
#include <memory>

#include "Ansi.h"
#include "ConnectionState.h"
#include "ImagePictureView.h"
#include "Main.h"
#include "PageTitleBar.h"
#include "Tabs.h"
#include "UApplicationParameter.h"
#include "UDB61.h"
#include "UFormAbout.h"
#include "UTools.h"
#include "WebCopy.h"
#include "platform/core/CommandLine.h"

namespace {

constexpr int kCaptionLeft = 35;
constexpr int kValueLeft = 152;
constexpr int kHeadingLeft = 14;
constexpr int kRowsMargin = 8;  // below the last row when the page scrolls
constexpr TColor kHeadingColor = RGBColor(0x45, 0x45, 0x45);
constexpr TColor kConnectedColor = RGBColor(0x00, 0x40, 0x00);
constexpr TColor kNotConnectedColor = RGBColor(0xFF, 0x00, 0x00);
constexpr std::int32_t kTextEditLanguage = 50077173;
// Starts with a space because it is appended directly to the state text, and only on the page's
// label, not in the status bar.
constexpr const char kNotConnectedSuffix[] = " or firewall is active.";

}  // namespace

TFormHome::TFormHome(QWidget *owner) : TForm(owner) {
  setObjectName("FormHome");
  SetCaption("Home");
  SetClientSize(658, 531);
  SetColor(clWhite);

  TTitleBarLayout bar;
  bar.panelHeight = 49;
  bar.top = 12;
  bar.indent = 40;
  bar.fontHeight = 18;
  bar.icons = false;
  const TTitleBar title = CreateTitleBar(this, "pnl", bar);
  pnl = title.panel;
  pnl->SetColor(clWhite);
  lblTitle = title.title;
  lblTitle->SetCaption("Home");
  img = AddTitleIcon(lblTitle, "img", ":/mainwin/home.png");
  lblImpress = new TLabel(lblTitle, "About");
  lblImpress->setObjectName("lblImpress");
  lblImpress->Font().SetColor(clWhite);
  lblImpress->Font().SetHeight(13);
  lblImpress->Font().SetStyle(fsUnderline | fsBold);
  ::SetLeft(lblImpress, lblTitle->width() - lblImpress->width() - 10);
  ::SetTop(lblImpress, (26 - lblImpress->height()) / 2);
  ::SetAnchors(lblImpress, akTop | akRight);
  ::SetCursor(lblImpress, crHandPoint);
  lblImpress->OnClick = [this] { lblImpressClick(); };

  // A page lower than its rows (an 800 by 600 screen) scrolls them into view.
  sbMain = new QScrollArea(this);
  sbMain->setObjectName("sbMain");
  sbMain->setFrameShape(QFrame::NoFrame);
  // Sized by FitMainToScrollArea, at once also while the page is hidden.
  sbMain->setWidgetResizable(false);
  sbMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ::SetColor(sbMain->viewport(), clWhite);
  ::SetAlign(sbMain, alClient);
  ShowIfParentShown(sbMain);
  pnlMain = new TPanel(sbMain->viewport());
  pnlMain->setObjectName("pnlMain");
  pnlMain->SetColor(clWhite);
  ::SetBounds(pnlMain, 0, 0, ::ClientWidth(this), ::ClientHeight(this) - pnl->height());
  sbMain->setWidget(pnlMain);
  imgMain = new TImage(pnlMain);
  imgMain->setObjectName("imgMain");
  pictureLeft_ = ::ClientWidth(pnlMain) - 360 - 8;
  ::SetBounds(imgMain, pictureLeft_, 8, 360, ::ClientHeight(pnlMain) - 16);
  imgMain->SetProportional(true);
  imgMain->SetCenter(true);

  lblApp = AddHeading("lblApp", 2, "");
  lbVersion = AddCaption("lbVersion", 32, "Version");
  lblVersion = AddValue("lblVersion", 32);
  lbLanguage = AddCaption("lbLanguage", 96, "Language");
  lblLanguage = AddValue("lblLanguage", 96);
  ::SetCursor(lblLanguage, crHandPoint);
  lblLanguage->OnClick = [this] { lblLanguageClick(); };
  cbLanguage = new TComboBox(pnlMain);
  cbLanguage->setObjectName("cbLanguage");
  ::SetBounds(cbLanguage, 148, 92, 124, cbLanguage->sizeHint().height());
  cbLanguage->Font().SetHeight(11);
  cbLanguage->Font().SetStyle(fsBold);
  ::SetVisible(cbLanguage, false);
  cbLanguage->OnClick = [this] { cbLanguageClick(); };
  lblEditLanguage = new TLabel(pnlMain);
  lblEditLanguage->setObjectName("lblEditLanguage");
  ::SetLeft(lblEditLanguage, 318);
  ::SetTop(lblEditLanguage, 96);
  lblEditLanguage->Font().SetHeight(11);
  lblEditLanguage->Font().SetStyle(fsUnderline);
  ::SetCursor(lblEditLanguage, crHandPoint);
  lblEditLanguage->OnClick = [this] { lblLanguageClick(); };

  lblUpdateHeading = AddHeading("lblUpdateHeading", 141, "Update");
  lbConnection = AddCaption("lbConnection", 172, "Internet connection");
  lblConnection = AddValue("lblConnection", 172);
  lbLastUpdate = AddCaption("lbLastUpdate", 194, "Last update");
  lblLastUpdate = AddValue("lblLastUpdate", 194);
  lblCheckUpdate = AddCaption("lblCheckUpdate", 216, "Check for new update now.");
  lblCheckUpdate->SetAutoSize(false);
  lblCheckUpdate->SetWordWrap(true);
  lblCheckUpdate->Font().SetStyle(fsUnderline);
  lblCheckUpdate->Font().SetColor(RGBColor(0x29, 0x29, 0x29));
  lblCheckUpdate->OnClick = [this] { lblCheckUpdateClick(); };

  lblDataHeading = AddHeading("lblDataHeading", 243, "Data");
  lbItems = AddCaption("lbItems", 277, "Items");
  lblItems = AddValue("lblItems", 277);
  lbGroups = AddCaption("lbGroups", 299, "Groups");
  lblGroups = AddValue("lblGroups", 299);
  lbLinks = AddCaption("lbLinks", 322, "Links");
  lblLinks = AddValue("lblLinks", 322);
  lbBrandsOEM = AddCaption("lbBrandsOEM", 344, "Brands OEM");
  lblBrandsOEM = AddValue("lblBrandsOEM", 344);
  lblBrandsCompatibleTitle = AddCaption("lblBrandsCompatibleTitle", 367, "Brands compatible");
  lblBrandsCompatible = AddValue("lblBrandsCompatible", 367);
  lblResellerTitle = AddCaption("lblResellerTitle", 389, "Reseller");
  lblReseller = AddValue("lblReseller", 389);
  AlignValuesRightOfCaptions();
  for (QWidget *row : pnlMain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (row->y() > lblCheckUpdate->y()) rowsBelowLink_.emplace_back(row, row->y());
  static_cast<TAlignHost *>(pnlMain)->OnResize = [this] { LayOutUpdateLink(); };
  LayOutUpdateLink();

  // The poll runs from the page's creation on and is never stopped.
  tmrUpdateCheck = new TTimer(this, 30000);
  tmrUpdateCheck->setObjectName("tmrUpdateCheck");
  tmrUpdateCheck->OnTimer = [this] { tmrUpdateCheckTimer(); };
  tmrUpdateCheck->SetEnabled(true);
  tmrCheckInitialUpdate = new TTimer(this, 5000);
  tmrCheckInitialUpdate->setObjectName("tmrCheckInitialUpdate");
  tmrCheckInitialUpdate->OnTimer = [this] { tmrCheckInitialUpdateTimer(); };
  WebCopy = new TWebCopy(this);
}

void TFormHome::SetUpdateCaption(const std::string &ansiCaption) {
  // An error may name a file of the data folder (UTF-8).
  lblCheckUpdate->SetCaption(MessageToQString(ansiCaption));
  LayOutUpdateLink();
}

void TFormHome::PlacePicture() {
  // Its design place, stretched with the page (centred, never enlarged);
  // where that would lie over the rows (a page narrower than the window's
  // minimum), it starts right of them and gets smaller. A product name too
  // long for the room left of it puts it below the name.
  const int right = ::ClientWidth(pnlMain) - 8;
  const int bottom = ::ClientHeight(pnlMain) - 8;
  const auto place = [&](int left, int top) {
    ::SetBounds(imgMain, left, top, std::max(0, right - left), std::max(0, bottom - top));
  };
  place(pictureLeft_, 8);
  int rows = 0;
  for (QWidget *row : pnlMain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (row != imgMain && row != lblCheckUpdate && row != lblApp && !row->isHidden())
      rows = std::max(rows, row->geometry().right());
  QRect picture = imgMain->DrawRect();
  if (!picture.isEmpty() && imgMain->x() + picture.left() <= rows + 10) {
    place(std::min(rows + 11, right), 8);
    picture = imgMain->DrawRect();
  }
  const QRect name = lblApp->geometry();
  if (!picture.isEmpty() && imgMain->x() + picture.left() <= name.right() + 10 &&
      imgMain->y() + picture.top() <= name.bottom() + 8)
    place(imgMain->x(), name.bottom() + 9);
}

void TFormHome::LayOutUpdateLink() {
  PlacePicture();
  TLabel *link = lblCheckUpdate;
  const QRect picture = imgMain->DrawRect();
  const int right = picture.isEmpty() ? ::ClientWidth(pnlMain) - 8 : imgMain->x() + picture.left() - 10;
  const int room = std::max(100, right - link->x());
  // A text that fits stays one line as wide as it is, so that the click
  // area ends with it.
  const int natural = link->fontMetrics().horizontalAdvance(link->text()) + 1;
  const int width = std::min(natural, room);
  link->resize(width, link->heightForWidth(width));
  // Measured as the label measures its lines: a face with leading gives one
  // line more height than the font's own.
  const int extra = std::max(0, link->height() - link->heightForWidth(natural));
  int bottom = link->geometry().bottom();
  for (const auto &[row, top] : rowsBelowLink_) {
    ::SetTop(row, top + extra);
    if (!row->isHidden()) bottom = std::max(bottom, row->geometry().bottom());
  }
  pnlMain->setMinimumHeight(bottom + 1 + kRowsMargin);
  FitMainToScrollArea();
}

void TFormHome::ChildrenAligned() {
  TForm::ChildrenAligned();
  FitMainToScrollArea();
}

void TFormHome::FitMainToScrollArea() {
  if (!sbMain || !pnlMain || fitting_) return;
  fitting_ = true;
  // The rows' height may change with the width (the update link wraps).
  for (int pass = 0; pass < 2; ++pass) {
    const int height = sbMain->height();
    const int rows = pnlMain->minimumHeight();
    const int bar = rows > height ? sbMain->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                                 sbMain->verticalScrollBar())
                                  : 0;
    const QSize size(std::max(0, sbMain->width() - bar), std::max(height, rows));
    // A Tab stop only while there is something to scroll with the keys: one
    // on a page that shows all its rows showed nothing.
    sbMain->setFocusPolicy(bar > 0 ? Qt::StrongFocus : Qt::NoFocus);
    if (pnlMain->size() == size) break;
    pnlMain->resize(size);
    RealignControls(pnlMain);
  }
  fitting_ = false;
}

void TFormHome::AlignValuesRightOfCaptions() {
  // A wider face than the one the page was drawn for would run the captions
  // into their values: the value column (with the language choice and its
  // link) then starts right of the widest caption.
  int captions = 0;
  for (TLabel *caption : {lbVersion, lbLanguage, lbConnection, lbLastUpdate, lbItems, lbGroups, lbLinks,
                          lbBrandsOEM, lblBrandsCompatibleTitle, lblResellerTitle})
    captions = std::max(captions, caption->x() + caption->width());
  const int shift = std::max(0, captions + 8 - kValueLeft);
  if (shift == 0) return;
  for (QWidget *value : std::initializer_list<QWidget *>{lblVersion, lblLanguage, cbLanguage, lblEditLanguage,
                                                         lblConnection, lblLastUpdate, lblItems, lblGroups,
                                                         lblLinks, lblBrandsOEM, lblBrandsCompatible, lblReseller})
    ::SetLeft(value, value->x() + shift);
}

// The three Add helpers parent their labels to pnlMain, so the constructor has to create that
// panel before the first call.
TLabel *TFormHome::AddCaption(const char *name, int top, const char *text) {
  auto *label = new TLabel(pnlMain, QString::fromUtf8(text));
  label->setObjectName(name);
  label->Font().SetHeight(11);
  ::SetLeft(label, kCaptionLeft);
  ::SetTop(label, top);
  return label;
}

// Creates the label empty; text and colour come later, from ShowHome or, for the connection, from
// the poll.
TLabel *TFormHome::AddValue(const char *name, int top) {
  auto *label = new TLabel(pnlMain);
  label->setObjectName(name);
  label->Font().SetHeight(11);
  label->Font().SetStyle(fsBold);
  ::SetLeft(label, kValueLeft);
  ::SetTop(label, top);
  return label;
}

TLabel *TFormHome::AddHeading(const char *name, int top, const char *text) {
  auto *label = new TLabel(pnlMain, QString::fromUtf8(text));
  label->setObjectName(name);
  label->Font().SetHeight(20);
  label->Font().SetStyle(fsBold);
  label->Font().SetColor(kHeadingColor);
  ::SetLeft(label, kHeadingLeft);
  ::SetTop(label, top);
  return label;
}

void TFormHome::ShowHome() {
  ConnectionState = csNotConnected;
  TDB61 &db = *FormMain->DB;
  const TApplicationParameter &param = FormMain->Parameter;

  try {
    TImagePictureView view(*imgMain);
    db.LoadPictureViaFile(view, "home.jpg");
  } catch (...) {
    // Without "home.jpg" the picture stays empty.
  }
  LayOutUpdateLink();

  lblTitle->SetColor(param.MainColor);
  lblTitle->SetColorTo(param.GradientEndColor);
  lblApp->SetCaption(param.ProductName.str());
  lblVersion->SetCaption(GetFileVersionText(ProgramFilePath()));

  for (TLabel *value : {lblVersion, lblLanguage, lblLastUpdate, lblItems, lblGroups, lblLinks, lblBrandsOEM,
                        lblBrandsCompatible, lblReseller})
    value->Font().SetColor(lblTitle->Color());
  cbLanguage->Font().SetColor(lblTitle->Color());

  const bool ownBrand = param.OwnBrand >= 1;
  ::SetVisible(lblBrandsCompatibleTitle, !ownBrand);
  ::SetVisible(lblBrandsCompatible, !ownBrand);
  const bool showReseller = !ownBrand && param.ResellerSwitch != 0;
  ::SetVisible(lblResellerTitle, showReseller);
  ::SetVisible(lblReseller, showReseller);

  tmrUpdateCheckTimer();

  const recStatistics stats = db.GetStatistics();
  lblLastUpdate->SetCaption(DateToStr(stats.Date));
  lblEditLanguage->SetCaption(db.GetText(kTextEditLanguage));

  lblItems->SetCaption(IntToDottedStr(stats.Items));
  lblGroups->SetCaption(IntToDottedStr(stats.Groups));
  lblLinks->SetCaption(IntToDottedStr(stats.Links));
  lblBrandsOEM->SetCaption(IntToDottedStr(stats.OemBrands));
  lblBrandsCompatible->SetCaption(IntToDottedStr(stats.CompatibleBrands));
  lblReseller->SetCaption(IntToDottedStr(stats.Resellers));

  TStringList names;
  names.SetCommaText(db.GetLanguageNames());
  QStringList items;
  for (int i = 0; i < names.Count(); ++i) items << AnsiToQString(names[i]);
  cbLanguage->SetItems(items);
  const recLanguage current = db.Languages.GetRecord(FormMain->Language);
  const int index = current.Number == FormMain->Language && !current.Name.empty()
                        ? static_cast<int>(items.indexOf(AnsiToQString(current.Name)))
                        : -1;
  cbLanguage->SetItemIndex(index);
  lblLanguage->SetCaption(index >= 0 ? cbLanguage->Text() : QString());
  // A language the catalogue does not hold leaves the label and the link (a
  // text of that language) empty, with nothing to click: the choice stands open.
  if (index < 0) lblLanguageClick();

  UpdateStatusBar();
}

void TFormHome::UpdateStatusBar() {
  if (FormMain && FormMain->StatusBar)
    FormMain->StatusBar->SetPanelText(1, QStringLiteral("Update: ") + lblLastUpdate->Caption());
}

void TFormHome::lblLanguageClick() {
  // Raised above its siblings so that the label it overlaps cannot cover it.
  cbLanguage->raise();
  ::SetVisible(cbLanguage, true);
  ::SetVisible(lblEditLanguage, false);
}

void TFormHome::cbLanguageClick() {
  // The choice closes whatever happens below.
  struct CloseChoice {
    TFormHome *home;
    // Runs on every way out: both early returns, an exception while storing the setting, and the
    // normal end. The box therefore never stays open after a choice.
    ~CloseChoice() {
      ::SetVisible(home->cbLanguage, false);
      ::SetVisible(home->lblEditLanguage, true);
    }
  } closeChoice{this};

  const QString picked = cbLanguage->Text();
  const std::string pickedName = QStringToAnsi(picked);
  const recLanguage language = FormMain->DB->Languages.GetRecordByName(pickedName);
  // A name the table does not know would give language 0.
  if (pickedName.empty() || language.Name != pickedName) return;
  // Picking the current language again ends here, without writing the setting or starting a
  // reload.
  if (language.Number == FormMain->Language) return;
  // Stored first: when the setting cannot be written nothing changes.
  WriteSetting("Language", std::to_string(language.Number));
  FormMain->Language = language.Number;
  // The timer puts the reload off until this handler has returned. The page is built anew by a
  // load, and the code below as well as closeChoice still use the present one.
  if (FormMain->tmrInitApp) FormMain->tmrInitApp->SetEnabled(true);
  lblLanguage->SetCaption(picked);
}

void TFormHome::lblImpressClick() {
  // A reload while the box is open frees it with this page.
  const QPointer<TFormAbout> about = new TFormAbout(this);
  about->ShowModal();
  delete about.data();
}

void TFormHome::tmrUpdateCheckTimer() {
  std::uint8_t state = GetConnectionState();
  if (state > csNotConnected) state = csNotConnected;
  ConnectionState = state;
  const QString text = QString::fromUtf8(ConnectionStateTexts[state]);
  lblConnection->SetCaption(text);
  if (FormMain && FormMain->StatusBar) FormMain->StatusBar->SetPanelText(0, text);
  if (state < csNotConnected) {
    lblConnection->Font().SetColor(kConnectedColor);
  } else {
    lblConnection->Font().SetColor(kNotConnectedColor);
    lblConnection->SetCaption(text + QString::fromUtf8(kNotConnectedSuffix));
  }
  // A longer state text may reach the picture on a narrow page.
  LayOutUpdateLink();
  const bool connected = state < csNotConnected;
  lblCheckUpdate->setEnabled(connected);
  if (connected) {
    lblCheckUpdate->Font().SetColor(lbLastUpdate->Font().Color());
    ::SetCursor(lblCheckUpdate, crHandPoint);
  } else {
    lblCheckUpdate->Font().SetColor(clSilver);
    ::SetCursor(lblCheckUpdate, crDefault);
  }
}
