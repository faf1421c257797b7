/*
 * Creates a TFormMain whose start timer is switched off, publishes it through the global FormMain
 * and opens the sample catalogue as its DB. The constructor then makes whichever left-panel parts
 * are still null, parents before their children, so that tests can reach them through the arrow
 * operator. Load is a separate step, which runs the window's LoadAll on the sample folder.
 * ClearFavouriteSettings works on stored settings and needs no window.
 */
#include "MainFixture.h"

#include "AdvStringGrid.h"
#include "Sample.h"
#include "UDB61.h"

namespace liststest {

MainWindow::MainWindow(std::int32_t ownBrand) {
  main_ = new TFormMain();
  FormMain = main_;
  if (main_->tmrStart) main_->tmrStart->SetEnabled(false);  // no start-up of its own
  main_->Parameter = DefaultParameterRecord();
  // The default of -1 keeps the brand from the default record, while 0 is written over it and
  // gives a window without a brand.
  if (ownBrand >= 0) main_->Parameter.OwnBrand = ownBrand;
  main_->DB = OpenSample();
  // DB is null when the sample could not be opened, so the brand record is looked up only with a
  // catalogue at hand.
  if (main_->DB && main_->Parameter.OwnBrand > 0)
    main_->OwnBrand = main_->DB->Brands.GetRecord(main_->Parameter.OwnBrand);
  // The parts of the left panel, where the window does not make them yet.
  TFormMain &m = *main_;
  if (!m.pnlLeft) {
    m.pnlLeft = new TPanel(main_);
    m.pnlLeft->setObjectName("pnlLeft");
    SetBounds(m.pnlLeft, 21, 140, 130, 560);
  }
  if (!m.pnlBrand) {
    m.pnlBrand = new TPanel(m.pnlLeft);
    SetBounds(m.pnlBrand, 0, 62, 130, 31);
  }
  if (!m.lblBrands) {
    m.lblBrands = new TLabel(m.pnlBrand, "Brands");
    m.lblBrands->setObjectName("lblBrands");
    SetBounds(m.lblBrands, 40, 8, 60, 15);
  }
  if (!m.pnlRes) {
    m.pnlRes = new TPanel(m.pnlLeft);
    SetBounds(m.pnlRes, 0, 93, 130, 31);
  }
  if (!m.lblReseller) {
    m.lblReseller = new TLabel(m.pnlRes, "Reseller");
    m.lblReseller->setObjectName("lblReseller");
    SetBounds(m.lblReseller, 40, 8, 60, 15);
  }
  if (!m.pnlFavR) {
    m.pnlFavR = new TPanel(m.pnlLeft);
    m.pnlFavR->setObjectName("pnlFavR");
    SetBounds(m.pnlFavR, 0, 155, 130, 20);
  }
  if (!m.sgFavRes) {
    m.sgFavRes = new TAdvStringGrid(m.pnlFavR);
    m.sgFavRes->setObjectName("sgFavRes");
    SetAlign(m.sgFavRes, alClient);
  }
  if (!m.pnlFavB) {
    m.pnlFavB = new TPanel(m.pnlLeft);
    m.pnlFavB->setObjectName("pnlFavB");
    SetBounds(m.pnlFavB, 0, 175, 130, 300);
  }
  if (!m.sgFavBrand) {
    m.sgFavBrand = new TAdvStringGrid(m.pnlFavB);
    m.sgFavBrand->setObjectName("sgFavBrand");
    SetAlign(m.sgFavBrand, alClient);
  }
  // Index 0 gives pnlA at the top and index 25 gives pnlZ at y = 500. The column itself is made at
  // most once, by the first letter found missing.
  for (int i = 0; i < 26; ++i) {
    if (m.pnlLetters[static_cast<std::size_t>(i)]) continue;
    if (!m.pnlAZ) {
      m.pnlAZ = new TPanel(main_);
      SetBounds(m.pnlAZ, 0, 140, 21, 560);
    }
    auto *letter = new TPanel(m.pnlAZ);
    letter->setObjectName(QStringLiteral("pnl") + QChar('A' + i));
    letter->SetCaption(QString(QChar('A' + i)));
    SetBounds(letter, 0, i * 20, 21, 20);
    m.pnlLetters[static_cast<std::size_t>(i)] = letter;
  }
}

void MainWindow::Load() {
  main_->DataPath = SampleDir() + "/";
  main_->LoadAll();
}

// FormMain is cleared only while it names this window, so that a window published later keeps its
// place.
MainWindow::~MainWindow() {
  delete main_;
  if (FormMain == main_) FormMain = nullptr;
}

void ClearFavouriteSettings() {
  WriteSetting("favourite brand", "");
  WriteSetting("favourite reseller", "");
  WriteSetting("ignore brand", "");
}

}  // namespace liststest
