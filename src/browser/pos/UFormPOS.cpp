/*
 * Runs the customer kiosk, a full-screen form of five pages that lead from the start page over
 * brand and item lists to the results. Controls are built once, and Place records their design
 * rectangle, font and style in placed_; ScaleToScreen derives the real bounds from these records
 * each time. StartPOS has to run before the form is used, as it loads the texts, the layout entry
 * and whatever depends on the settings form. Panel presses pass through OnPress, which drops them
 * while Building() holds. PressFeedback shows the press and restarts the inactivity timer, whose
 * end brings back the start page.
 */
#include "UFormPOS.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "Main.h"
#include "UApplicationParameter.h"
#include "UDB61.h"
#include "UFormPOSIntern.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

namespace {

// Design rectangles are given for an 800 by 600 window; ScaleX and ScaleY are the window's size
// divided by these.
constexpr int kDesignWidth = 800;
constexpr int kDesignHeight = 600;
// Farthest a control of POS.INI may lie from the design's corner, either way.
constexpr int kDesignLimit = 32767;

int Trunc(double v) {
  return static_cast<int>(std::trunc(v));
}

// Font sizes of the design are pixel heights; the original scaled them as
// points (rounded from 96 dots per inch), and so do we, whatever the screen's dpi.
int DesignPoints(int pixels) {
  // Rounds to the nearest point: 21 pixels give (1512 + 48) / 96 = 16 points, and PointsToPixels
  // turns 16 back into 21.
  return (pixels * 72 + 48) / 96;
}
int PointsToPixels(int points) {
  return (points * 96 + 36) / 72;
}

// A TImage as the catalogue's picture target.
class ImageTarget : public IPictureView {
 public:
  // Does not own the image, so the target may be used only as long as the TImage lives.
  explicit ImageTarget(TImage *image) : image_(image) {}
  bool LoadFromJpeg(const std::string &bytes) override { return image_->TryLoadFromBytes(bytes, "JPG"); }

 private:
  TImage *image_;
};

QImage ArrowPicture(bool up) {
  QImage image(48, 48, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // The two triangles mirror each other in the 48 pixel square: y 10 becomes 38 and y 36 becomes
  // 12.
  const QPolygonF tri = up ? QPolygonF({QPointF(24, 10), QPointF(40, 36), QPointF(8, 36)})
                           : QPolygonF({QPointF(24, 38), QPointF(40, 12), QPointF(8, 12)});
  p.drawPolygon(tri);
  return image;
}

// Reaches only the widgets that exist at the call, so the constructor calls it after
// CreateControls.
void PreventContextMenus(QWidget *root) {
  root->setContextMenuPolicy(Qt::PreventContextMenu);
  for (QWidget *w : root->findChildren<QWidget *>()) w->setContextMenuPolicy(Qt::PreventContextMenu);
}

}  // namespace

TFormPOS::TFormPOS(TFormPosIntern *settings) : TForm(settings), Settings(settings) {
  setObjectName("FormPOS");
  SetBorderStyle(bsNone);
  SetColor(clWhite);
  SetMinSize(kDesignWidth, kDesignHeight);
  QFont f = font();
  f.setFamily("Verdana");
  setFont(f);
  CreateControls();
  PreventContextMenus(this);

  // Intervals are in milliseconds: 65 seconds without input lead back to the start page, and a
  // pressed panel shows its narrow bevel for 40.
  tmrNoInput = new TTimer(this, 65000);
  tmrNoInput->setObjectName("tmrNoInput");
  tmrNoInput->OnTimer = [this] { tmrNoInputTimer(); };
  tmrResultBlink = new TTimer(this, 850);
  tmrResultBlink->setObjectName("tmrResultBlink");
  tmrResultBlink->OnTimer = [this] { tmrResultBlinkTimer(); };
  tmrPressed = new TTimer(this, 40);
  tmrPressed->setObjectName("tmrPressed");
  tmrPressed->OnTimer = [this] { RestorePressed(); };
  WebCopy = new TWebCopy(this);
  WebCopy->ShowDialog = false;
  WebCopy->MaxBytes = TDB61::kMaxPictureBytes;
  WebCopy->KeepBody = true;
  WebCopy->OnFileDone = [this](int, const TWebCopyItem &item, const TWebCopyResult &result) {
    WebCopyFileDone(item, result);
  };

  // Customers may have a keyboard: nothing but the operator's keys ends the kiosk.
  SetKeyPreview(true);
  // Runs before the focused control gets the key. Setting key to 0 swallows it, so Escape and
  // Alt+F4 do nothing, while every key still counts as input for the inactivity timer.
  OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) {
    RestartNoInputTimer();
    if (IsOperatorCloseKey(key, shift)) {
      key = 0;
      OperatorClose();
    } else if (key == Qt::Key_Escape || (key == Qt::Key_F4 && (shift & Qt::AltModifier))) {
      key = 0;
    }
  };
  // operatorClose_ is true only while OperatorClose runs, so any other attempt to close the form
  // is refused.
  OnCloseQuery = [this](bool &canClose) { canClose = operatorClose_; };
  OnClose = [this](TCloseAction &) { StopTimers(); };
  // The program ends with its main window (the update poll closes it): the
  // kiosk's modal display must not outlive it, or the program would go on
  // running with no window once the kiosk is closed.
  if (FormMain) FormMain->installEventFilter(this);
}

