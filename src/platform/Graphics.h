#pragma once
// Colours as the catalogue and the parameter record store them: Windows colour
// values 0x00BBGGRR (red in the lowest byte).
#include <QColor>
#include <cstdint>

using TColor = std::uint32_t;

inline QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline TColor FromQColor(const QColor &q) {
  return static_cast<TColor>(q.red()) | (static_cast<TColor>(q.green()) << 8) |
         (static_cast<TColor>(q.blue()) << 16);
}
inline constexpr TColor RGBColor(int r, int g, int b) {
  return static_cast<TColor>(r & 0xFF) | (static_cast<TColor>(g & 0xFF) << 8) |
         (static_cast<TColor>(b & 0xFF) << 16);
}

inline constexpr TColor clBlack = RGBColor(0, 0, 0);
inline constexpr TColor clWhite = RGBColor(255, 255, 255);
inline constexpr TColor clRed = RGBColor(255, 0, 0);
inline constexpr TColor clMaroon = RGBColor(128, 0, 0);
inline constexpr TColor clNavy = RGBColor(0, 0, 128);
inline constexpr TColor clBlue = RGBColor(0, 0, 255);
inline constexpr TColor clGray = RGBColor(128, 128, 128);
inline constexpr TColor clSilver = RGBColor(192, 192, 192);
inline constexpr TColor clGreen = RGBColor(0, 128, 0);
inline constexpr TColor clYellow = RGBColor(255, 255, 0);
inline constexpr TColor clBtnFace = RGBColor(240, 240, 240);
inline constexpr TColor clWindow = RGBColor(255, 255, 255);
inline constexpr TColor clWindowText = RGBColor(0, 0, 0);
inline constexpr TColor clInfoBk = RGBColor(255, 255, 225);
// "No colour of its own": never a real colour (the high byte is set).
inline constexpr TColor clNone = 0x1FFFFFFF;
