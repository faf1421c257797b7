/*
 * Keeps a check list on top of QListWidget and turns its itemChanged signal into OnClickCheck. Qt
 * sends that signal for data and flag changes as well as ticks, so edits that are not ticks raise
 * filling_ while they run and the handler stays silent. SetChecked leaves the flag down, which is
 * why a tick set by the program is reported like one made by the user.
 */
#include "CheckListBox.h"

#include "Ansi.h"

namespace {
constexpr int kDataRole = Qt::UserRole + 1;
}

TCheckListBox::TCheckListBox(QWidget *parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *) {
    if (!filling_ && OnClickCheck) SafeCall(OnClickCheck);
  });
  ShowIfParentShown(this);
}

int TCheckListBox::AddItem(const QString &text) {
  filling_ = true;
  auto *item = new QListWidgetItem(text, this);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
  item->setCheckState(Qt::Unchecked);
  filling_ = false;
  return count() - 1;
}

int TCheckListBox::AddItem(const std::string &ansiText) {
  return AddItem(AnsiToQString(ansiText));
}

void TCheckListBox::Clear() {
  filling_ = true;
  clear();
  filling_ = false;
}

QString TCheckListBox::Item(int index) const {
  const QListWidgetItem *it = item(index);
  return it ? it->text() : QString();
}

std::string TCheckListBox::AnsiItem(int index) const {
  return QStringToAnsi(Item(index));
}

bool TCheckListBox::Checked(int index) const {
  const QListWidgetItem *it = item(index);
  return it && it->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked) {
  QListWidgetItem *it = item(index);
  // A state that already matches returns here, so OnClickCheck is not run for it.
  if (!it || (it->checkState() == Qt::Checked) == checked) return;
  it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int TCheckListBox::CheckedCount() const {
  int n = 0;
  for (int i = 0; i < count(); ++i) n += Checked(i) ? 1 : 0;
  return n;
}

std::int64_t TCheckListBox::ItemData(int index) const {
  const QListWidgetItem *it = item(index);
  // A line without stored data yields an invalid QVariant, which toLongLong turns into 0.
  return it ? it->data(kDataRole).toLongLong() : 0;
}

void TCheckListBox::SetItemData(int index, std::int64_t data) {
  QListWidgetItem *it = item(index);
  if (!it) return;
  filling_ = true;
  it->setData(kDataRole, QVariant::fromValue<qlonglong>(data));
  filling_ = false;
}
