/*
 * Builds the page on which the operator chooses what the kiosk offers, keeps that choice in the
 * settings and starts the kiosk. The constructor only places the controls and hooks their
 * handlers. ShowSettings then adds the catalogue's texts and brand names, creates the kiosk form
 * and loads the stored ticks, so it has to run before btnGoClick, which uses that form. The
 * controls themselves hold the current choice: saving, the start button and Offer all read them
 * directly. A brand is stored by name but handed to the kiosk by record id.
 */
#include "UFormPOSIntern.h"

#include <QPixmap>
#include <algorithm>
#include <map>

#include "platform/core/SysUtils.h"

#include "Main.h"
#include "PageTitleBar.h"
#include "UApplicationParameter.h"
#include "UDB61.h"
#include "UFormPOS.h"

const char *const TFormPosIntern::kOperatorCloseText =
    "Operator: Ctrl+Shift+F12 closes the POS screen (Alt+F4 and Esc do not).";

namespace {

// Returns the control in its own type, so that creating, naming and assigning fit into one
// expression.
template <class T>
T *Named(T *control, const char *name) {
  control->setObjectName(name);
  return control;
}

// The caption may stay empty here because ShowSettings fills it from the catalogue; "TTR" is the
// one passed in as fixed text.
TCheckBox *CheckBox(QWidget *parent, const char *name, int left, int top, const char *caption = "") {
  auto *cb = Named(new TCheckBox(parent, QString::fromUtf8(caption)), name);
  ::SetBounds(cb, left, top, 300, 17);
  return cb;
}

// The zero size is a starting value; lblExp and lblOperator are given their width afterwards.
TLabel *Label(QWidget *parent, const char *name, int left, int top) {
  auto *l = Named(new TLabel(parent), name);
  ::SetBounds(l, left, top, 0, 0);
  return l;
}

}  // namespace

TFormPosIntern::TFormPosIntern(QWidget *owner) : TForm(owner) {
  setObjectName("FormPosIntern");
  SetClientSize(700, 561);
  SetCaption("POS");

  const TTitleBar bar = CreateTitleBar(this, "pnlTop", 40, nullptr, nullptr);
  pnlTop = bar.panel;
  lblTitle = bar.title;
  lblTitle->SetCaption("POS Screen");
  lblTitle->Font().SetHeight(16);
  // The page neither prints nor leaves its tab.
  ::SetVisible(bar.print, false);
  ::SetVisible(bar.ext, false);
  imgPOS = Named(new TImage(pnlTop), "imgPOS");
  ::SetBounds(imgPOS, 12, 11, 24, 24);
  imgPOS->SetStretch(true);
  imgPOS->SetPicture(QPixmap(":/mainwin/pos.png").toImage());
  ::SetCursor(imgPOS, crHandPoint);

  pnlMain = Named(new TPanel(this), "pnlMain");
  ::SetAlign(pnlMain, alClient);
  pnlMain->SetColor(clWhite);

  lblExp = Label(pnlMain, "lblExp", 10, 8);
  lblExp->SetWordWrap(true);
  ::SetWidth(lblExp, 575);
  lblImportant = Label(pnlMain, "lblImportant", 10, 42);
  lblImportant->Font().SetColor(clRed);
  lblImportant->Font().SetStyle(fsBold);
  lblData = Label(pnlMain, "lblData", 10, 89);
  lblData->Font().SetStyle(fsBold);
  lblData->Font().SetHeight(16);
  cbInk = CheckBox(pnlMain, "cbInk", 38, 122);
  cbToner = CheckBox(pnlMain, "cbToner", 38, 140);
  cbTTR = CheckBox(pnlMain, "cbTTR", 38, 158, "TTR");
  cbRibbon = CheckBox(pnlMain, "cbRibbon", 38, 176);
  // The operator cannot change this box, yet its state still counts: LoadSettings sets it from the
  // store, and SaveSettings, UpdateStartButton and Offer read it like the others.
  cbRibbon->setEnabled(false);
  lblSupplies = Label(pnlMain, "lblSupplies", 10, 213);
  lblSupplies->Font().SetStyle(fsBold);
  lblSupplies->Font().SetHeight(16);
  cbOEM = CheckBox(pnlMain, "cbOEM", 38, 247);
  ::SetWidth(cbOEM, 190);
  btnGo = Named(new TButton(pnlMain, "Start POS Screen"), "btnGo");
  // As wide and tall as its caption needs in the face it is shown in.
  const QSize go = btnGo->sizeHint();
  ::SetBounds(btnGo, 238, 248, std::max(111, go.width()), std::max(25, go.height()));
  // Wrapped inside the page, which a main window of 800 x 600 makes narrower
  // than the note.
  const int noteTop = std::max(280, btnGo->y() + btnGo->height() + 7);
  // The note starts below the button: a button 25 high ends at 273, and 7 more give 280, the least
  // value; one 30 high moves the note down to 285.
  lblOperator = Label(pnlMain, "lblOperator", 238, noteTop);
  lblOperator->SetAutoSize(false);
  lblOperator->SetWordWrap(true);
  ::SetBounds(lblOperator, 238, noteTop, 700 - 238 - 10, 60);
  ::SetAnchors(lblOperator, akLeft | akTop | akRight);
  lblOperator->SetCaption(kOperatorCloseText);

  // This panel and cbCompatible occupy nearly the same place; ShowSettings makes exactly one of
  // them visible.
  pnlCompatibles = Named(new TPanel(pnlMain), "pnlCompatibles");
  ::SetBounds(pnlCompatibles, 38, 268, 143, 239);
  ::SetAnchors(pnlCompatibles, akLeft | akTop | akBottom);
  pnlCompatibles->SetColor(clWhite);
  lblCompatibles = Named(new TLabel(pnlCompatibles), "lblCompatibles");
  lblCompatibles->SetAutoSize(false);
  ::SetHeight(lblCompatibles, 18);
  ::SetAlign(lblCompatibles, alTop);
  clbCompatibles = Named(new TCheckListBox(pnlCompatibles), "clbCompatibles");
  ::SetAlign(clbCompatibles, alClient);
  cbCompatible = CheckBox(pnlMain, "cbCompatible", 38, 266);
  ::SetWidth(cbCompatible, 177);

  // cbCompatible is left out because its click must first be copied into the list before the
  // button is judged.
  for (TCheckBox *cb : {cbInk, cbToner, cbRibbon, cbTTR, cbOEM}) cb->OnClick = [this] { CheckBoxClick(); };
  clbCompatibles->OnClickCheck = [this] { CheckBoxClick(); };
  cbCompatible->OnClick = [this] { cbCompatibleClick(); };
  btnGo->OnClick = [this] { btnGoClick(); };
  // ShowSettings copies the names across in this list's order, so sorting here also sorts the rows
  // the operator sees.
  CompatibleNames.SetSorted(true);
  CompatibleNames.Duplicates = dupIgnore;
}

