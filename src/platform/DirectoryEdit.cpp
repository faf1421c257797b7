/*
 * Joins an edit and a browse button into one folder field, with the dialog behind a replaceable
 * handler. A click runs Browse(), which finds a folder to start in, calls seams::AskDirectory()
 * and writes the answer back into the edit. The edit holds the only copy of the path, so typed,
 * assigned and browsed text all reach OnChange by the same route.
 */
#include "DirectoryEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QResizeEvent>

namespace {
seams::DirectoryDialogHandler &Handler() {
  static seams::DirectoryDialogHandler handler;
  return handler;
}
}  // namespace

void seams::SetDirectoryDialogHandler(DirectoryDialogHandler handler) {
  Handler() = std::move(handler);
}

std::optional<QString> seams::AskDirectory(const QString &title, const QString &start) {
  // An installed handler wins on every platform, offscreen included; an empty std::function tests
  // false and falls through.
  if (Handler()) return Handler()(title, start);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return std::nullopt;
  const QString chosen = QFileDialog::getExistingDirectory(nullptr, title, start);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

TAdvDirectoryEdit::TAdvDirectoryEdit(QWidget *parent)
    : QWidget(parent), edit_(new TEdit(this)), button_(new QToolButton(this)) {
  button_->setText(QStringLiteral("..."));
  button_->setObjectName(QStringLiteral("btnBrowse"));
  button_->setFocusPolicy(Qt::NoFocus);
  // The owner's OnChange is looked up at each change, so it may be assigned or replaced after
  // construction.
  edit_->OnChange = [this] {
    if (OnChange) OnChange();
  };
  QObject::connect(button_, &QToolButton::clicked, this, [this] { SafeCall([this] { Browse(); }); });
  resize(200, 21);
}

QString TAdvDirectoryEdit::Text() const {
  return edit_->text();
}

void TAdvDirectoryEdit::SetText(const QString &text) {
  edit_->setText(text);
}

void TAdvDirectoryEdit::SetText(const std::string &utf8Path) {
  SetText(QString::fromStdString(utf8Path));
}

std::string TAdvDirectoryEdit::Path() const {
  return edit_->text().toStdString();
}

void TAdvDirectoryEdit::SetColor(TColor color) {
  edit_->SetColor(color);
}

void TAdvDirectoryEdit::Browse() {
  // A folder still to be made (a first install's suggestion): the dialog opens
  // at the nearest part of it that exists, not at the current folder.
  QString start = QDir::cleanPath(Text());
  // With only /opt present, /opt/app/data climbs to /opt/app and then /opt. The break ends the
  // climb at a path that is its own parent, such as the root of a missing drive.
  while (!start.isEmpty() && !QFileInfo(start).isDir()) {
    const QString parent = QFileInfo(start).path();
    if (parent == start) break;
    start = parent;
  }
  const std::optional<QString> chosen = seams::AskDirectory(dialogTitle_, start);
  if (chosen) SetText(*chosen);
}

void TAdvDirectoryEdit::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int h = height();
  // The button is a square as wide as the field is high: at 200 x 21 the edit gets 179 pixels and
  // the button the last 21.
  const int b = h;
  edit_->setGeometry(0, 0, qMax(0, width() - b), h);
  button_->setGeometry(qMax(0, width() - b), 0, b, h);
}
