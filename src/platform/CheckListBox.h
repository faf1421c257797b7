#pragma once
// A list of lines, each with its own check box (the settings pages' choice of
// brands). OnClickCheck runs whenever a line's ticked state changes, by the
// user or by SetChecked.
#include <QListWidget>
#include <QString>
#include <string>

#include "Controls.h"
#include "StdCtrls.h"

class TCheckListBox : public QListWidget {
 public:
  explicit TCheckListBox(QWidget *parent = nullptr);

  // Appends an unticked line; gives its index.
  int AddItem(const QString &text);
  int AddItem(const std::string &ansiText);
  int AddItem(const char *text) { return AddItem(QString::fromUtf8(text)); }
  int Count() const { return count(); }
  void Clear();
  QString Item(int index) const;
  // The line as Windows-1252 bytes (catalogue texts).
  std::string AnsiItem(int index) const;
  // Out-of-range indexes read as unticked and are ignored when set.
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  int CheckedCount() const;
  // A number the screen keeps beside a line (0 when none).
  std::int64_t ItemData(int index) const;
  void SetItemData(int index, std::int64_t data);

  TNotifyEvent OnClickCheck;

 private:
  bool filling_ = false;
};
