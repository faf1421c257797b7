#pragma once
#include <string>

// Where the catalogue hands a picture: the picture views of the screens
// implement this, so the catalogue layer needs no widget library.
class IPictureView {
 public:
  virtual ~IPictureView() = default;
  // Shows the JPEG bytes; false (and the view unchanged) when they are not a
  // picture the view can show.
  virtual bool LoadFromJpeg(const std::string &bytes) = 0;
  // The same from a JPEG file; by default the file's bytes go to LoadFromJpeg.
  virtual bool LoadFromFile(const std::string &path);
};
