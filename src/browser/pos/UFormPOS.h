#pragma once
// The full-screen touch kiosk: a customer goes from printer or cartridge to a
// maker, to a printer or cartridge, to the supplies that fit. Laid out in 800 x
// 600 design units (adjusted by "POS.INI") and scaled to the window's real
// size. Only the operator's key combination closes it.
#include <QPointer>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AdvStringGrid.h"
#include "BevelPanel.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImageScrollBox.h"
#include "PosCatalogue.h"
#include "StdCtrls.h"
#include "Tabs.h"
#include "Timer.h"
#include "UDBrecords.h"
#include "WebCopy.h"
#include "platform/core/Classes.h"

class TFormPosIntern;

class TFormPOS : public TForm {
 public:
  enum TPage { pgStart = 0, pgBrand = 1, pgBrandAll = 2, pgItem = 3, pgResult = 4 };
  enum TStyle { stPanel, stHeader, stEdit, stList, stBounds };

  // settings: the page whose choice the kiosk offers (it outlives the kiosk).
  explicit TFormPOS(TFormPosIntern *settings);
  ~TFormPOS() override;

  // ---- screen, layout, feedback, timers (UFormPOS.cpp) ----
  void StartPOS();
  void ShowPage(int index);
  int ActivePage() const { return pc->ActivePageIndex(); }
  void RestartNoInputTimer();
  void PressFeedback(TPanel *panel);
  void LoadLayout();
  void ScaleToScreen();
  void tmrNoInputTimer();
  void edtChange(TEdit *edit);
  void KeyClick(TBevelPanel *key);
  void pnlKeyBackClick();
  void scrollClick(TImage *image);
  void ScrollGrid(TAdvStringGrid *grid, int direction);
  // The operator's way out (Ctrl+Shift+F12); every other close is refused.
  void OperatorClose();
  static bool IsOperatorCloseKey(int key, Qt::KeyboardModifiers shift);

  // ---- brand choice and lists (UFormPOSLists.cpp) ----
  void pnlPrinterClick(TPanel *panel);
  void pnlBrandClick(TPanel *panel);
  void pnlOtherClick();
  void sgBrandClick(int row);
  void sgItemClick(int row);
  void LoadCompatibleBrandIds();
  void FillBrandGrid();
  void BuildCompatibleHubs();
  void BuildCompatibleRefs();
  void ShowPrinters();
  void FilterGrid(TAdvStringGrid *grid, const std::string &text, int column);
  // The printer or cartridge list's columns fitted to its rows: the id column
  // hidden, the code column too when the list is of printers.
  void FitItemColumns();

  // ---- result page (UFormPOSResult.cpp) ----
  void ShowResult();
  void resultItemClick(int index);
  void ShowResultPicture(bool downloadAllowed);
  void WebCopyFileDone(const TWebCopyItem &item, const TWebCopyResult &result);
  void tmrResultBlinkTimer();
  // The picture address of an item.
  std::string PictureUrl(const recItem &item) const;

  // The offer as the settings page shows it now, with the brand ids of this start.
  pos::TPosOffer Offer() const;

  // ---- state ----
  TFormPosIntern *Settings = nullptr;
  bool ByCartridge = false;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  TStringList WorkList;
  std::vector<std::int32_t> CompatibleBrandIds;
  bool FirstStart = true;
  bool ShowDetails = true;
  recBrand ChosenBrand{};
  recItem CurrentItem{};
  std::string SkuCaption;
  std::string ResultLabel;
  int ButtonHeight = 50;
  int ResultBoxHeight = 483;
  int ResultBoxTop = 68;
  std::vector<recItem> Results;
  std::vector<std::int32_t> CompatibleHubs;
  std::vector<std::int32_t> CompatibleRefs;
  QPointer<TBevelPanel> SelectedResult;
  int ResultScroll = 0;