bool TFormPOS::eventFilter(QObject *watched, QEvent *event) {
  // Only watches: the event is passed on, and the main window closes as usual after the kiosk.
  if (watched == FormMain && event->type() == QEvent::Close && isVisible()) OperatorClose();
  return TForm::eventFilter(watched, event);
}

TFormPOS::~TFormPOS() {
  StopTimers();
}

// ---- controls -------------------------------------------------------------------

TBevelPanel *TFormPOS::Panel(QWidget *parent, const char *name, QRect design, int font, TStyle style) {
  auto *p = new TBevelPanel(parent);
  p->setObjectName(name);
  p->SetBevelOuter(bvRaised);
  Place(p, design, font, style);
  return p;
}

// Sets the unscaled bounds and records the control. Every rescale goes through placed_ again, so a
// placed control has to live as long as the form.
void TFormPOS::Place(QWidget *control, QRect design, int font, TStyle style) {
  ::SetBounds(control, design.left(), design.top(), design.width(), design.height());
  placed_.push_back({control, design, font, style});
}

TImage *TFormPOS::Arrow(TBevelPanel *panel, const char *name, bool up) {
  auto *img = new TTouchImage(panel);
  img->setObjectName(name);
  ::SetAlign(img, alClient);
  img->SetStretch(true);
  img->SetProportional(true);
  img->SetCenter(true);
  img->SetPicture(ArrowPicture(up));
  // Picture and bevel both call scrollClick with the image, which tells it which list to move and
  // in which direction.
  img->OnClick = [this, img] {
    if (!Building()) scrollClick(img);
  };
  // The bevel round the picture is part of the arrow a customer sees.
  OnPress(panel, [this, img] { scrollClick(img); });
  return img;
}

void TFormPOS::OnPress(TPanel *panel, std::function<void()> handler) {
  // Building() is asked at each press, not when the handler is set.
  panel->OnClick = [this, handler = std::move(handler)] {
    if (!Building()) handler();
  };
}