// May run again: the brand list is rebuilt, while an existing kiosk form is kept. The list must be
// full before LoadSettings, which ticks rows by name, and the start button is judged last, when
// all the boxes have their state.
void TFormPosIntern::ShowSettings() {
  TWaitCursor busy;
  const TApplicationParameter &par = FormMain->Parameter;
  TDB61 &db = *FormMain->DB;
  lblTitle->SetColor(par.MainColor);
  lblTitle->SetColorTo(par.GradientEndColor);
  pnlTop->SetColor(par.PanelColor);
  for (TLabel *l : {lblData, lblSupplies, lblExp, lblCompatibles}) l->Font().SetColor(par.MainColor);
  for (TCheckBox *cb : {cbInk, cbToner, cbTTR, cbRibbon}) cb->Font().SetColor(par.MainColor);

  lblExp->SetCaption(db.GetText(50078646));
  lblImportant->SetCaption(db.GetText(50078647));
  lblData->SetCaption(db.GetText(50078648));
  lblSupplies->SetCaption(db.GetText(99900178));
  lblCompatibles->SetCaption(db.GetText(99900697) + " (max. 3)");
  cbInk->SetCaption(db.GetText(99900491));
  cbToner->SetCaption(db.GetText(99900495));
  cbRibbon->SetCaption(db.GetText(99900307));
  cbOEM->SetCaption("OEM " + db.GetText(99900178));

  // Names sorted without regard to case, each once; the first record of a
  // name gives the id the kiosk keeps.
  clbCompatibles->Clear();
  CompatibleNames.Clear();
  // Keyed by the spelling that entered CompatibleNames, so the lookup while filling the list finds
  // an entry for every name and never adds one with id 0.
  std::map<std::string, std::int32_t> ids;
  // The loop reads from the table's current position, so it is set to the start first. A failed
  // read ends the loop just as the end of the table does.
  db.Brands.SetPosition(0);
  recBrand b;
  while (!db.Brands.Eof() && db.Brands.ReadRecordTo(b)) {
    if (b.Kind != "COM") continue;
    if (CompatibleNames.IndexOf(b.Name) >= 0) continue;
    CompatibleNames.Add(b.Name);
    ids[b.Name] = b.Id;
  }
  // With exactly one brand a single check box replaces the list. With none, the empty list is
  // shown. The hidden list still holds the tick in the single case.
  const bool single = CompatibleNames.Count() == 1;
  ::SetVisible(pnlCompatibles, !single);
  ::SetVisible(cbCompatible, single);
  if (single) cbCompatible->SetCaption(CompatibleNames[0] + " " + db.GetText(99900178));
  for (const std::string &name : CompatibleNames) {
    const int i = clbCompatibles->AddItem(name);
    // The id travels with its row, so Offer needs no second lookup by name.
    clbCompatibles->SetItemData(i, ids[name]);
  }

  if (!PosForm) PosForm = new TFormPOS(this);
  LoadSettings();
  // The box has no stored setting of its own; it copies the tick LoadSettings has just given to
  // row 0.
  if (single) cbCompatible->SetChecked(clbCompatibles->Checked(0));
  UpdateStartButton();
}