  // ---- controls ----
  TPageControl *pc = nullptr;
  TTabSheet *tsStart = nullptr, *tsBrand = nullptr, *tsBrandAll = nullptr, *tsItem = nullptr, *tsResult = nullptr;
  TImage *imgStart = nullptr, *imgBrand = nullptr, *imgBrandAll = nullptr, *imgItem = nullptr, *imgResult = nullptr;
  TBevelPanel *pnlPrinter = nullptr, *pnlCartridge = nullptr;
  TBevelPanel *pnlBrand = nullptr, *pnlBrother = nullptr, *pnlCanon = nullptr, *pnlEpson = nullptr,
              *pnlHP = nullptr, *pnlLexmark = nullptr, *pnlOther = nullptr, *pnlBack1 = nullptr;
  TBevelPanel *pnlBrand2 = nullptr, *pnlBrandSU = nullptr, *pnlBrandSD = nullptr, *pnlBack2 = nullptr;
  TEdit *edtBrand = nullptr;
  TAdvStringGrid *sgBrand = nullptr;
  TImage *imgBrandSU = nullptr, *imgBrandSD = nullptr;
  TBevelPanel *pnlKeys = nullptr, *pnlKeyBack = nullptr;
  std::vector<TBevelPanel *> Keys;  // letters and digits, in creation order
  TBevelPanel *pnlItem = nullptr, *pnlItemSU = nullptr, *pnlItemSD = nullptr, *pnlBackItem = nullptr;
  TEdit *edtItem = nullptr;
  TAdvStringGrid *sgItem = nullptr;
  TImage *imgItemSU = nullptr, *imgItemSD = nullptr;
  TBevelPanel *pnlResult = nullptr, *pnlResultSU = nullptr, *pnlResultSD = nullptr, *pnlImg = nullptr,
              *pnlResCode = nullptr, *pnlResContent = nullptr, *pnlBackResult = nullptr, *pnlNotFound = nullptr;
  TPanel *sbResult = nullptr;
  TImage *imgResultSU = nullptr, *imgResultSD = nullptr;
  TImageScrollBox *imgResultItem = nullptr;
  TTimer *tmrNoInput = nullptr;
  TTimer *tmrResultBlink = nullptr;
  TTimer *tmrPressed = nullptr;
  TWebCopy *WebCopy = nullptr;

  // The control by name (letter case ignored) among the placed controls, or null.
  QWidget *PlacedControl(const std::string &name) const;
  // Design bounds (after "POS.INI") of a placed control.
  QRect DesignBounds(const QWidget *control) const;
  // The key of a letter or digit ("AA", "qq", "n5").
  TBevelPanel *Key(char c) const;
  // Pixel height of a design font height at the current scale.
  int ScaledFontPixels(int designPixels) const;
  // True while a page is built: presses are ignored meanwhile.
  bool Building() const { return building_ > 0; }

 protected:
  void resizeEvent(QResizeEvent *event) override;
  // The main window's close ends the kiosk first.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct Placed {
    QWidget *control;
    QRect design;
    int font;  // design pixel height, 0 for none
    TStyle style;
  };
  class BuildGuard {
   public:
    explicit BuildGuard(TFormPOS &f) : f_(f) { ++f_.building_; }
    ~BuildGuard() { --f_.building_; }
    BuildGuard(const BuildGuard &) = delete;
    BuildGuard &operator=(const BuildGuard &) = delete;

   private:
    TFormPOS &f_;
  };
  void CreateControls();
  void CreateKeyboard();
  TBevelPanel *Panel(QWidget *parent, const char *name, QRect design, int font, TStyle style);
  TImage *Arrow(TBevelPanel *panel, const char *name, bool up);
  void Place(QWidget *control, QRect design, int font, TStyle style);
  void Style(const Placed &p);
  // Hooks a press handler: ignored while building, with the feedback first.
  void OnPress(TPanel *panel, std::function<void()> handler);
  void RestorePressed();
  void AddResultButton(const recItem &item, int index);
  void StopTimers();
  void FirstStartSetup();

  std::vector<Placed> placed_;
  // The printer or cartridge the result page was built for (CurrentItem turns
  // into the selected result).
  recItem resultFor_{};
  QSize scaledFor_;
  QPointer<TPanel> pressed_;
  int pressedWidth_ = 0;
  int building_ = 0;
  bool operatorClose_ = false;
  bool filtering_ = false;
};
