#include "Ansi.h"

#include <QList>
#include <QStringDecoder>
#include <array>

namespace {
// 0x80..0x9F of Windows-1252; the five undefined codes map to the C1 controls,
// as Windows does. Everything else is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

QString AnsiToQString(const std::string &bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (unsigned char b : bytes) out.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b)));
  return out;
}

QString MessageToQString(const std::string &bytes) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return utf8.hasError() ? AnsiToQString(bytes) : text;
}

namespace {

// The 1252 byte of a UTF-16 unit, or -1 when the code has none.
int AnsiByte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}

}  // namespace

std::string QStringToAnsi(const QString &text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar qc : text) {
    const int b = AnsiByte(qc.unicode());
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

std::string FoldToAnsi(const QString &text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (const uint code : text.toUcs4()) {
    const char32_t c = code;
    const int b = AnsiByte(c);
    if (b >= 0) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    // Full-width letters, ligatures and accented letters that 1252 lacks become
    // their base letters; what still has no code stays a '?'.
    const QString folded = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    for (const uint part : folded.toUcs4()) {
      const QChar::Category category = QChar::category(part);
      if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
          category == QChar::Mark_Enclosing)
        continue;
      const int pb = AnsiByte(part);
      out.push_back(pb < 0 ? '?' : static_cast<char>(pb));
    }
  }
  return out;
}
