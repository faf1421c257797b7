#pragma once
// The point-of-sale settings page, the main window's "POS" tab: which supply
// kinds, whether the makers' own supplies and which compatible brands the
// kiosk offers. Owns the kiosk screen and starts it.
#include <cstdint>
#include <vector>

#include "CheckListBox.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "PosCatalogue.h"
#include "StdCtrls.h"
#include "platform/core/Classes.h"

class TFormPOS;

class TFormPosIntern : public TForm {
 public:
  explicit TFormPosIntern(QWidget *owner = nullptr);

  // Fills the page from the catalogue and the stored settings; creates PosForm.
  void ShowSettings();
  void LoadSettings();
  void SaveSettings();
  void UpdateStartButton();
  void CheckBoxClick();
  void cbCompatibleClick();
  // Saves, prepares the kiosk and shows it until the operator closes it.
  void btnGoClick();

  // The choice as the kiosk reads it now: the boxes, and the ids of the ticked
  // compatible brands (kept beside their names when the list was filled).
  pos::TPosOffer Offer() const;

  // What the operator presses to leave the kiosk; stated on this page.
  static const char *const kOperatorCloseText;

  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
  TImage *imgPOS = nullptr;
  TPanel *pnlMain = nullptr;
  TLabel *lblExp = nullptr;
  TLabel *lblImportant = nullptr;
  TLabel *lblData = nullptr;
  TCheckBox *cbInk = nullptr;
  TCheckBox *cbToner = nullptr;
  TCheckBox *cbTTR = nullptr;
  TCheckBox *cbRibbon = nullptr;
  TLabel *lblSupplies = nullptr;
  TCheckBox *cbOEM = nullptr;
  TButton *btnGo = nullptr;
  TLabel *lblOperator = nullptr;
  TPanel *pnlCompatibles = nullptr;
  TLabel *lblCompatibles = nullptr;
  TCheckListBox *clbCompatibles = nullptr;
  TCheckBox *cbCompatible = nullptr;

  TFormPOS *PosForm = nullptr;
  TStringList CompatibleNames;
};
