#include "ImageScrollBox.h"

#include <QPainter>

#include "Controls.h"

TImageScrollBox::TImageScrollBox(QWidget *parent) : QWidget(parent) {
  ShowIfParentShown(this);
}

bool TImageScrollBox::LoadFromJpeg(const std::string &bytes) {
  QImage image;
  if (bytes.empty() || !image.loadFromData(reinterpret_cast<const uchar *>(bytes.data()),
                                           static_cast<int>(bytes.size()), "JPG"))
    return false;
  picture_ = std::move(image);
  update();
  return true;
}

void TImageScrollBox::Clear() {
  picture_ = QImage();
  update();
}

QRect TImageScrollBox::DrawRect() const {
  if (picture_.isNull() || width() <= 0 || height() <= 0) return QRect();
  const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
  return QRect((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
               fitted.height());
}

void TImageScrollBox::paintEvent(QPaintEvent *) {
  const QRect r = DrawRect();
  if (r.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(r, picture_);
}
