#pragma once
// A folder field: an edit with a browse button that asks for a folder through
// the folder dialog seam, so tests can answer the dialog.
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "Controls.h"
#include "StdCtrls.h"

class TAdvDirectoryEdit : public QWidget {
 public:
  explicit TAdvDirectoryEdit(QWidget *parent = nullptr);

  QString Text() const;
  // Raises OnChange when the text changes.
  void SetText(const QString &text);
  void SetText(const std::string &utf8Path);
  void SetText(const char *text) { SetText(QString::fromUtf8(text)); }
  // The text as a file-system path (UTF-8 bytes).
  std::string Path() const;

  // Title of the folder dialog ("Select Directory" by default).
  void SetColor(TColor color);

  TEdit *Edit() const { return edit_; }
  QToolButton *Button() const { return button_; }
  // What the browse button does: asks the dialog and takes a chosen folder.
  void Browse();

  TNotifyEvent OnChange;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  TEdit *edit_;
  QToolButton *button_;
  QString dialogTitle_ = QStringLiteral("Select Directory");
};

namespace seams {
// Asked with the dialog's title and the folder the field holds; no value when
// the user cancels.
using DirectoryDialogHandler =
    std::function<std::optional<QString>(const QString &title, const QString &start)>;
// Replaces the real folder dialog; null brings it back. Without a handler on the
// offscreen platform no dialog is shown and the answer is "cancelled".
void SetDirectoryDialogHandler(DirectoryDialogHandler handler);
std::optional<QString> AskDirectory(const QString &title, const QString &start);
}  // namespace seams