void TFormPOS::CreateControls() {
  pc = new TPageControl(this);
  pc->setObjectName("pc");
  // With no tab height there are no tabs to touch; pages change through ShowPage.
  pc->SetTabHeight(0);
  ::SetAlign(pc, alClient);
  // The four arrays run in parallel, and their order gives the page indexes. It has to agree with
  // the pg constants that ShowPage and ActivePage are used with.
  TTabSheet **sheets[] = {&tsStart, &tsBrand, &tsBrandAll, &tsItem, &tsResult};
  TImage **pictures[] = {&imgStart, &imgBrand, &imgBrandAll, &imgItem, &imgResult};
  const char *sheetNames[] = {"tsStart", "tsBrand", "tsBrandAll", "tsItem", "tsResult"};
  const char *pictureNames[] = {"imgStart", "imgBrand", "imgBrandAll", "imgItem", "imgResult"};
  for (int i = 0; i < 5; ++i) {
    TTabSheet *sheet = pc->AddSheet();
    sheet->setObjectName(sheetNames[i]);
    *sheets[i] = sheet;
    auto *img = new TImage(sheet);
    img->setObjectName(pictureNames[i]);
    ::SetAlign(img, alClient);
    img->SetStretch(true);
    *pictures[i] = img;
  }

  const auto back = [this](QWidget *parent, const char *name, int top) {
    TBevelPanel *p = Panel(parent, name, QRect(10, top, 131, 55), 21, stPanel);
    // A back button takes the same way as the inactivity timer: feedback, then the start page.
    OnPress(p, [this] { tmrNoInputTimer(); });
    return p;
  };

  // start page
  pnlPrinter = Panel(tsStart, "pnlPrinter", QRect(10, 470, 370, 80), 21, stPanel);
  pnlCartridge = Panel(tsStart, "pnlCartridge", QRect(402, 470, 370, 80), 21, stPanel);
  OnPress(pnlPrinter, [this] { pnlPrinterClick(pnlPrinter); });
  OnPress(pnlCartridge, [this] { pnlPrinterClick(pnlCartridge); });

  // brand page
  pnlBrand = Panel(tsBrand, "pnlBrand", QRect(0, 216, 783, 95), 27, stHeader);
  pnlBack1 = back(tsBrand, "pnlBack1", 495);
  struct Maker {
    TBevelPanel **panel;
    const char *name;
    const char *caption;
    std::int32_t id;
    int left, top;
  };
  const Maker makers[] = {{&pnlBrother, "pnlBrother", "Brother", 20000229, 170, 382},
                          {&pnlCanon, "pnlCanon", "Canon", 20000264, 374, 382},
                          {&pnlEpson, "pnlEpson", "Epson", 20000593, 578, 382},
                          {&pnlHP, "pnlHP", "HP", 20000728, 170, 470},
                          {&pnlLexmark, "pnlLexmark", "Lexmark", 20000886, 374, 470}};
  for (const Maker &m : makers) {
    TBevelPanel *p = Panel(tsBrand, m.name, QRect(m.left, m.top, 195, 80), 27, stPanel);
    p->SetCaption(m.caption);
    // The tag carries the brand id, so one handler serves all five panels.
    p->SetTag(m.id);
    OnPress(p, [this, p] { pnlBrandClick(p); });
    *m.panel = p;
  }
  pnlOther = Panel(tsBrand, "pnlOther", QRect(578, 470, 195, 80), 27, stPanel);
  OnPress(pnlOther, [this] { pnlOtherClick(); });

  const auto grid = [this](QWidget *parent, const char *name, QRect design, int cols) {
    auto *g = new TAdvStringGrid(parent);
    g->setObjectName(name);
    g->SetColCount(cols);
    g->SetRowCount(2);
    // Row 0 is an ordinary row as far as the grid knows, but ScrollGrid never sets a top row below
    // 1. Column 0 gets no width, so it does not show either.
    g->SetFixedRows(0);
    g->SetFixedCols(0);
    g->SetScrollBars(TAdvStringGrid::ScrollBars::None);
    g->SetGridLineColor(clSilver);
    g->SetBanding(false, clWhite, clWhite);
    g->SetSelectionColor(clWhite);
    g->SetSelectionTextColor(clBlack);
    g->SetStretchColumn(TAdvStringGrid::kStretchLast);
    g->SetColWidth(0, 0);
    Place(g, design, 15, stList);
    return g;
  };
  const auto edit = [this](QWidget *parent, const char *name, QRect design) {
    auto *e = new TEdit(parent);
    e->setObjectName(name);
    // Touch input only: no system input method over the kiosk.
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    e->OnChange = [this, e] { edtChange(e); };
    // Keys from a real keyboard count as input even when they leave the text as it is.
    e->OnKeyDown = [this](int &, Qt::KeyboardModifiers) { RestartNoInputTimer(); };
    Place(e, design, 17, stEdit);
    return e;
  };

  // all-brands page
  pnlBrand2 = Panel(tsBrandAll, "pnlBrand2", QRect(8, 252, 399, 41), 17, stHeader);
  edtBrand = edit(tsBrandAll, "edtBrand", QRect(8, 296, 399, 28));
  sgBrand = grid(tsBrandAll, "sgBrand", QRect(428, 54, 293, 353), 2);
  sgBrand->OnClickCell = [this](TAdvStringGrid *, int row, int) {
    if (!Building()) sgBrandClick(row);
  };
  pnlBack2 = back(tsBrandAll, "pnlBack2", 496);
  // Font 0 makes Style leave the font height alone, as the panel shows only a picture.
  pnlBrandSU = Panel(tsBrandAll, "pnlBrandSU", QRect(721, 55, 50, 50), 0, stPanel);
  pnlBrandSD = Panel(tsBrandAll, "pnlBrandSD", QRect(721, 356, 50, 50), 0, stPanel);
  imgBrandSU = Arrow(pnlBrandSU, "imgBrandSU", true);
  imgBrandSD = Arrow(pnlBrandSD, "imgBrandSD", false);
  CreateKeyboard();

  // list page
  pnlItem = Panel(tsItem, "pnlItem", QRect(8, 248, 287, 41), 17, stHeader);
  edtItem = edit(tsItem, "edtItem", QRect(8, 296, 287, 28));
  sgItem = grid(tsItem, "sgItem", QRect(304, 54, 417, 353), 3);
  sgItem->SetRowSelect(true);
  sgItem->OnClickCell = [this](TAdvStringGrid *, int row, int) {
    if (!Building()) sgItemClick(row);
  };
  pnlItemSU = Panel(tsItem, "pnlItemSU", QRect(720, 55, 50, 50), 0, stPanel);
  pnlItemSD = Panel(tsItem, "pnlItemSD", QRect(720, 356, 50, 50), 0, stPanel);
  imgItemSU = Arrow(pnlItemSU, "imgItemSU", true);
  imgItemSD = Arrow(pnlItemSD, "imgItemSD", false);
  pnlBackItem = back(tsItem, "pnlBackItem", 496);

  // result page
  pnlResult = Panel(tsResult, "pnlResult", QRect(10, 2, 765, 55), 21, stHeader);
  OnPress(pnlResult, [this] { tmrNoInputTimer(); });
  ::SetVisible(pnlResult, false);
  sbResult = new TPanel(tsResult);
  sbResult->setObjectName("sbResult");
  sbResult->SetColor(clWhite);
  // stBounds makes Style scale the rectangle only; colour and font stay as set here.
  Place(sbResult, QRect(306, 68, 413, 483), 9, stBounds);
  pnlResultSU = Panel(tsResult, "pnlResultSU", QRect(720, 66, 50, 50), 0, stPanel);
  pnlResultSD = Panel(tsResult, "pnlResultSD", QRect(720, 500, 50, 50), 0, stPanel);
  imgResultSU = Arrow(pnlResultSU, "imgResultSU", true);
  imgResultSD = Arrow(pnlResultSD, "imgResultSD", false);
  pnlBackResult = back(tsResult, "pnlBackResult", 496);
  pnlImg = Panel(tsResult, "pnlImg", QRect(10, 96, 285, 367), 0, stHeader);
  pnlImg->SetBevelOuter(bvNone);
  // The panels aligned to top and bottom take their height from the design, their left and width
  // from pnlImg. The picture box gets the room between them.
  pnlResCode = Panel(pnlImg, "pnlResCode", QRect(0, 0, 285, 41), 16, stPanel);
  pnlResCode->Font().SetStyle(fsBold);
  ::SetAlign(pnlResCode, alTop);
  pnlResContent = Panel(pnlImg, "pnlResContent", QRect(0, 326, 285, 41), 9, stPanel);
  ::SetAlign(pnlResContent, alBottom);
  imgResultItem = new TImageScrollBox(pnlImg);
  imgResultItem->setObjectName("imgResultItem");
  // Disabled, the box takes no mouse or key input; it only shows the picture.
  imgResultItem->setEnabled(false);
  ::SetAlign(imgResultItem, alClient);
  pnlNotFound = Panel(tsResult, "pnlNotFound", QRect(10, 200, 765, 125), 19, stHeader);
  ::SetVisible(pnlNotFound, false);
}

