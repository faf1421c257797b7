// JPEG drawing for the sample catalogue (needs a QGuiApplication).
#pragma once

#include <cstdint>
#include <vector>

#include "Content.h"

namespace gen {

std::vector<std::uint8_t> DrawJpeg(const Picture &pic);

}  // namespace gen
