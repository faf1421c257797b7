// The main window on the sample catalogue with the POS page open and settings
// cleared; helpers to start the kiosk and press its panels as a customer does.
#pragma once
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "SampleWindowTest.h"
#include "TestSupport.h"
#include "UFormPOS.h"
#include "UFormPOSIntern.h"

namespace kiosktest {

class KioskTest : public testsupport::SampleWindowTest {
 protected:
  void SetUp() override {
    SampleWindowTest::SetUp();
    ClearSettings();
    OpenPage();
  }
  void TearDown() override {
    seams::SetScreenSizeForTests(std::nullopt);
    SampleWindowTest::TearDown();
  }

  static void ClearSettings() {
    for (const char *name : {"POS_Ink", "POS_Toner", "POS_TTR", "POS_Ribbon", "POS_OEM"})
      WriteSettingBool(name, false);
    WriteSetting("POS_Compatibles", "");
  }

  // Builds the POS page anew (as after a reload) from the catalogue and settings.
  void OpenPage() {
    if (main->FormPosIntern) main->ClosePageByCaption(QStringLiteral("POS"));
    main->OpenPOSPage();
    page = main->FormPosIntern;
    ASSERT_NE(page, nullptr);
    kiosk = page->PosForm;
    ASSERT_NE(kiosk, nullptr);
  }

  // The settings page's choice as staff tick it.
  void Choose(bool ink, bool oem, std::initializer_list<const char *> compatibles = {}) {
    page->cbInk->SetChecked(ink);
    page->cbOEM->SetChecked(oem);
    for (int i = 0; i < page->clbCompatibles->Count(); ++i) page->clbCompatibles->SetChecked(i, false);
    for (const char *name : compatibles) {
      bool found = false;
      for (int i = 0; i < page->clbCompatibles->Count(); ++i)
        if (page->clbCompatibles->Item(i) == QString::fromUtf8(name)) {
          page->clbCompatibles->SetChecked(i, true);
          found = true;
        }
      ASSERT_TRUE(found) << name;
    }
  }

  // What Start does, without the modal loop.
  void Start() {
    page->SaveSettings();
    kiosk->StartPOS();
  }

  template <class T = QWidget>
  T *Control(const char *name) const {
    T *c = kiosk->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  void Tap(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
  void Tap(const char *name) { Tap(Control(name)); }

  // The first data row of a kiosk list that is shown, or -1.
  static int FirstShownRow(TAdvStringGrid *grid) {
    for (int r = 1; r < grid->RowCount(); ++r)
      if (grid->RowHeight(r) > 0) return r;
    return -1;
  }

  // The kiosk started on ink and OEM supplies, showing the results of the
  // first printer of the maker whose panel is named.
  void ShowFirstPrinterOf(const char *makerPanel) {
    Choose(true, true);
    Start();
    Tap("pnlPrinter");
    Tap(makerPanel);
    kiosk->sgItemClick(FirstShownRow(kiosk->sgItem));
  }

  // A product of the maker on the HP panel, appended to the catalogue.
  recItem AddProduct(std::int32_t category, const std::string &sku, const std::string &name,
                     const std::string &colours = "") {
    recItem item{};
    item.Id = NextId();
    item.Type = 2;
    item.BrandId = 20000728;
    item.Category = category;
    item.SKU = sku;
    item.SZ3 = colours;
    item.Row = -1;
    return AddItem(item, name);
  }

  // From the start page, the results of a printer of that maker.
  void ShowResultsOfHPPrinter(std::int32_t printerId) {
    Tap("pnlPrinter");
    Tap("pnlHP");
    int row = -1;
    for (int r = 1; r < kiosk->sgItem->RowCount(); ++r)
      if (kiosk->sgItem->Cells(0, r) == std::to_string(printerId)) row = r;
    ASSERT_GT(row, 0);
    kiosk->sgItemClick(row);
  }

  // The shared catalogue copy, with the POS page built on it.
  void UseCatalogueCopy() {
    SampleWindowTest::UseCatalogueCopy();
    OpenPage();
  }

  TFormPosIntern *page = nullptr;
  TFormPOS *kiosk = nullptr;
};

}  // namespace kiosktest
