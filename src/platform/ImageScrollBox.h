#pragma once
// The picture view of the loading screen and the screens that show a catalogue
// picture: the picture zoomed to fit the control, in its proportions, centred.
#include <QImage>
#include <QWidget>
#include <string>

#include "platform/core/PictureView.h"

// True when the bytes decode as a JPEG picture (within the reader's allocation
// limit, so a small file that claims a huge picture fails).
bool JpegDecodes(const std::string &bytes);

class TImageScrollBox : public QWidget, public IPictureView {
 public:
  explicit TImageScrollBox(QWidget *parent = nullptr);

  // JPEG bytes only; false, and the view unchanged, for anything else.
  bool LoadFromJpeg(const std::string &bytes) override;
  void Clear();
  bool Empty() const { return picture_.isNull(); }
  const QImage &Picture() const { return picture_; }
  // The rectangle the picture is drawn into (empty without a picture).
  QRect DrawRect() const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QImage picture_;
};