void TFormPosIntern::LoadSettings() {
  cbInk->SetChecked(ReadSettingBool("POS_Ink"));
  cbToner->SetChecked(ReadSettingBool("POS_Toner"));
  cbTTR->SetChecked(ReadSettingBool("POS_TTR"));
  cbRibbon->SetChecked(ReadSettingBool("POS_Ribbon"));
  cbOEM->SetChecked(ReadSettingBool("POS_OEM"));
  TStringList stored;
  stored.SetCommaText(ReadSetting("POS_Compatibles"));
  // Clearing first keeps ticks from an earlier load from surviving beside the stored ones.
  for (int i = 0; i < clbCompatibles->Count(); ++i) clbCompatibles->SetChecked(i, false);
  // Names are compared without regard to case. A stored name that matches no row is passed over,
  // and the next SaveSettings drops it from the store.
  for (const std::string &name : stored)
    for (int i = 0; i < clbCompatibles->Count(); ++i)
      if (AnsiSameText(name, clbCompatibles->AnsiItem(i))) clbCompatibles->SetChecked(i, true);
}

void TFormPosIntern::SaveSettings() {
  WriteSettingBool("POS_Ink", cbInk->Checked());
  WriteSettingBool("POS_Toner", cbToner->Checked());
  WriteSettingBool("POS_TTR", cbTTR->Checked());
  WriteSettingBool("POS_Ribbon", cbRibbon->Checked());
  WriteSettingBool("POS_OEM", cbOEM->Checked());
  // Names are stored rather than ids, matching the comparison in LoadSettings.
  TStringList ticked;
  ticked.SetSorted(true);
  for (int i = 0; i < clbCompatibles->Count(); ++i)
    if (clbCompatibles->Checked(i)) ticked.Add(clbCompatibles->AnsiItem(i));
  WriteSetting("POS_Compatibles", ticked.CommaText());
}

// Must follow every change to the boxes or the list, because StartKioskWhenReady also takes the
// button's state as permission to start.
void TFormPosIntern::UpdateStartButton() {
  btnGo->setEnabled(pos::StartAllowed(cbInk->Checked(), cbToner->Checked(), cbTTR->Checked(),
                                      cbRibbon->Checked(), cbOEM->Checked(), clbCompatibles->CheckedCount()));
}

void TFormPosIntern::CheckBoxClick() {
  UpdateStartButton();
}

void TFormPosIntern::cbCompatibleClick() {
  // Row 0 exists whenever this box can be clicked, since it is shown only for a list of one name.
  // The list stays the source for saving and for Offer.
  clbCompatibles->SetChecked(0, cbCompatible->Checked());
  UpdateStartButton();
}

pos::TPosOffer TFormPosIntern::Offer() const {
  pos::TPosOffer offer;
  offer.Ink = cbInk->Checked();
  offer.Toner = cbToner->Checked();
  offer.TTR = cbTTR->Checked();
  offer.Ribbon = cbRibbon->Checked();
  offer.OEM = cbOEM->Checked();
  // Ids follow the order of the rows, thus the sorted order of the names.
  for (int i = 0; i < clbCompatibles->Count(); ++i)
    if (clbCompatibles->Checked(i))
      offer.CompatibleBrandIds.push_back(static_cast<std::int32_t>(clbCompatibles->ItemData(i)));
  return offer;
}

void TFormPosIntern::btnGoClick() {
  {
    // The inner block ends the wait cursor before ShowModal, which does not return until the kiosk
    // is closed. Saving first means a later "-POS" start finds the same choice.
    TWaitCursor busy;
    SaveSettings();
    PosForm->StartPOS();
  }
  // A customer never sees the hourglass.
  PosForm->ShowModal();
}

// The "-POS" start: the kiosk comes up at once when the stored settings allow it.
void TFormMain::StartKioskWhenReady() {
  // The null test covers a main window that has no settings page.
  if (FormPosIntern && FormPosIntern->btnGo->isEnabled()) SafeCall([this] { FormPosIntern->btnGoClick(); });
}
