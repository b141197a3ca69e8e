// PNG output of a read-back frame through the image writer (image/image_file.h), which replaces
// the file only once the whole picture is on disk.
#include "framework/screenshot.h"

#include "image/image_file.h"

namespace fw {

bool WritePng(const std::string& path, const gfx::Image& image, std::string* error) {
  return gfx::Succeeded(gfx::WriteImageFile(path, image, gfx::ImageFileKind::kPng, error));
}

}  // namespace fw
