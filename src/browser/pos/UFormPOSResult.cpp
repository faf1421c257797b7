// The kiosk's result page: the supplies for the chosen printer or cartridge as
// large drawn buttons, the blinking selection and its details with picture.
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "Ansi.h"
#include "ListCells.h"
#include "Main.h"
#include "PictureStore.h"
#include "ResultButtonText.h"
#include "UApplicationParameter.h"
#include "UDB61.h"
#include "UFormPOS.h"
#include "UFormPOSIntern.h"
#include "UHome.h"
#include "UTools.h"

namespace {

int Trunc(double v) {
  return static_cast<int>(std::trunc(v));
}

QColor Qc(TColor c) {
  // The low byte is red and the third byte blue, so 0x00FF8000 becomes red 0, green 128, blue 255.
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Up to the first comma.
std::string BeforeComma(const std::string &text) {
  // Without a comma, find returns npos and substr hands back the whole text.
  return text.substr(0, text.find(','));
}

}  // namespace

// Also the identity of a download: ShowResultPicture looks for this address in the queue and
// WebCopyFileDone compares it with the finished entry, so it must come out the same for the same
// picture.
std::string TFormPOS::PictureUrl(const recItem &item) const {
  return FormMain->Parameter.PictureUrl.str() + std::to_string(item.PictureId) + ".jpg";
}

void TFormPOS::ShowResult() {
  TWaitCursor busy;
  BuildGuard guard(*this);
  RestartNoInputTimer();
  TDB61 &db = *FormMain->DB;
  // Kept apart because resultItemClick, called at the end of this method, may overwrite
  // CurrentItem with the first result.
  resultFor_ = CurrentItem;
  ButtonHeight = std::max(1, Trunc(50 * ScaleY));
  Results.clear();
  ResultScroll = 0;
  // Forget the selection before its button goes; the old buttons are freed
  // from the message loop, after any handler that still holds one.
  SelectedResult = nullptr;
  tmrResultBlink->SetEnabled(false);
  for (QWidget *w : sbResult->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    w->hide();
    // The old rows stay children of sbResult until the message loop deletes them. Without their
    // names, findChild for "pnl0" cannot return an old row, and the bevel loop in resultItemClick
    // skips them.
    w->setObjectName(QString());
    w->deleteLater();
  }

  ResultLabel = BeforeComma(db.GetItemName(CurrentItem));
  if (ByCartridge)
    ResultLabel = (CurrentItem.Code.empty() ? CurrentItem.SKU : CurrentItem.Code) + " " + ResultLabel;
  const std::string searched = ChosenBrand.Name + " " + ResultLabel;

  Results = pos::ResultItems(db, Offer(), ChosenBrand.Id, CurrentItem, ByCartridge);

  const bool any = !Results.empty();
  pnlNotFound->SetCaption(listcells::FormatOne(db.GetText(99900958), searched));
  ::SetVisible(pnlNotFound, !any);
  ::SetVisible(pnlResult, false);
  ::SetVisible(pnlImg, any && ShowDetails);
  ::SetVisible(sbResult, any);
  ::SetVisible(pnlResultSU, false);
  ::SetVisible(pnlResultSD, false);
  if (!any) return;

  const int n = static_cast<int>(Results.size());
  // A short list is centred and a long one fills the box: with a box of 400 and rows of 50, 3
  // results give height 150 and a shift of 125, while 10 results give 400 and no shift.
  const int height = std::min(n * ButtonHeight, ResultBoxHeight);
  ::SetBounds(sbResult, sbResult->x(), (ResultBoxHeight - height) / 2 + ResultBoxTop, sbResult->width(), height);
  for (int i = 0; i < n; ++i) AddResultButton(Results[static_cast<std::size_t>(i)], i);
  ::SetTop(pnlResultSU, sbResult->y());
  const bool arrows = n * ButtonHeight > sbResult->height();
  ::SetVisible(pnlResultSU, arrows);
  ::SetVisible(pnlResultSD, arrows);
  resultItemClick(0);
}

// A row is a bevelled panel with one picture drawn in advance over its inside; selecting and
// blinking then change the panel's bevels and leave the picture alone.
void TFormPOS::AddResultButton(const recItem &item, int index) {
  TDB61 &db = *FormMain->DB;
  const TApplicationParameter &par = FormMain->Parameter;
  const int k = ButtonHeight;
  auto *panel = new TBevelPanel(sbResult);
  panel->setObjectName(QString("pnl%1").arg(index));
  panel->SetColor(par.LetterColor);
  panel->SetBevelOuter(bvRaised);
  panel->SetBevelWidth(std::max(1, Trunc(3 * ScaleX)));
  panel->SetTag(index);
  panel->setContextMenuPolicy(Qt::PreventContextMenu);
  ::SetBounds(panel, 0, index * k, sbResult->width(), k);

  std::string label;
  const pos::TPosOffer offer = Offer();
  if (offer.OEM && !CompatibleBrandIds.empty()) label = db.Brands.GetRecord(item.BrandId).Name + " ";
  label += (item.Code.empty() ? item.SKU : item.Code) + " " + db.GetItemName(item);

  const int bevel = panel->BevelWidth();
  // The picture fills the panel inside its bevel: a row of 50 with a bevel of 3 leaves 44. The
  // lower limit of 1 keeps the image from being empty, which a QPainter cannot draw on.
  const int w = std::max(1, panel->width() - 2 * bevel), h = std::max(1, k - 2 * bevel);
  // Drawn at the screen's pixels: a row made at the design's and stretched
  // by a scaled desktop has blurred text.
  const qreal dpr = std::max<qreal>(1, panel->devicePixelRatioF());
  QImage canvas(QSize(w, h) * dpr, QImage::Format_RGB32);
  // The image has w * dpr by h * dpr pixels while the painter goes on counting in w by h; 400 by
  // 44 at a ratio of 1.5 is 600 by 66 pixels.
  canvas.setDevicePixelRatio(dpr);
  {
    QPainter p(&canvas);
    TBevelPanel *keyA = Key('A');
    const QFont font = keyA ? keyA->font() : this->font();
    p.setFont(font);
    p.fillRect(QRect(0, 0, w, h), Qc(par.LetterColor));
    p.setPen(QColor(Qt::white));
    p.drawRect(0, 0, w - 1, h - 1);
    const int fontPixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    const int y = Trunc((h + fontPixels) / 4.0);
    // The x passed for the text is 1.3 k, clear of the swatches, which end at 0.8 k: for k = 50
    // that is 65 against 40.
    pos::DrawButtonText(p, pos::LayOutButtonText(AnsiToQString(label), font, QSize(w, h), QPoint(Trunc(k * 1.3), y),
                                                 Trunc(k * 0.2)));

    if (!item.SZ3.empty()) {
      const std::vector<std::uint8_t> idx = FormMain->ColourCodeIndexes(item.SZ3);
      // At least 1, as the next line divides by it. For k = 50 and 4 colours, sw is 7 (30 / 4,
      // cut) and m is 10.
      const int count = std::max<int>(1, static_cast<int>(idx.size()));
      const int sw = Trunc(k * 0.6 / count), m = Trunc(k * 0.2), t = std::max(1, Trunc(ScaleX));
      // Filled t wide inside its corners, the lower right one left out, so
      // that it lies close round the swatches on every side.
      const QRect frame(QPoint(m - t, m - t), QPoint(Trunc(k * 0.6) + m + t - 1, h - m + t - 1));
      p.fillRect(frame, QColor(0x80, 0x80, 0x80));
      p.fillRect(frame.adjusted(t, t, -t, -t), Qc(par.LetterColor));
      for (std::size_t i = 0; i < idx.size(); ++i) {
        // An index without a picture leaves its place blank, since x counts from i and not from
        // the swatches drawn.
        if (idx[i] >= FormMain->ilColors.size()) continue;
        const int x = m + static_cast<int>(i) * sw;
        p.drawPixmap(QRect(x, m, sw, h - 2 * m), FormMain->ilColors[idx[i]]);
      }
    }
  }
  auto *img = new TTouchImage(panel);
  img->setObjectName(QString("img%1").arg(index));
  img->SetTag(index);
  ::SetBounds(img, bevel, bevel, w, h);
  img->SetPicture(canvas);
  img->setContextMenuPolicy(Qt::PreventContextMenu);
  // The picture covers the panel up to its bevel, so both get the handler. index is captured by
  // value because the handler outlives this call.
  const auto click = [this, index] {
    if (!Building()) resultItemClick(index);
  };
  img->OnClick = click;
  panel->OnClick = click;
  // Qt keeps a child that was made after its parent was shown hidden until it is shown itself.
  panel->show();
  img->show();
}

void TFormPOS::resultItemClick(int index) {
  try {
    TBevelPanel *panel = sbResult->findChild<TBevelPanel *>(QString("pnl%1").arg(index));
    if (!panel || index < 0 || index >= static_cast<int>(Results.size())) return;
    PressFeedback(panel);
    SelectedResult = panel;
    tmrResultBlink->SetEnabled(true);
    // Clears the inner bevel that a blink may have left on the previous row, and raises its outer
    // one again.
    for (TBevelPanel *p : sbResult->findChildren<TBevelPanel *>(Qt::FindDirectChildrenOnly)) {
      if (!p->objectName().startsWith("pnl")) continue;
      p->SetBevelInner(bvNone);
      p->SetBevelOuter(p == panel ? bvNone : bvRaised);
    }
    if (!ShowDetails) return;
    TDB61 &db = *FormMain->DB;
    CurrentItem = Results[static_cast<std::size_t>(index)];
    const recItem &it = CurrentItem;
    std::string content;
    if (!it.Code.empty()) {
      pnlResCode->SetCaption(it.Code);
      content = SkuCaption + " " + it.SKU;
    } else {
      pnlResCode->SetCaption(it.SKU);
    }
    // The first filled field decides, in the order SZ2, NZ4, NZ2, NZ5, NZ6. With NZ1 = 2 and NZ5 =
    // 12 alone, the text after the lead is " 2x 12 ml".
    const std::string q = it.NZ1 > 0 ? " " + std::to_string(it.NZ1) + "x " : std::string(" ");
    const std::string lead = "     " + db.GetText(99901371);
    if (!it.SZ2.empty())
      content += lead + " " + it.SZ2;
    else if (it.NZ4 > 0)
      content += lead + q + std::to_string(it.NZ4) + " " + db.GetText(99900344);
    else if (it.NZ2 > 0)
      content += lead + q + std::to_string(it.NZ2) + " " + db.GetText(99900156);
    else if (it.NZ5 > 0)
      content += lead + q + std::to_string(it.NZ5) + " ml";
    else if (it.NZ6 > 0)
      content += lead + q + std::to_string(it.NZ6) + " " + db.GetText(99900521);
    pnlResContent->SetCaption(content);
    // Never one result beside another's picture.
    imgResultItem->Clear();
    ShowResultPicture(true);
  } catch (const std::exception &) {
    // The page stays as far as it got.
  }
}

void TFormPOS::ShowResultPicture(bool downloadAllowed) {
  if (FormMain->DB->LoadItemPicture(*imgResultItem, CurrentItem.PictureId)) return;
  // Without a home form the state counts as 3, which rules out a download.
  const std::uint8_t state = FormMain->FormHome ? FormMain->FormHome->ConnectionState : 3;
  if (!downloadAllowed || state == 3) return;
  const std::string url = PictureUrl(CurrentItem);
  TWebCopyItems &queue = WebCopy->Items();
  // A picture already queued is left to arrive; this also keeps a second click on the same result
  // from cancelling its own download below.
  for (int i = 0; i < queue.Count(); ++i)
    if (queue[i].URL == url) return;
  // What still runs or waits is for results the customer has left: a server
  // that holds one answer would keep this picture away for up to a minute.
  if (WebCopy->Busy()) {
    WebCopy->Cancel();
    WebCopy->Items().Clear();
  }
  TWebCopyItem &entry = queue.Add();
  entry.URL = url;
  entry.TargetDir = FormMain->DataPath;
  if (!WebCopy->Busy()) WebCopy->Start();
}

// The picture is loaded back with downloadAllowed false, so one that was stored but cannot be
// loaded does not start another download.
void TFormPOS::WebCopyFileDone(const TWebCopyItem &item, const TWebCopyResult &result) {
  try {
    // Stored whichever result is selected; shown only while its own is.
    if (StoreDownloadedPicture(*FormMain->DB, result) && item.URL == PictureUrl(CurrentItem) && ShowDetails &&
        SelectedResult)
      ShowResultPicture(false);
    TWebCopyItems &queue = WebCopy->Items();
    TWebCopyItems rest;
    for (int i = 0; i < queue.Count(); ++i)
      if (queue[i].URL != item.URL) rest.Add() = queue[i];
    queue = rest;
    // Entries added while the queue ran start when it is through.
    if (queue.Count() > 0)
      QMetaObject::invokeMethod(
          this,
          [this] {
            // Asked again because a click may have started or emptied the queue before this queued
            // call runs.
            if (!WebCopy->Busy() && WebCopy->Items().Count() > 0) WebCopy->Start();
          },
          Qt::QueuedConnection);
  } catch (const std::exception &) {
  }
}

void TFormPOS::tmrResultBlinkTimer() {
  try {
    if (!SelectedResult) return;
    SelectedResult->SetBevelInner(SelectedResult->BevelInner() == bvNone ? bvRaised : bvNone);
  } catch (const std::exception &) {
    // An error would otherwise come back at the next tick.
    tmrResultBlink->SetEnabled(false);
  }
}
