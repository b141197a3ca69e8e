// Image file reading: the file through gfx/file_read, then the decoder its signature names.
#include "gfx/image_file.h"

#include "gfx/bmp_codec.h"
#include "gfx/file_read.h"
#include "gfx/jpeg_decode.h"
#include "gfx/png_codec.h"

namespace gfx {

// Reading and writing meet here as byte vectors in memory: ReadImageFile loads a size-capped file
// and passes it on to DecodeImageFile, while WriteImageFile encodes the whole picture before
// handing it to the file writer. A failing step returns its status at once, so later steps never
// run.
Status DecodeImageFile(const std::vector<unsigned char>& bytes, Image* out, std::string* error) {
  *out = Image();
  const unsigned char* b = bytes.data();
  const std::size_t n = bytes.size();
  // Length is tested before any byte is indexed, so an empty or short file falls through: five
  // bytes starting with the PNG mark end as kErrInvalidData.
  if (n >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return DecodePng(b, n, out, error);
  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return DecodeJpeg(b, n, out, error);
  if (n >= 2 && b[0] == 'B' && b[1] == 'M') return DecodeBmp(b, n, out, error);
  if (error) *error = "not a PNG, JPEG or BMP file";
  return kErrInvalidData;
}

Status ReadImageFile(const std::string& path, Image* out, std::string* error) {
  *out = Image();
  std::vector<unsigned char> bytes;
  const Status status = ReadRegularFile(path, kMaxImageFileBytes, &bytes, error);
  // DecodeImageFile is not reached on this path, so the reset above is what empties `out`.
  if (Failed(status)) return status;
  return DecodeImageFile(bytes, out, error);
}

}  // namespace gfx
