#pragma once
// The zoom window: one item's picture enlarged in a modal window, opened
// from the item detail panel.
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImageScrollBox.h"
#include "StdCtrls.h"
#include "UDBrecords.h"

class TFormImage : public TForm {
 public:
  explicit TFormImage(QWidget *owner = nullptr);

  // Loads the item's picture and sets the title; false (the window is then
  // not worth showing) when the picture archive has no picture for it.
  bool ShowItemImage(const recItem &item);
  void pnlCloseClick();
  // Esc ends the modal display; other keys do nothing.
  void FormKeyPress(int &key);

  TPanel *pnl = nullptr;
  TGradientLabel *lblTitle = nullptr;
  TImage *imgNews = nullptr;
  TImageScrollBox *img = nullptr;
  TPanel *pnlR = nullptr;
  TPanel *pnlClose = nullptr;
};

// Shows the item's picture in a zoom window centred on centreOf, modally;
// nothing when the item has no picture.
void ZoomItemPicture(QWidget *owner, const QWidget *centreOf, const recItem &item);
