#pragma once
// Faces a screen is laid out in on other machines: a layout checked under
// these as well as under the application's own face follows the font it is
// given rather than the metrics of the face on the machine that runs the test.
#include <QApplication>
#include <QFont>
#include <string>
#include <vector>

namespace testsupport {

struct TestFace {
  std::string name;
  QFont font;
};

// The application's face; a fixed-pitch one (wider than the proportional
// faces at the same size, as a machine without any sans face gives); and the
// application's face a third larger (a desktop with a larger default size).
inline std::vector<TestFace> TestFaces() {
  const QFont own = QApplication::font();
  QFont fixed = own;
  fixed.setFamily(QStringLiteral("monospace"));
  fixed.setStyleHint(QFont::Monospace);
  QFont large = own;
  if (own.pointSizeF() > 0)
    large.setPointSizeF(own.pointSizeF() * 4 / 3);
  else
    large.setPixelSize(own.pixelSize() * 4 / 3);
  return {{"own face", own}, {"fixed-pitch face", fixed}, {"larger face", large}};
}

// The application's face for the object's lifetime; widgets made meanwhile
// take it as theirs.
class ScopedApplicationFont {
 public:
  explicit ScopedApplicationFont(const QFont &font) : saved_(QApplication::font()) { QApplication::setFont(font); }
  ~ScopedApplicationFont() { QApplication::setFont(saved_); }
  ScopedApplicationFont(const ScopedApplicationFont &) = delete;
  ScopedApplicationFont &operator=(const ScopedApplicationFont &) = delete;

 private:
  QFont saved_;
};

}  // namespace testsupport
