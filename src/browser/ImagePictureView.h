#pragma once
// Hands pictures of the catalogue object to a picture control.
#include "ExtCtrls.h"
#include "platform/core/PictureView.h"

class TImagePictureView : public IPictureView {
 public:
  explicit TImagePictureView(TImage &image) : image_(image) {}
  bool LoadFromJpeg(const std::string &bytes) override { return image_.TryLoadFromBytes(bytes, "JPG"); }

 private:
  TImage &image_;
};