void TFormPOS::CreateKeyboard() {
  pnlKeys = Panel(tsBrandAll, "pnlKeys", QRect(222, 434, 551, 117), 0, stHeader);
  const auto key = [this](const std::string &name, char caption, int left, int top) {
    TBevelPanel *k = Panel(pnlKeys, name.c_str(), QRect(left, top, 34, 34), 15, stPanel);
    k->SetCaption(std::string(1, caption));
    OnPress(k, [this, k] { KeyClick(k); });
    Keys.push_back(k);
  };
  const auto letters = [&](const char *row, int left, int top) {
    for (int i = 0; row[i]; ++i) {
      const char c = row[i];
      // The object name doubles the letter ("AA", but "qq" for Q), and LoadLayout finds the key by
      // that name. Keys are 34 wide: ten from left 10 end at 350, where pnlKeyBack begins.
      key(c == 'Q' ? std::string("qq") : std::string(2, c), c, left + 34 * i, top);
    }
  };
  const auto digits = [&](const char *row, int left, int top) {
    for (int i = 0; row[i]; ++i) key(std::string("n") + row[i], row[i], left + 34 * i, top);
  };
  letters("QWERTZUIOP", 10, 8);
  digits("789", 440, 8);
  letters("ASDFGHJKL", 24, 42);
  digits("456", 440, 42);
  letters("YXCVBNM", 42, 76);
  digits("0", 406, 76);
  digits("123", 440, 76);
  pnlKeyBack = Panel(pnlKeys, "pnlKeyBack", QRect(350, 8, 53, 34), 15, stPanel);
  pnlKeyBack->SetCaption("<<");
  OnPress(pnlKeyBack, [this] { pnlKeyBackClick(); });
}

