#pragma once
// The lookup popup: a small modal list for choosing a brand or a reseller by
// name, narrowed by a letter or by part of the name typed into its field.
#include <array>
#include <cstdint>
#include <string>

#include "Forms.h"
#include "StdCtrls.h"

class TAdvStringGrid;
class TImage;
class TTimer;

class TFormGetBrand : public TForm {
 public:
  explicit TFormGetBrand(QWidget *owner = nullptr);

  // ---- layout ----
  TPanel *pnlTop = nullptr;
  TImage *imgSeek = nullptr;  // frame of the search field
  TImage *imgMagnifier = nullptr;
  TEdit *edtSeek = nullptr;
  TPanel *pnlAZ = nullptr;
  std::array<TPanel *, 26> pnlLetters{};  // "A" to "Z", objects pnlA .. pnlZ
  TAdvStringGrid *sg = nullptr;           // 0 name, 1 id, 2 brand rank
  TPanel *pnlBottom = nullptr;
  TButton *btnOK = nullptr;
  TButton *btnCancel = nullptr;
  TTimer *tmr = nullptr;  // the pause after typing

  // ---- state ----
  std::int32_t HoverRow = 0;
  std::int32_t Count = 0;
  std::int32_t SelectedId = 0;  // 0 until a first choice
  std::string SelectedName;

  // Fill the list (called once per popup, after its caption is set). The brand
  // list is in the order of the search's maker list.
  void FillBrands();
  void FillResellers();
  void Prepare();

  // ---- handlers ----
  void pnlClick(TPanel *sender);
  void edtSeekChange();
  void tmrTimer();
  void edtSeekKeyPress(QChar &key);
  void sgClick();
  void btnOKClick();
  void sgMouseMove(int x, int y);

  // Shows each row whose name starts with the letter (upper-cased).
  void FilterByLetter(char letter);
  bool RowShown(int row) const;

 private:
  // A mouse press in the list that no key followed: its click chooses.
  bool mousePressed_ = false;

  void CreateLayout();
  void LayoutLetters();
  void SetRowShown(int row, bool shown);
};
