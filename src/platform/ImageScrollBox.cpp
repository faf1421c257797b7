/*
 * Decodes JPEG bytes held in memory and paints the picture scaled and centred in the widget.
 * Checking and loading share one decoder, whose null image stands for failure. A loaded picture
 * stays until the next successful load or a clear, and painting works out its rectangle afresh
 * from the current widget size.
 */
#include "ImageScrollBox.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "Controls.h"

namespace {

QImage DecodeJpeg(const std::string &bytes) {
  if (bytes.empty()) return QImage();
  // No copy is made: the array points into bytes, which must stay alive until read() has returned.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "JPG");
  return reader.read();
}

}  // namespace

bool JpegDecodes(const std::string &bytes) {
  return !DecodeJpeg(bytes).isNull();
}

TImageScrollBox::TImageScrollBox(QWidget *parent) : QWidget(parent) {
  ShowIfParentShown(this);
}

bool TImageScrollBox::LoadFromJpeg(const std::string &bytes) {
  QImage image = DecodeJpeg(bytes);
  if (image.isNull()) return false;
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
  // A side hundreds of times shorter than the other keeps one pixel, or the
  // picture would be drawn into nothing.
  QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
  // A 1000x2 picture in a 100x100 view scales to 100x0, becomes 100x1 here and is drawn at y = 49.
  fitted = fitted.expandedTo(QSize(1, 1)).boundedTo(size());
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