TBevelPanel *TFormPOS::Key(char c) const {
  for (TBevelPanel *k : Keys)
    if (k->Caption() == QString(QChar(c))) return k;
  return nullptr;
}

QWidget *TFormPOS::PlacedControl(const std::string &name) const {
  for (const Placed &p : placed_)
    if (SameText(p.control->objectName().toStdString(), name)) return p.control;
  return nullptr;
}

// The unscaled rectangle, with changes from POS.INI; an empty one for a control that was not
// placed.
QRect TFormPOS::DesignBounds(const QWidget *control) const {
  for (const Placed &p : placed_)
    if (p.control == control) return p.design;
  return {};
}

// ---- start, layout, scaling ---------------------------------------------------------

void TFormPOS::FirstStartSetup() {
  TDB61 &db = *FormMain->DB;
  for (TImage *img : {imgStart, imgBrand, imgBrandAll, imgItem, imgResult}) {
    ImageTarget target(img);
    db.LoadPictureViaFile(target, "pos.jpg");
  }
  pnlPrinter->SetCaption(db.GetText(50078890));
  pnlCartridge->SetCaption(db.GetText(50078891));
  pnlOther->SetCaption(db.GetText(50079568));
  pnlBack1->SetCaption(db.GetText(99901271));
  for (TBevelPanel *p : {pnlBack2, pnlBackItem, pnlBackResult}) p->SetCaption(pnlBack1->Caption());
  // Changes the design rectangles, so it has to come before ScaleToScreen.
  LoadLayout();
  SkuCaption = db.GetText(99900665);
  // From here on resizeEvent scales the form; before, it leaves everything alone.
  FirstStart = false;
}

void TFormPOS::StartPOS() {
  // Presses are dropped while the lists and pages are being set up.
  BuildGuard guard(*this);
  if (FirstStart) FirstStartSetup();
  // What depends on the settings is taken anew at every start.
  LoadCompatibleBrandIds();
  FillBrandGrid();
  BuildCompatibleHubs();
  BuildCompatibleRefs();
  // The detail panel is left out only when OEM is ticked together with two or more compatible
  // brands. One brand with OEM, or three without it, keep it.
  ShowDetails = !(CompatibleBrandIds.size() > 1 && Settings->cbOEM->Checked());
  ::SetVisible(pnlImg, ShowDetails);

  // The whole screen, for real: the size is set before the window is shown and
  // the scale follows the window's own size (again whenever it changes).
  QRect screen(QPoint(0, 0), seams::ScreenSize());
  if (QScreen *s = QGuiApplication::primaryScreen()) screen.moveTopLeft(s->geometry().topLeft());
  // The design's least size, but never more than the screen (an upright one).
  SetMinSize(std::min(kDesignWidth, screen.width()), std::min(kDesignHeight, screen.height()));
  setGeometry(screen);
  setWindowState(windowState() | Qt::WindowFullScreen);
  ShowPage(pgStart);
  // Called directly, since a new start at the same size brings no resize that would scale. It also
  // takes over colours changed in the settings.
  ScaleToScreen();
  RestartNoInputTimer();
}

