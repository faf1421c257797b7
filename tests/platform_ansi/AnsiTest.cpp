/*
 * Checks conversion between single-byte Windows text and QString in both directions.
 */
#include <gtest/gtest.h>

#include "Ansi.h"

TEST(Ansi, RoundTripsEveryByteAndMapsTheWindowsRange) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(QStringToAnsi(AnsiToQString(all)), all);
  EXPECT_EQ(AnsiToQString("\x80"), QString(QChar(0x20AC)));  // euro sign
  EXPECT_EQ(AnsiToQString("\xE4"), QString(QChar(0xE4)));
  EXPECT_EQ(QStringToAnsi(QString(QChar(0x2122))), "\x99");
  // U+4E2D has no Windows-1252 byte, so a question mark replaces it.
  EXPECT_EQ(QStringToAnsi(QString(QChar(0x4E2D))), "?");
}
