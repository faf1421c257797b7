/*
 * Builds the dialog's widgets by hand, then fills them from the main form. The constructor stacks
 * the text lines through AddLine and calls FormCreate, which takes the picture, colours, names and
 * folders from FormMain; FitLines then lays out again the lines whose text is too wide. FormCreate
 * uses the labels and panels and reads FormMain and its DB, so all of these must exist before it
 * runs. CenterOnScreen comes last because FitLines may have made the box taller.
 */
#include "UFormAbout.h"

#include "Ansi.h"
#include "ImagePictureView.h"
#include "Main.h"
#include "UDB61.h"
#include "UTools.h"
#include "build_config.h"

TFormAbout::TFormAbout(QWidget *owner) : TForm(owner) {
  setObjectName("FormAbout");
  SetCaption("About | Impressum");
  SetBorderStyle(bsDialog);
  SetClientSize(441, 449);

  pnlBottom = new TPanel(this);
  pnlBottom->setObjectName("pnlBottom");
  ::SetAlign(pnlBottom, alBottom);
  ::SetHeight(pnlBottom, 60);
  pnlClose = new TPanel(pnlBottom);
  pnlClose->setObjectName("pnlClose");
  pnlClose->SetCaption("OK");
  pnlClose->SetBevelOuter(bvRaised);
  pnlClose->Font().SetStyle(fsUnderline);
  ::SetBounds(pnlClose, (441 - 93) / 2, 15, 93, 29);
  ::SetCursor(pnlClose, crHandPoint);
  pnlClose->OnClick = [this] { pnlCloseClick(); };
  // The OK panel takes no focus: Esc and Enter close the box as it does.
  SetKeyPreview(true);
  OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
      key = 0;
      pnlCloseClick();
    }
  };

  pnlMain = new TPanel(this);
  pnlMain->setObjectName("pnlMain");
  ::SetAlign(pnlMain, alClient);
  pnlMain->SetColor(clWhite);
  imgAppLogo = new TImage(pnlMain);
  imgAppLogo->setObjectName("imgAppLogo");
  ::SetBounds(imgAppLogo, 0, 0, 441, 169);
  imgAppLogo->SetProportional(true);
  imgAppLogo->SetCenter(true);

  // Running y of the next line; AddLine moves it on. The first line stands at 175, below the 169
  // high logo, the next two at 195 and 215. With the two gaps of 6 the data path lands at 347 and
  // ends at 365, inside the 389 that the bottom panel leaves free.
  int top = 175;
  lblApp = AddLine("lblApp", QString(), top);
  lblApp->Font().SetHeight(16);
  lblApp->Font().SetStyle(fsBold);
  lblCR = AddLine("lblCR", QString::fromUtf8("\u00A9 ") + QString::fromUtf8(build_config::kCompanyName), top);
  lblSite = AddLine("lblSite", QString::fromUtf8(build_config::kCompanySite), top);
  lblSite->Font().SetStyle(fsUnderline);
  ::SetCursor(lblSite, crHandPoint);
  lblSite->OnClick = [this] { lblSiteClick(); };
  top += 6;
  lblTrademark1 = AddLine("lblTrademark1", "All products and names are trademarks or registered ", top);
  lblTrademark2 = AddLine("lblTrademark2", "trademarks of their respective owners. ", top);
  top += 6;
  lblAppPathHeading = AddLine("lblAppPathHeading", "application directory", top);
  lblAppPathHeading->Font().SetStyle(fsBold);
  lblAppPath = AddLine("lblAppPath", QString(), top);
  lblDataPathHeading = AddLine("lblDataPathHeading", "data directory", top);
  lblDataPathHeading->Font().SetStyle(fsBold);
  lblDataPath = AddLine("lblDataPath", QString(), top);

  FormCreate();
  CenterOnScreen();
}

// Places an 18 high line at top and advances top by 20 through the reference, so the order of the
// calls is the order on screen. Automatic sizing is off so that the label keeps the full width of
// 441, which the centring and the width test in FitLines rely on.
TLabel *TFormAbout::AddLine(const char *name, const QString &text, int &top) {
  auto *label = new TLabel(pnlMain, text);
  label->setObjectName(name);
  label->SetAutoSize(false);
  label->SetAlignment(taCenter);
  label->Font().SetHeight(12);
  ::SetBounds(label, 0, top, 441, 18);
  top += 20;
  return label;
}

void TFormAbout::FormCreate() {
  const TApplicationParameter &param = FormMain->Parameter;
  TImagePictureView view(*imgAppLogo);
  FormMain->DB->LoadPicture(view, "applogo.jpg");
  for (TLabel *label : {lblApp, lblAppPathHeading, lblDataPathHeading})
    label->Font().SetColor(param.MainColor);
  pnlMain->SetColor(param.PanelColor);
  for (TLabel *label : {lblApp, lblCR, lblSite, lblTrademark1, lblTrademark2, lblAppPath, lblDataPath}) {
    label->SetTransparent(false);
    label->SetColor(param.PanelColor);
  }
  lblApp->SetCaption(param.ProductName.str());
  lblAppPath->SetCaption(FormMain->ExeDir);
  lblDataPath->SetCaption(FormMain->DataPath);
  // Measures the captions in their fonts, so it must follow the last change of either.
  FitLines();
}

void TFormAbout::FitLines() {
  // A long product name or owner line (settings of the build) or a deep or
  // long-named folder was cut off at both ends of its line: it wraps within
  // the box, a path at its separators first, the lines below move down and
  // the box grows by its extra lines.
  int grown = 0;
  for (TLabel *label : {lblApp, lblCR, lblSite, lblTrademark1, lblTrademark2, lblAppPathHeading, lblAppPath,
                        lblDataPathHeading, lblDataPath}) {
    // Lines that do not wrap move too: if lblApp grows from 18 to 36, all the lines after it go
    // down by 18.
    label->move(label->x(), label->y() + grown);
    // lblSite is left out because lblSiteClick opens its caption as the address, which must stay
    // free of break points.
    const bool wraps = label == lblApp || label == lblCR || label == lblAppPath || label == lblDataPath;
    if (!wraps || label->fontMetrics().horizontalAdvance(label->Caption()) <= label->width()) continue;
    constexpr int kMargin = 8;
    ::SetBounds(label, kMargin, label->y(), label->width() - 2 * kMargin, label->height());
    // Room for the separator that may end a piece.
    const int room = label->width() - label->fontMetrics().horizontalAdvance(QLatin1Char('/'));
    label->SetCaption(WithBreakPoints(label->Caption(), label->fontMetrics(), room));
    label->SetWordWrap(true);
    // Measured only now, since the height depends on the narrowed width, the new caption and word
    // wrap.
    const int height = label->heightForWidth(label->width());
    grown += height - label->height();
    ::SetHeight(label, height);
  }
  if (grown > 0) SetClientSize(ClientWidth(), ClientHeight() + grown);
}

void TFormAbout::lblSiteClick() {
  // Without a web browser the click did nothing visible.
  const std::string site = QStringToAnsi(lblSite->Caption());
  if (!ShellOpen(site)) MessageDlg("The address " + site + " cannot be opened: no program to open it was found.",
                                   mtError, mbOK);
}

void TFormAbout::pnlCloseClick() {
  SetModalResult(mrOk);
}
