#pragma once
// Layout of a program file: the bare image, then the 440-byte parameter record
// (an installed program), then the catalogue archive (a distributable).
#include <cstdint>

namespace programlayout {

// Room behind the bare image that an installed program never fills; a file that
// reaches it carries a catalogue archive too, so it is a distributable.
inline constexpr std::int64_t kSetupMargin = 2048;
inline constexpr std::int64_t SetupThreshold(std::int64_t bareImageSize) {
  return bareImageSize + kSetupMargin;
}

}  // namespace programlayout
