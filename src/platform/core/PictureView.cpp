#include "platform/core/PictureView.h"

#include <fstream>
#include <iterator>

bool IPictureView::LoadFromFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return LoadFromJpeg(bytes);
}
