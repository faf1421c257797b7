/*
 * Drives forms, edits, buttons, labels and fonts with simulated keys, mouse events and direct
 * calls, then compares handler logs, geometry and modal results with fixed expectations. Handlers
 * are lambdas that write to locals or fixture members, so a test reads back the order and number
 * of events after each step. Calls that block, such as ShowModal, are answered by zero-delay
 * timers queued beforehand, which run inside the modal loop. Screen size, work area and the
 * window-shown hook are shared across tests, so a test that overrides one puts it back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include "Forms.h"
#include "Seams.h"
#include "StdCtrls.h"

namespace {

// A window that previews keys, with the search field on a hosted page.
class KeyPreview : public ::testing::Test {
 protected:
  // The edit sits on a second form hosted in the first, so a key typed into it has to reach the
  // outer form's handler across that boundary. Both handlers append to one log, which makes their
  // relative order visible.
  void SetUp() override {
    form.SetKeyPreview(true);
    auto *page = new TForm;
    page->HostIn(&form);
    edit = new TEdit(page);
    edit->setObjectName("edtSeek");
    edit->SetText("lexmark");
    form.OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) {
      log.push_back("form " + std::to_string(key));
      if (key == Qt::Key_F2) {
        edit->SelectAll();
        edit->SetFocus();
      }
      if (key == Qt::Key_F && shift == Qt::ControlModifier) edit->SetFocus();
      // The key is passed by reference: setting it to 0 ends its journey, so neither the edit's
      // handler nor its text sees it.
      if (key == Qt::Key_Q) key = 0;  // swallowed
    };
    edit->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
      log.push_back("edit " + std::to_string(key));
    };
    form.show();
  }
  TForm form;
  TEdit *edit = nullptr;
  std::vector<std::string> log;
};

TEST_F(KeyPreview, WindowSeesKeysBeforeTheFocusedControlOnce) {
  QTest::keyClick(edit, Qt::Key_F2);
  // Comparing the whole log checks order and count together: a second call of either handler would
  // add an entry and fail.
  EXPECT_EQ(log, (std::vector<std::string>{"form " + std::to_string(Qt::Key_F2),
                                           "edit " + std::to_string(Qt::Key_F2)}));
  EXPECT_EQ(edit->selectedText(), "lexmark");
  // Only the log is reset. The selection made by F2 stays, so a Q that got through would replace
  // "lexmark" and fail the checks below.
  log.clear();
  QTest::keyClick(edit, Qt::Key_Q);
  EXPECT_EQ(log, (std::vector<std::string>{"form " + std::to_string(Qt::Key_Q)}));
  EXPECT_EQ(edit->Text(), "lexmark");  // Q was kept from the field
  EXPECT_EQ(edit->selectedText(), "lexmark");
}

TEST_F(KeyPreview, CtrlFFocusesOnlyWithCtrlAloneHeld) {
  struct Case {
    Qt::KeyboardModifiers mods;
    bool focused;
  };
  // The handler compares the modifiers for equality, so Ctrl+Shift+F must fail just as a plain F
  // does.
  for (const Case c : {Case{Qt::ControlModifier, true}, Case{Qt::ControlModifier | Qt::ShiftModifier, false},
                       Case{Qt::NoModifier, false}}) {
    // Each round moves the focus to a new field first; otherwise the focus won in the Ctrl round
    // would still be on the search field in the next two.
    auto *other = new TEdit(&form);
    other->setFocus();
    // Qt reports a focus widget only for the active window, so the form is activated before the
    // focus is checked.
    QApplication::setActiveWindow(&form);
    ASSERT_EQ(QApplication::focusWidget(), other);
    QTest::keyClick(other, Qt::Key_F, c.mods);
    EXPECT_EQ(QApplication::focusWidget() == edit, c.focused) << c.mods;
    delete other;
  }
}

TEST_F(KeyPreview, SwitchedOffTheFormOnlyGetsWhatItsControlsLeave) {
  form.SetKeyPreview(false);
  QTest::keyClick(edit, Qt::Key_A);
  // The edit takes the letter itself, so nothing is left over for the form's handler.
  EXPECT_EQ(log, (std::vector<std::string>{"edit " + std::to_string(Qt::Key_A)}));
}

// OnKeyPress gets the character as typed, before upper-casing, and can drop it by setting it to
// null. Typing "epsxon" logs six lower-case codes, but the x is dropped, so the text is "EPSON".
TEST(Edit, KeyPressCharCaseAndEnter) {
  TEdit edit;
  edit.SetCharCase(ecUpperCase);
  std::vector<int> pressed;
  edit.OnKeyPress = [&](QChar &c) {
    pressed.push_back(c.unicode());
    if (c == QChar('x')) c = QChar(0);
  };
  int changes = 0;
  edit.OnChange = [&] { ++changes; };
  edit.show();
  QTest::keyClicks(&edit, "epsxon");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.Text(), "EPSON");
  EXPECT_EQ(pressed, (std::vector<int>{'e', 'p', 's', 'x', 'o', 'n', 13}));
  // One change for each letter that arrived: e, p, s, o, n. The dropped x and the Return key,
  // logged as 13, add none.
  EXPECT_EQ(changes, 5);
  // A std::string is taken as single-byte text: E9 is é, and the upper-case rule also applies to
  // text set by code, giving C9, É.
  edit.SetText(std::string("caf\xE9"));
  EXPECT_EQ(edit.AnsiText(), "CAF\xC9");
  edit.SetMaxLength(3);
  EXPECT_EQ(edit.maxLength(), 3);
}

TEST(Form, ModalResultEndsShowModal) {
  TForm dlg;
  auto *ok = new TButton(&dlg, "&OK");
  ok->SetModalResult(mrOk);
  int clicks = 0;
  ok->OnClick = [&] { ++clicks; };
  // Queued before ShowModal because that call blocks; the click then happens inside its loop.
  QTimer::singleShot(0, ok, [ok] { ok->click(); });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(dlg.isVisible());
  // Closing the window instead gives Cancel.
  QTimer::singleShot(0, &dlg, [&dlg] { dlg.Close(); });
  // The same dialog is shown a second time, so the mrOk of the first run must not carry over.
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
}

// Close asks OnCloseQuery first and goes on to OnClose only if that allows it; the action set
// there decides what happens to the form. The test changes one answer at a time through the
// captured locals.
TEST(Form, CloseActionsAndCloseQuery) {
  auto *form = new TForm;
  QPointer<TForm> guard(form);
  TCloseAction next = caNone;
  bool canClose = false;
  form->OnCloseQuery = [&](bool &c) { c = canClose; };
  form->OnClose = [&](TCloseAction &a) { a = next; };
  form->Show();
  form->Close();
  EXPECT_TRUE(form->isVisible());  // the query refused
  canClose = true;
  form->Close();
  EXPECT_TRUE(form->isVisible());  // caNone
  next = caHide;
  form->Close();
  EXPECT_FALSE(form->isVisible());
  form->Show();
  next = caFree;
  form->Close();
  // caFree deletes the form later, not inside Close. No event loop runs here, so the deferred
  // delete is delivered by hand before the QPointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

TEST(Form, PlacementStateAndMinimumSize) {
  seams::SetScreenSizeForTests(QSize(1600, 1000));
  TForm form;
  // The minimum wins over both later requests: 800 x 600 and the client size 441 x 251 each leave
  // the width at 1024.
  form.SetMinSize(1024, 685);
  form.SetBounds(10, 20, 800, 600);
  EXPECT_EQ(form.Width(), 1024);  // the minimum size still applies
  EXPECT_EQ(form.Height(), 685);
  EXPECT_EQ(form.Left(), 10);
  EXPECT_EQ(form.Top(), 20);
  form.SetClientSize(441, 251);
  EXPECT_EQ(form.Width(), 1024);
  TForm box;
  box.SetClientSize(441, 251);
  box.CenterOnScreen();
  // With no minimum set, the box keeps its 441 x 251. Integer division gives left 1159 / 2 = 579
  // and top 749 / 2 = 374.
  EXPECT_EQ(box.Left(), (1600 - 441) / 2);
  EXPECT_EQ(box.Top(), (1000 - 251) / 2);
  seams::SetScreenSizeForTests(std::nullopt);

  form.SetWindowState(wsMinimized);
  EXPECT_EQ(form.WindowState(), wsMinimized);
  form.SetWindowState(wsMaximized);
  EXPECT_EQ(form.WindowState(), wsMaximized);
  form.SetWindowState(wsNormal);
  EXPECT_EQ(form.WindowState(), wsNormal);
}

TEST(Form, NeverStandsLargerThanTheWorkArea) {
  // Kept so that the last line can put the area back for the tests that follow.
  const QRect desktop = seams::ScreenWorkArea();
  seams::SetWorkAreaForTests(QRect(0, 0, 1024, 740));
  const auto within = [](const TForm &f) {
    const QRect frame = f.frameGeometry();
    return frame.width() <= 1024 && frame.height() <= 740;
  };
  TForm big;
  big.SetMinSize(1024, 685);
  // Larger than the area both ways, 1080 against 1024 and 754 against 740, so showing has to cut
  // it.
  big.SetClientSize(1080, 754);
  big.Show();
  EXPECT_TRUE(within(big));
  // Not 1024 exactly: a window frame may take some of the width, and then even the minimum size
  // has to give way.
  EXPECT_GE(big.Width(), 1000);
  // Placed larger while shown, and restored.
  big.SetBounds(0, 0, 1600, 1200);
  EXPECT_TRUE(within(big));
  big.SetWindowState(wsMinimized);
  big.SetWindowState(wsNormal);
  QCoreApplication::processEvents();
  EXPECT_TRUE(within(big));
  // Placed by its full size (centred on a window of the area): once cut it
  // stands inside the area, not above its top.
  TForm zoom;
  zoom.SetClientSize(709, 900);
  // Centring a height of 900 on y = 370 puts the top at -80. The width needs no cut, as 150 + 709
  // = 859 is below 1024, so the left edge stays.
  zoom.SetBounds(150, 370 - 450, zoom.Width(), zoom.Height());
  zoom.Show();
  EXPECT_TRUE(QRect(0, 0, 1024, 740).contains(zoom.frameGeometry())) << zoom.Top();
  EXPECT_EQ(zoom.Left(), 150);
  // What fits stays as it is.
  TForm small;
  small.SetClientSize(441, 251);
  small.Show();
  EXPECT_EQ(small.Width(), 441);
  EXPECT_EQ(small.Height(), 251);
  seams::SetWorkAreaForTests(desktop);
}

TEST(Form, PlacedInsideTheWorkArea) {
  const QRect desktop = seams::ScreenWorkArea();
  seams::SetWorkAreaForTests(QRect(0, 0, 1024, 740));
  struct Case {
    QPoint at, expected;
  };
  const Case cases[] = {
      {{40, 100}, {40, 100}},    // fits where it is asked for
      {{40, 249}, {40, 740 - 546}},  // would run off the bottom: moved up
      {{900, 300}, {1024 - 331, 740 - 546}},  // off the right and the bottom
      {{-20, -10}, {0, 0}},
  };
  TForm popup;
  popup.SetClientSize(331, 546);
  for (const Case &c : cases) {
    // Each position is tried hidden and then shown, because showing may add a frame that also has
    // to fit.
    for (bool shown : {false, true}) {
      SCOPED_TRACE(QString("%1,%2 shown %3").arg(c.at.x()).arg(c.at.y()).arg(shown).toStdString());
      popup.PlaceInWorkArea(c.at);
      if (shown) popup.Show();
      const QRect frame = popup.frameGeometry();
      EXPECT_TRUE(QRect(0, 0, 1024, 740).contains(frame)) << frame.x() << "," << frame.y();
      EXPECT_EQ(popup.size(), QSize(331, 546));
      // The expected positions assume no frame. Where the platform adds one, only the containment
      // check above applies.
      if (frame.size() == popup.size()) {
        EXPECT_EQ(popup.pos(), c.expected);
      }
      popup.Hide();
    }
  }
  // Taller than the area: cut to it and placed at its top.
  popup.SetClientSize(331, 900);
  popup.PlaceInWorkArea({40, 249});
  EXPECT_TRUE(QRect(0, 0, 1024, 740).contains(popup.frameGeometry()));
  seams::SetWorkAreaForTests(desktop);
}

// A window manager frames a window as it maps it: the popup stands lower and
// larger than it was placed by then (a title bar), here pushed 40 pixels down
// as the window system shows it. The modal showing places it again.
TEST(Form, AModalPopupShownLowerThanPlacedIsPlacedAgain) {
  const QRect desktop = seams::ScreenWorkArea();
  seams::SetWorkAreaForTests(QRect(0, 0, 1024, 740));
  TForm popup;
  popup.SetClientSize(331, 546);
  // 194 + 546 = 740, exactly the bottom of the area, so the 40 pixel push below would take the
  // popup out of it.
  popup.PlaceInWorkArea({40, 194});  // its foot on the area's
  int asked = 0;
  QRect seen;
  // The hook answers whether the window system shows the window yet. The first call moves the
  // popup and says no, the second says yes and queues the end of the modal loop.
  SetWindowShownForTests([&](const QWidget &w) {
    if (++asked == 1) {
      const_cast<QWidget &>(w).move(w.pos() + QPoint(0, 40));
      return false;
    }
    // Shown: the user answers from the showing's own loop.
    QTimer::singleShot(0, [&] {
      seen = popup.frameGeometry();
      popup.SetModalResult(mrCancel);
    });
    return true;
  });
  EXPECT_EQ(popup.ShowModal(), mrCancel);
  // The hook captures locals of this test by reference, so it is removed before they go out of
  // scope.
  SetWindowShownForTests(nullptr);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(QRect(0, 0, 1024, 740).contains(seen)) << seen.y() << " + " << seen.height();
  seams::SetWorkAreaForTests(desktop);
}

TEST(Form, OnShowRunsAtEveryShowing) {
  TForm form;
  int shown = 0;
  form.OnShow = [&] { ++shown; };
  form.Show();
  form.Hide();
  form.Show();
  EXPECT_EQ(shown, 2);
}

TEST(Controls, ClickAndHoverEventsOfLabelsAndPanels) {
  TPanel panel;
  panel.resize(200, 100);
  auto *lbl = new TLabel(&panel, "Home");
  int clicks = 0, moves = 0;
  lbl->OnClick = [&] { ++clicks; };
  lbl->OnMouseMove = [&](int, int, Qt::KeyboardModifiers) {
    ++moves;
    lbl->Font().SetStyle(fsUnderline);
  };
  panel.show();
  QTest::mouseClick(lbl, Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseMove(lbl, QPoint(3, 3));
  EXPECT_EQ(clicks, 1);
  // At least one, since the platform may deliver more than one move event.
  EXPECT_GE(moves, 1);
  EXPECT_EQ(lbl->Font().Style(), fsUnderline);
  // A press that ends outside the label is no click.
  QTest::mousePress(lbl, Qt::LeftButton, {}, QPoint(2, 2));
  // The release is sent to the label that took the press, but at a point far outside it, so the
  // count stays at 1.
  QTest::mouseRelease(lbl, Qt::LeftButton, {}, QPoint(500, 500));
  EXPECT_EQ(clicks, 1);
}

TEST(Controls, FontInPixelHeightsStylesAndColours) {
  TLabel lbl;
  // The TFont is a local object, yet its setters act on the label: the checks on lbl.font() below
  // see the changes without the font being assigned back.
  TFont f = lbl.Font();
  f.SetName("Verdana");
  f.SetHeight(26);
  f.SetStyle(fsBold | fsUnderline);
  f.SetColor(RGBColor(0x45, 0x45, 0x45));
  EXPECT_EQ(f.Height(), 26);
  EXPECT_EQ(f.Style(), fsBold | fsUnderline);
  EXPECT_EQ(f.Color(), RGBColor(0x45, 0x45, 0x45));
  EXPECT_EQ(lbl.font().family(), "Verdana");
  f.SetStyle(0);
  EXPECT_FALSE(lbl.font().bold());
}

}  // namespace
