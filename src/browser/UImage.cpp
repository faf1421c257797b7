#include "UImage.h"

#include <QPointer>
#include <memory>

#include "Main.h"
#include "PageTitleBar.h"
#include "UDB61.h"

namespace {
constexpr TColor kCloseTextColour = 0x454545;
}

TFormImage::TFormImage(QWidget *owner) : TForm(owner) {
  setObjectName("FormImage");
  SetCaption("Zoom Image");
  SetBorderStyle(bsSingle);
  SetClientSize(709, 645);

  // The pages' title bar without their print and own-window icons.
  const TTitleBar bar = CreateTitleBar(this, "pnl", 40, nullptr, nullptr);
  delete bar.print;
  delete bar.ext;
  pnl = bar.panel;
  pnl->SetColor(clWhite);
  lblTitle = bar.title;
  imgNews = AddTitleIcon(lblTitle, "imgNews", ":/mainwin/go.png");

  pnlR = new TPanel(this);
  pnlR->setObjectName("pnlR");
  ::SetWidth(pnlR, 109);
  ::SetAlign(pnlR, alRight);
  pnlR->SetColor(clWhite);
  pnlClose = new TPanel(pnlR);
  pnlClose->setObjectName("pnlClose");
  ::SetBounds(pnlClose, 8, 8, 93, 29);
  pnlClose->SetCaption("OK");
  pnlClose->SetBevelOuter(bvLowered);
  pnlClose->Font().SetStyle(fsUnderline);
  pnlClose->Font().SetColor(kCloseTextColour);
  ::SetCursor(pnlClose, crHandPoint);
  pnlClose->OnClick = [this] { pnlCloseClick(); };

  img = new TImageScrollBox(this);
  img->setObjectName("img");
  ::SetAlign(img, alClient);

  OnKeyDown = [this](int &key, Qt::KeyboardModifiers) { FormKeyPress(key); };
}

bool TFormImage::ShowItemImage(const recItem &item) {
  const TApplicationParameter &param = FormMain->Parameter;
  lblTitle->SetColor(param.MainColor);
  lblTitle->SetColorTo(param.GradientEndColor);
  TDB61 &db = *FormMain->DB;
  // The picture is loaded straight into img. On failure the caption is left as it was, and the
  // caller is expected to drop the window.
  if (!db.LoadItemPicture(*img, item.PictureId)) return false;
  // Brand name "B", SKU "X1" and Code "A2" give "B X1 | A2"; without a Code the bar is left out
  // too.
  std::string title = db.Brands.GetRecord(item.BrandId).Name + " " + item.SKU;
  if (!item.Code.empty()) title += " | " + item.Code;
  lblTitle->SetCaption(title);
  return true;
}

void TFormImage::pnlCloseClick() {
  SetModalResult(mrOk);
}

void TFormImage::FormKeyPress(int &key) {
  if (key == Qt::Key_Escape) SetModalResult(mrOk);
}

void ZoomItemPicture(QWidget *owner, const QWidget *centreOf, const recItem &item) {
  // A reload while the window is open frees it with its owner's page.
  const QPointer<TFormImage> zoom = new TFormImage(owner);
  const struct Free {
    const QPointer<TFormImage> &zoom;
    ~Free() { delete zoom.data(); }
  } freeZoom{zoom};
  if (!zoom->ShowItemImage(item)) return;
  if (centreOf) {
    const QRect area = centreOf->window()->geometry();
    zoom->SetLeft(area.center().x() - zoom->Width() / 2);
    zoom->SetTop(area.center().y() - zoom->Height() / 2);
  }
  zoom->ShowModal();
}