void TFormPOS::LoadLayout() {
  std::unique_ptr<TIniFile> ini = FormMain->DB->OpenIniEntry("POS.INI");
  // Without the entry the built-in design stays.
  if (!ini) return;
  ini->ReadSections(WorkList);
  // Each section is named after a placed control.
  for (const std::string &section : WorkList) {
    QWidget *control = PlacedControl(section);
    if (!control) continue;
    for (Placed &p : placed_) {
      if (p.control != control) continue;
      // A reference into placed_, so the change is what later scaling works from. A missing key
      // keeps the built-in value, as it is passed as the default.
      QRect &d = p.design;
      // Held to what any screen can show: scaled, a value near the integer
      // limits would overflow.
      const auto read = [&](const char *name, int own, int least) {
        return std::clamp(ini->ReadInteger(section, name, own), least, kDesignLimit);
      };
      // Top and left may be negative, down to -32767; width and height are at least 0.
      const int top = read("Top", d.top(), -kDesignLimit), left = read("Left", d.left(), -kDesignLimit);
      d = QRect(left, top, read("Width", d.width(), 0), read("Height", d.height(), 0));
      ::SetBounds(control, d.left(), d.top(), d.width(), d.height());
    }
  }
}

int TFormPOS::ScaledFontPixels(int designPixels) const {
  // Truncates in points, not pixels. On a 1080 pixel high window ScaleY is 1.8: 21 design pixels
  // are 16 points, 28.8 becomes 28, and that gives 37 pixels.
  return PointsToPixels(Trunc(DesignPoints(designPixels) * ScaleY));
}

void TFormPOS::Style(const Placed &p) {
  const TApplicationParameter &par = FormMain->Parameter;
  QWidget *w = p.control;
  // Works from the design rectangle, never from the present bounds, so repeated scaling does not
  // add up rounding errors.
  const QRect &d = p.design;
  ::SetBounds(w, Trunc(d.left() * ScaleX), Trunc(d.top() * ScaleY), Trunc(d.width() * ScaleX),
              Trunc(d.height() * ScaleY));
  if (p.style == stBounds) return;
  const TColor back = p.style == stHeader ? par.PanelColor : par.LetterColor;
  const TColor text = p.style == stHeader ? par.FontColor : clWhite;
  ::SetColor(w, back);
  TFont font(w);
  font.SetColor(text);
  if (p.font > 0) font.SetHeight(ScaledFontPixels(p.font));
  // A bevel of 3 design pixels, 7 at a width of 1920, and never less than 1 so that it stays
  // visible.
  if (auto *panel = dynamic_cast<TBevelPanel *>(w); panel && p.style != stEdit)
    panel->SetBevelWidth(std::max(1, Trunc(3 * ScaleX)));
  if (auto *grid = dynamic_cast<TAdvStringGrid *>(w)) {
    grid->SetColor(back);
    grid->SetFontColor(text);
    // Two and a half times the scaled point size. For font 15 and ScaleY 1.8: 11 points, 19
    // scaled, a row of 47 pixels.
    grid->SetDefaultRowHeight(Trunc(Trunc(DesignPoints(p.font) * ScaleY) * 2.5));
  }
}

void TFormPOS::ScaleToScreen() {
  // Width and height scale apart, so the design fills a screen of any proportions and is stretched
  // where they differ from 4:3.
  ScaleX = static_cast<double>(width()) / kDesignWidth;
  ScaleY = static_cast<double>(height()) / kDesignHeight;
  scaledFor_ = size();
  for (const Placed &p : placed_) Style(p);
  // Comes after the loop, as Style has just set this font from the design's 9 pixels. Here the
  // size is 7 points: with ScaleY 1.8 that is 12 points, or 16 pixels.
  pnlResContent->Font().SetHeight(PointsToPixels(Trunc(7 * ScaleY)));
  const QRect box = DesignBounds(sbResult);
  // Truncated like the bounds in Style: a height of 483 gives 869 at ScaleY 1.8.
  ResultBoxHeight = Trunc(box.height() * ScaleY);
  ResultBoxTop = Trunc(box.top() * ScaleY);
  RealignControls(this);
}

