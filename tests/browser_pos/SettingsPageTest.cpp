// The POS settings page: its captions, the start button's rule re-checked on
// every change, and the settings stored and read back.
#include <QTimer>

#include "KioskFixture.h"
#include "TestFaces.h"
#include "UApplicationParameter.h"
#include "UDB61.h"

namespace kiosktest {
namespace {

using SettingsPage = KioskTest;

TEST_F(SettingsPage, CaptionsAndFirstUse) {
  EXPECT_EQ(page->lblTitle->Caption(), "POS Screen");
  EXPECT_EQ(page->btnGo->Caption(), "Start POS Screen");
  EXPECT_EQ(page->cbTTR->Caption(), "TTR");
  // The expected text is looked up in the catalogue's own table, so the check follows whichever
  // language is loaded; only the prefix is fixed here.
  EXPECT_EQ(page->cbOEM->Caption().toStdString(), "OEM " + main->DB->GetText(99900178));
  EXPECT_EQ(page->lblCompatibles->Caption().toStdString(), main->DB->GetText(99900697) + " (max. 3)");
  EXPECT_TRUE(page->lblOperator->Caption().contains("Ctrl+Shift+F12"));
  // The box is disabled here, yet a stored ribbon setting still ticks it, as
  // StoredNamesMatchWithoutCaseAndUnknownOnesAreDropped shows.
  EXPECT_FALSE(page->cbRibbon->isEnabled());
  // Nothing stored yet: every box unticked, no brand, no start.
  for (TCheckBox *cb : {page->cbInk, page->cbToner, page->cbTTR, page->cbRibbon, page->cbOEM})
    EXPECT_FALSE(cb->Checked()) << cb->objectName().toStdString();
  EXPECT_EQ(page->clbCompatibles->CheckedCount(), 0);
  EXPECT_FALSE(page->btnGo->isEnabled());
  // The compatible brands, sorted, each once.
  QStringList names;
  for (int i = 0; i < page->clbCompatibles->Count(); ++i) names << page->clbCompatibles->Item(i);
  EXPECT_EQ(names, (QStringList{"Colorwise", "Print Partner", "Refillo", "Tonerhaus", "Vimora"}));
  // The single check box stands in for the list only when the catalogue has one compatible brand;
  // here there are five.
  EXPECT_FALSE(page->cbCompatible->isVisibleTo(page));
}

// The operator's note is read whole on a page as narrow as a main window of
// 800 x 600 leaves it, as on a wide one: it ran past the page's right edge.
TEST_F(SettingsPage, TheOperatorsNoteStaysWholeOnANarrowPage) {
  main->show();
  // As on a screen of 800 x 600, which the window fills.
  main->setMinimumSize(0, 0);
  for (const int width : {800, 1280}) {
    SCOPED_TRACE(width);
    main->resize(width, 600);
    QCoreApplication::processEvents();
    TLabel *note = page->lblOperator;
    EXPECT_LE(note->geometry().right(), page->pnlMain->contentsRect().right());
    if (note->wordWrap())
      EXPECT_LE(note->heightForWidth(note->width()), note->height());
    else
      EXPECT_LE(QFontMetrics(note->font()).horizontalAdvance(note->text()), note->width());
  }
}

// The start button shows its caption whole in any face, the operator's note
// below it.
TEST_F(SettingsPage, StartButtonShowsItsCaptionInAnyFace) {
  for (const testsupport::TestFace &face : testsupport::TestFaces()) {
    SCOPED_TRACE(face.name);
    const testsupport::ScopedApplicationFont scoped(face.font);
    TFormPosIntern form(nullptr);
    const QSize needed = form.btnGo->sizeHint();
    EXPECT_GE(form.btnGo->width(), needed.width());
    EXPECT_GE(form.btnGo->height(), needed.height());
    EXPECT_GT(form.lblOperator->y(), form.btnGo->geometry().bottom());
  }
}

TEST_F(SettingsPage, StartRuleAndRoundTrip) {
  struct Case {
    bool ink, toner, ttr, oem;
    std::vector<const char *> brands;
    bool enabled;
    const char *stored;  // "POS_Compatibles"
  };
  // The limit of three brands counts only without OEM: the same four brands leave the button
  // disabled with ink alone and enabled once OEM is ticked. The stored text is expected in the
  // disabled cases too, and a name with a space is kept in quotes.
  const Case cases[] = {
      {false, false, false, true, {}, false, ""},
      {true, false, false, false, {}, false, ""},
      {true, false, false, false, {"Print Partner", "Refillo"}, true, "\"Print Partner\",Refillo"},
      {false, false, true, false, {"Colorwise", "Refillo", "Tonerhaus"}, true, "Colorwise,Refillo,Tonerhaus"},
      {true, false, false, false, {"Colorwise", "Refillo", "Tonerhaus", "Vimora"}, false,
       "Colorwise,Refillo,Tonerhaus,Vimora"},
      {true, true, false, true, {"Colorwise", "Refillo", "Tonerhaus", "Vimora"}, true,
       "Colorwise,Refillo,Tonerhaus,Vimora"},
      {false, true, false, true, {}, true, ""},
  };
  // The cases share one settings store, so each starts from what the one before it saved. That is
  // why every box is set explicitly, to false as well as to true.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    // Each change runs the rule at once.
    page->cbInk->SetChecked(c.ink);
    page->cbToner->SetChecked(c.toner);
    page->cbTTR->SetChecked(c.ttr);
    page->cbOEM->SetChecked(c.oem);
    // Walking all the rows, and not just the wanted names, also unticks the brands left over from
    // the previous case.
    for (int i = 0; i < page->clbCompatibles->Count(); ++i) {
      bool tick = false;
      for (const char *b : c.brands) tick = tick || page->clbCompatibles->Item(i) == b;
      page->clbCompatibles->SetChecked(i, tick);
    }
    EXPECT_EQ(page->btnGo->isEnabled(), c.enabled);

    // Saving is called directly and not through the start button, so a selection that may not
    // start is stored as well.
    page->SaveSettings();
    EXPECT_EQ(ReadSetting("POS_Compatibles"), c.stored);
    // Reopening reads the settings back, so the checks below compare with the store and not with
    // the boxes just set.
    OpenPage();
    EXPECT_EQ(page->cbInk->Checked(), c.ink);
    EXPECT_EQ(page->cbToner->Checked(), c.toner);
    EXPECT_EQ(page->cbTTR->Checked(), c.ttr);
    EXPECT_EQ(page->cbOEM->Checked(), c.oem);
    EXPECT_EQ(page->clbCompatibles->CheckedCount(), static_cast<int>(c.brands.size()));
    // No box is touched after the reopening, so this shows that the rule also runs on loaded
    // settings.
    EXPECT_EQ(page->btnGo->isEnabled(), c.enabled);
  }
}

TEST_F(SettingsPage, StoredNamesMatchWithoutCaseAndUnknownOnesAreDropped) {
  // The settings must be written before OpenPage, which reads them. Of these three names two match
  // a brand, and saving then writes the list's own spelling.
  WriteSetting("POS_Compatibles", "refillo,\"Nobody Ltd\",TONERHAUS");
  WriteSettingBool("POS_Ribbon", true);
  OpenPage();
  EXPECT_TRUE(page->cbRibbon->Checked());
  EXPECT_EQ(page->clbCompatibles->CheckedCount(), 2);
  page->SaveSettings();
  EXPECT_EQ(ReadSetting("POS_Compatibles"), "Refillo,Tonerhaus");
  // Ribbon alone, with two brands, is enough to start.
  EXPECT_TRUE(page->btnGo->isEnabled());
}

TEST_F(SettingsPage, OneCompatibleBrandIsASingleCheckBox) {
  testsupport::TempDir dir;
  testsupport::RunSampleGenerator({"--out", dir.str(), "--variant", "one-compatible"});
  // The file name is appended directly to DataPath, so the closing slash is needed.
  main->DataPath = dir.str() + "/";
  // The database is replaced, opened and given its language before OpenPage, because the page
  // takes its brands and captions from it. The asserts stop the test if that fails.
  main->DB = std::make_unique<TDB61>(main->DataPath + "db61.zip");
  ASSERT_EQ(main->DB->Open(), "");
  ASSERT_EQ(main->DB->LoadLanguage(44), "");
  OpenPage();
  // The list still holds the one brand while its panel is hidden, so the name can be read from it.
  ASSERT_EQ(page->clbCompatibles->Count(), 1);
  EXPECT_FALSE(page->pnlCompatibles->isVisibleTo(page));
  EXPECT_TRUE(page->cbCompatible->isVisibleTo(page));
  const std::string name = page->clbCompatibles->AnsiItem(0);
  EXPECT_EQ(page->cbCompatible->Caption().toStdString(), name + " " + main->DB->GetText(99900178));

  page->cbInk->SetChecked(true);
  // Ticking the single box has to count as one chosen brand: with ink and no OEM, nothing else
  // could enable the button.
  page->cbCompatible->SetChecked(true);
  EXPECT_TRUE(page->btnGo->isEnabled());
  page->SaveSettings();
  // The brand's name comes from the generated data, so the expectation adds the quotes only if it
  // contains a space.
  EXPECT_EQ(ReadSetting("POS_Compatibles"), name.find(' ') == std::string::npos ? name : "\"" + name + "\"");
  OpenPage();
  EXPECT_TRUE(page->cbCompatible->Checked());
  EXPECT_TRUE(page->btnGo->isEnabled());
}

}  // namespace
}  // namespace kiosktest

