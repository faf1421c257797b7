// Texts that come from the catalogue or the user reach message boxes and
// searches; they are data, never markup, formats or '?'.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QLabel>
#include <QMessageBox>

#include "Ansi.h"
#include "ListCells.h"
#include "Seams.h"
#include "StdCtrls.h"

TEST(MessageText, ALinkInAMessageIsShownAsText) {
  const QString text = "No match for <a href=\"file:///etc/passwd\">this</a>";
  const auto box = seams::MakeMessageBox({mtInformation, "Vimora", text, mbOK});
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  const QLabel *label = box->findChild<QLabel *>("qt_msgbox_label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_FALSE(label->openExternalLinks());
  EXPECT_EQ(label->text(), text);
}

TEST(MessageText, ACatalogueFormatFillsItsFirstPlaceholderOnly) {
  using listcells::FormatOne;
  EXPECT_EQ(FormatOne("No match for \"%s\"", "ink"), "No match for \"ink\"");
  EXPECT_EQ(FormatOne("%s and %s", "a"), "a and %s");
  EXPECT_EQ(FormatOne("100%% of %s, %d", "b"), "100% of b, %d");
  // A text of many placeholders and a long search text stay the size of both.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "%s ";
  const std::string typed(10000, 'q');
  EXPECT_EQ(FormatOne(many, typed).size(), many.size() - 2 + typed.size());
}

TEST(MessageText, TypedLettersOutsideWindows1252AreFolded) {
  struct Case {
    QString typed;
    std::string ansi;
  };
  const Case cases[] = {
      {QString::fromUtf8("ＨＰ　ＣＥ２８５Ａ"), "HP CE285A"},  // full-width letters, digits and blank
      {QString::fromUtf8("Tiskárna Ő č"), "Tisk\xE1rna O c"},  // á is in 1252 and stays
      {QString::fromUtf8("Š ž Ÿ €"), "\x8A \x9E \x9F \x80"},   // 1252's own letters stay
      {QString::fromUtf8("e\u0301 ﬁ ₂"), "e fi 2"},  // a lone mark goes, ligature and subscript fold
      {QString::fromUtf8("Ł 中"), "? ?"},            // nothing to fold to
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FoldToAnsi(c.typed), c.ansi) << c.typed.toStdString();
  }
  TEdit edit;
  edit.setText(QString::fromUtf8("ＣＥ２８５"));
  EXPECT_EQ(edit.AnsiText(), "CE285");
}

// A search text or a path with no blank in it: the box has nowhere to wrap it
// and grew past the screen's edge, its end cut off.
TEST(MessageText, AWordWiderThanTheScreenWrapsWithinIt) {
  const QRect area = seams::ScreenWorkArea();
  const QString word(600, QLatin1Char('y'));
  const QString text = "Nothing found for \"" + word + "\".";
  const auto box = seams::MakeMessageBox({mtInformation, "Vimora", text, mbOK});
  box->show();
  QApplication::processEvents();
  const QLabel *label = box->findChild<QLabel *>("qt_msgbox_label");
  ASSERT_NE(label, nullptr);
  EXPECT_LE(box->frameGeometry().width(), area.width());
  // Its widest unbreakable piece fits the label, so every letter is shown.
  EXPECT_LE(label->minimumSizeHint().width(), label->contentsRect().width());
  EXPECT_GT(label->height(), 3 * label->fontMetrics().height());
  // Only the shown text is broken: the letters are all there.
  EXPECT_EQ(label->text().remove(QChar(0x200B)), text);
}

TEST(MessageText, OrdinaryTextsAreShownAsGiven) {
  const QString texts[] = {
      "Nothing found for \"ink\".",
      QString("Word ").repeated(200),  // long, but it wraps at its blanks
      "C:\\Vimora\\db61.zip",
  };
  for (const QString &text : texts) {
    const auto box = seams::MakeMessageBox({mtError, "Vimora", text, mbOK});
    EXPECT_EQ(box->findChild<QLabel *>("qt_msgbox_label")->text(), text);
  }
}

TEST(MessageText, BreakPointsGoAfterSeparatorsAndIntoPiecesTooWide) {
  const QFontMetrics metrics(QApplication::font());
  const int width = metrics.horizontalAdvance(QString(20, QLatin1Char('x')));
  const QChar zw(0x200B);
  // Words that fit are left alone, separators and all.
  EXPECT_EQ(WithBreakPoints("C:\\Vimora\\db61.zip and /opt/x/", metrics, width), "C:\\Vimora\\db61.zip and /opt/x/");
  // A path too wide breaks after its separators only, when its parts fit.
  const QString path = "/home/buyer/catalogues/vimora/db61.zip";
  QString broken = WithBreakPoints("in " + path, metrics, width);
  EXPECT_EQ(broken, QString("in /%1home/%1buyer/%1catalogues/%1vimora/%1db61.zip").arg(zw));
  EXPECT_EQ(WithBreakPoints("C:\\Data\\Vimora\\Catalogue\\db61.zip", metrics, width),
            QString("C:\\%1Data\\%1Vimora\\%1Catalogue\\%1db61.zip").arg(zw));
  // A part wider still is cut into pieces that fit.
  const QString word(100, QLatin1Char('m'));
  broken = WithBreakPoints(word, metrics, width);
  EXPECT_EQ(QString(broken).remove(zw), word);
  for (const QString &piece : broken.split(zw)) EXPECT_LE(metrics.horizontalAdvance(piece), width);
  EXPECT_GT(broken.count(zw), 3);
  // A separator stays with the piece before it, never alone on a line.
  broken = WithBreakPoints("x" + QString(19, QLatin1Char('x')) + "/" + word + "/", metrics, width);
  for (const QString &piece : broken.split(zw)) EXPECT_NE(piece.front(), QLatin1Char('/')) << piece.toStdString();
}

// The break points are for the eye only: a path selected and copied out of
// the box is the path, with no invisible characters that would make it name
// no file.
TEST(MessageText, TextCopiedFromABoxHasNoBreakPoints) {
  const QString path = "/home/buyer/" + QString(80, QLatin1Char('c')) + "/" + QString(80, QLatin1Char('d')) + "/db61.zip";
  const QString text = "Error opening database: File " + path + " not found.";
  const auto box = seams::MakeMessageBox({mtError, "Vimora", text, mbOK});
  box->show();
  QApplication::processEvents();
  auto *label = box->findChild<QLabel *>("qt_msgbox_label");
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(label->text().contains(QChar(0x200B)));  // else this shows nothing
  QClipboard *clipboard = QGuiApplication::clipboard();
  // All of it, and the path alone.
  for (const QString &wanted : {text, path}) {
    clipboard->clear();
    const QString shown = label->text();
    const qsizetype start = wanted == text ? 0 : shown.indexOf(QLatin1Char('/'));
    const qsizetype end = wanted == text ? shown.size() : shown.indexOf(QLatin1String(" not found"));
    label->setSelection(static_cast<int>(start), static_cast<int>(end - start));
    QTest::keySequence(label, QKeySequence::Copy);
    EXPECT_EQ(clipboard->text(), wanted);
  }
  // Text copied elsewhere while the box is open stays as it was.
  const QString other = QString("a") + QChar(0x200B) + "b";
  clipboard->setText(other);
  EXPECT_EQ(clipboard->text(), other);
}