void TFormPOS::resizeEvent(QResizeEvent *event) {
  TForm::resizeEvent(event);
  // scaledFor_ keeps an event without a real change of size from scaling and filtering again.
  if (FirstStart || size() == scaledFor_) return;
  ScaleToScreen();
  // The new row height went to every row of the lists, the filtered ones and
  // the empty first one too: the list shown is filtered again.
  if (ActivePage() == pgBrandAll) {
    FilterGrid(sgBrand, edtBrand->AnsiText(), 1);
  } else if (ActivePage() == pgItem) {
    FitItemColumns();
    FilterGrid(sgItem, edtItem->AnsiText(), ByCartridge ? 1 : 2);
  } else if (ActivePage() == pgResult) {
    // ScaleToScreen has just changed ResultBoxHeight and ResultBoxTop, so the result page is built
    // again for resultFor_.
    CurrentItem = resultFor_;
    ShowResult();
  }
}

void TFormPOS::ShowPage(int index) {
  pc->SetActivePageIndex(index);
}

// ---- input, feedback, timers ---------------------------------------------------------

void TFormPOS::RestartNoInputTimer() {
  // Switching the timer off and on makes its interval begin anew.
  tmrNoInput->SetEnabled(false);
  tmrNoInput->SetEnabled(true);
}

void TFormPOS::RestorePressed() {
  tmrPressed->SetEnabled(false);
  // A null pressed_ fails the cast, so the call does nothing when no panel is pressed.
  if (auto *p = dynamic_cast<TBevelPanel *>(pressed_.data())) p->SetBevelWidth(pressedWidth_);
  pressed_ = nullptr;
}

void TFormPOS::PressFeedback(TPanel *panel) {
  RestartNoInputTimer();
  auto *p = dynamic_cast<TBevelPanel *>(panel);
  if (!p) return;
  // Has to come before the width is read. A second press on the same panel within 40 milliseconds
  // would otherwise record the narrow bevel as its normal width.
  RestorePressed();
  pressed_ = p;
  pressedWidth_ = p->BevelWidth();
  // One design pixel instead of three: at 1920 by 1080 the bevel goes from 7 to 1.
  p->SetBevelWidth(std::max(1, Trunc(ScaleY)));
  // Paints at once, so the press shows even when the handler then keeps the message loop busy.
  p->repaint();
  // Restored from the message loop: the press handler never waits or pumps.
  tmrPressed->SetEnabled(true);
}

void TFormPOS::tmrNoInputTimer() {
  // Also restarts the inactivity timer, so the call repeats for as long as nobody touches the
  // kiosk.
  PressFeedback(pnlBack1);
  if (ActivePage() != pgStart) ShowPage(pgStart);
}

void TFormPOS::StopTimers() {
  if (tmrNoInput) tmrNoInput->SetEnabled(false);
  if (tmrResultBlink) tmrResultBlink->SetEnabled(false);
  // Restores the bevel as well as stopping the timer, else the panel would still look pressed at
  // the next start.
  if (tmrPressed) RestorePressed();
}

bool TFormPOS::IsOperatorCloseKey(int key, Qt::KeyboardModifiers shift) {
  return key == Qt::Key_F12 && (shift & Qt::ControlModifier) && (shift & Qt::ShiftModifier);
}

void TFormPOS::OperatorClose() {
  // Close asks OnCloseQuery while the flag is set; clearing it afterwards locks the form again for
  // the next start.
  operatorClose_ = true;
  Close();
  operatorClose_ = false;
}

void TFormPOS::edtChange(TEdit *edit) {
  // SetText below raises OnChange again; the flag ends that inner call at once.
  if (filtering_) return;
  filtering_ = true;
  RestartNoInputTimer();
  const std::string text = NormalizeSearchText(edit->AnsiText());
  // The edit shows the normalised text, so what the customer reads is what the list is filtered
  // by. The cursor then goes to the end, where the next letter belongs.
  if (text != edit->AnsiText()) edit->SetText(text);
  if (edit == edtBrand)
    FilterGrid(sgBrand, text, 1);
  else
    FilterGrid(sgItem, text, ByCartridge ? 1 : 2);
  edit->setCursorPosition(static_cast<int>(edit->text().size()));
  filtering_ = false;
}

