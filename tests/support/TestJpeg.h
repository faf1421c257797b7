// JPEG bytes made on the spot for the picture tests (Qt test programs only).
#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace testsupport {

// A picture of this size; with noise its scan data fills most of the file
// (noise does not compress), so a cut through the middle cuts the picture.
inline QByteArray JpegBytes(const QSize &size, bool noise) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  if (noise)
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        image.setPixel(x, y, qRgb((x * 73 + y * 31) % 256, (x * y) % 256, (x ^ y) % 256));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes;
}

}  // namespace testsupport
