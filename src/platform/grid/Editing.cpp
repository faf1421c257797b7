// A line editor over a cell, so that the user can select and copy its text
// where the screen allows.
#include <QLineEdit>
#include <QPointer>

#include "AdvStringGrid.h"
#include "GridInternal.h"

using namespace gridinternal;

void TAdvStringGrid::BeginEdit(int col, int row) {
  if (!editing_ || !At(col, row)) return;
  QPointer<TAdvStringGrid> self(this);
  bool canEdit = true;
  Raise(OnCanEditCell, this, row, col, canEdit);
  if (!self || !canEdit) return;
  const QRect rect = CellRect(col, row);
  if (rect.isEmpty()) return;
  EndEdit(true);
  editor_ = new QLineEdit(viewport());
  editor_->setFrame(false);
  editor_->setFont(CellFont(col, row));
  editor_->setText(PlainCellText(col, row).replace('\n', ' '));
  editor_->setReadOnly(editorReadOnly_);
  editor_->setGeometry(rect.adjusted(1, 1, -1, -1));
  editor_->selectAll();
  editCol_ = col;
  editRow_ = row;
  connect(editor_, &QLineEdit::editingFinished, this, [this] { EndEdit(true); });
  editor_->show();
  editor_->setFocus();
}

void TAdvStringGrid::EndEdit(bool commit) {
  if (!editor_) return;
  QLineEdit *ed = editor_;
  editor_ = nullptr;
  // only a real change replaces the cell's text (and its markup)
  if (commit && ed->isModified()) SetCellText(editCol_, editRow_, ed->text());
  ed->disconnect(this);
  ed->hide();
  ed->deleteLater();
  editCol_ = editRow_ = -1;
  setFocus();
}