void TFormPOS::KeyClick(TBevelPanel *key) {
  PressFeedback(key);
  const QString c = key->Caption().left(1);
  // The same keys serve the all-brands page and the list page; on other pages there is no edit and
  // the key only gives feedback. Setting the text raises edtChange, which filters the list.
  TEdit *edit = ActivePage() == pgBrandAll ? edtBrand : ActivePage() == pgItem ? edtItem : nullptr;
  if (edit) edit->SetText(edit->Text() + c);
}

void TFormPOS::pnlKeyBackClick() {
  PressFeedback(pnlKeyBack);
  TEdit *edit = ActivePage() == pgBrandAll ? edtBrand : ActivePage() == pgItem ? edtItem : nullptr;
  if (!edit) return;
  std::string text = edit->AnsiText();
  // Takes off one byte, which is one character in the ANSI text. Trim then removes a blank left at
  // the end: "HP 5" becomes "HP ", then "HP".
  if (!text.empty()) text.pop_back();
  edit->SetText(Trim(text));
  // Filters even when SetText changed nothing, as with an edit that was already empty.
  edtChange(edit);
}

void TFormPOS::scrollClick(TImage *image) {
  PressFeedback(dynamic_cast<TPanel *>(image->parentWidget()));
  if (image == imgBrandSU || image == imgBrandSD) {
    ScrollGrid(sgBrand, image == imgBrandSU ? -1 : 1);
  } else if (image == imgItemSU || image == imgItemSD) {
    ScrollGrid(sgItem, image == imgItemSU ? -1 : 1);
  } else if (ButtonHeight > 0) {
    const int v = std::max(1, sbResult->height() / ButtonHeight);
    const int n = static_cast<int>(Results.size());
    int p = ResultScroll + (image == imgResultSU ? -v : v);
    // Stops where the last v buttons fill the box, and at 0 when there are fewer than v. With v =
    // 4, n = 10 and scroll 4, a step down wants 8 but gets 6, so delta is -2 button heights.
    p = std::max(0, std::min(std::max(p, 0), n - v));
    const int delta = (ResultScroll - p) * ButtonHeight;
    // Direct children only: whatever lies inside a button moves along with it.
    for (QWidget *w : sbResult->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) w->move(w->x(), w->y() + delta);
    ResultScroll = p;
  }
}

void TFormPOS::ScrollGrid(TAdvStringGrid *grid, int direction) {
  // The room the rows have, also before the window has been laid out.
  const int room = grid->maximumViewportSize().height();
  const int rows = grid->RowCount();
  const int top = grid->TopRow();
  int target = top;
  if (direction > 0) {
    // The next top is the first row after the last one fully shown.
    int used = 0, last = top - 1;
    for (int r = top; r < rows; ++r) {
      const int h = grid->RowHeight(r);
      // Height 0 marks a row filtered away; it takes no room and can never become the top.
      if (h == 0) continue;
      if (used + h > room) break;
      used += h;
      last = r;
    }
    // When even the top row is taller than the room, last is still top - 1; starting at top + 1
    // makes the list move on all the same.
    for (int r = std::max(last + 1, top + 1); r < rows; ++r)
      if (grid->RowHeight(r) > 0) {
        target = r;
        break;
      }
  } else {
    // Back by as many rows as fit above the top, at least one.
    int used = 0, first = top;
    for (int r = top - 1; r >= 1; --r) {
      const int h = grid->RowHeight(r);
      if (h == 0) continue;
      // The test for first lets one row through even if it is taller than the room, so a step back
      // always moves when a shown row lies above.
      if (used + h > room && first != top) break;
      used += h;
      first = r;
    }
    target = first;
  }
  // The last page is a full one: the top stops where the last rows just fill
  // the list (row count - rows that fit while nothing is filtered away), and
  // row 0 is never shown.
  int lastTop = rows - 1;
  // Gathers rows from the end until the room is full. With rows 1 to 20 of 40 pixels and a room of
  // 200, lastTop is 16; a step down from top 13 aims at 18 and is held at 16.
  for (int r = rows - 1, used = 0; r >= 1; --r) {
    const int h = grid->RowHeight(r);
    if (h == 0) continue;
    if (used + h > room) break;
    used += h;
    lastTop = r;
  }
  grid->SetTopRow(std::max(std::min(target, lastTop), 1));
}