namespace kiosktest {
namespace {

// The "-POS" start: the page is open, and the kiosk comes up at once only when
// the stored settings allow a start; the operator's keys end the modal run.
TEST_F(SettingsPage, PosStartRunsTheKioskOnlyWithCompleteSettings) {
  main->StartKioskWhenReady();  // nothing stored: no kiosk
  EXPECT_FALSE(kiosk->isVisible());

  // A supply kind with OEM is complete without any compatible brand.
  WriteSettingBool("POS_Toner", true);
  WriteSettingBool("POS_OEM", true);
  OpenPage();
  ASSERT_TRUE(page->btnGo->isEnabled());
  bool shown = false;
  int page0 = -1;
  // The timer is queued before the call below because that call does not return until the kiosk
  // closes. The lambda runs inside the modal loop, notes the state and sends the keys that end it.
  // Its captured locals stay alive, since this function is still waiting.
  QTimer::singleShot(0, kiosk, [&] {
    shown = kiosk->isVisible();
    page0 = kiosk->ActivePage();
    QTest::keyClick(kiosk->edtBrand, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
  });
  main->StartKioskWhenReady();
  // The flag starts as false, so this also fails if the lambda never ran.
  EXPECT_TRUE(shown);
  EXPECT_EQ(page0, TFormPOS::pgStart);
  EXPECT_FALSE(kiosk->isVisible());
}

}  // namespace
}  // namespace kiosktest
