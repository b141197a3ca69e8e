// Small PNG and JPEG writers for tests, on libpng and libjpeg directly, so that a test can make a
// file of any colour type, depth, interlacing or JPEG process it needs (the program's own writers
// make only the kinds it writes).
#pragma once
#include <png.h>

#include <cstdio>
#include <jpeglib.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace test {

// One PNG: `sample(x, y, c)` gives channel c of texel (x, y) at the file's depth (a palette
// index for palette images); `palette` (RGB triples) and `transparency` (tRNS bytes) as given.
struct PngPicture {
  int width = 4, height = 4, colourType = PNG_COLOR_TYPE_RGB, bitDepth = 8;
  bool interlaced = false;
  std::vector<png_color> palette = {};
  std::vector<png_byte> transparency = {};  // palette alphas
  int transparentGrey = -1;                 // grey images: the value that is transparent
  std::function<unsigned(int x, int y, int c)> sample = {};
};

inline int PngChannels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
  }
}

inline std::vector<unsigned char> EncodeTestPng(const PngPicture& picture) {
  std::vector<unsigned char> file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &file,
      [](png_structp p, png_bytep data, std::size_t n) {
        auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + n);
      },
      [](png_structp) {});
  const int channels = PngChannels(picture.colourType);
  const std::size_t rowBytes = (std::size_t(picture.width) * channels * picture.bitDepth + 7) / 8;
  std::vector<std::vector<png_byte>> rows(std::size_t(picture.height), std::vector<png_byte>(rowBytes, 0));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      for (int c = 0; c < channels; ++c) {
        const unsigned v = picture.sample(x, y, c);
        const std::size_t bit = (std::size_t(x) * channels + std::size_t(c)) * std::size_t(picture.bitDepth);
        png_byte* row = rows[std::size_t(y)].data();
        if (picture.bitDepth == 16) {
          row[bit / 8] = png_byte(v >> 8);
          row[bit / 8 + 1] = png_byte(v);
        } else {
          row[bit / 8] |= png_byte(v << (8 - picture.bitDepth - int(bit % 8)));
        }
      }
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), picture.bitDepth, picture.colourType,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!picture.palette.empty()) png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
  if (picture.colourType == PNG_COLOR_TYPE_PALETTE && !picture.transparency.empty())
    png_set_tRNS(png, info, picture.transparency.data(), int(picture.transparency.size()), nullptr);
  png_color_16 transparent{};
  transparent.gray = png_uint_16(picture.transparentGrey);
  if (picture.transparentGrey >= 0) png_set_tRNS(png, info, nullptr, 0, &transparent);
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

// One JPEG of `width` x `height`: RGB texels 0x00RRGGBB from `colour`, or grey (the red byte)
// when `grey`; progressive when asked.
inline std::vector<unsigned char> EncodeTestJpeg(int width, int height, bool grey, bool progressive, int quality,
                                                 const std::function<std::uint32_t(int x, int y)>& colour) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  for (int i = 0; i < cinfo.num_components; ++i) cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(std::size_t(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      if (grey) {
        row[std::size_t(x)] = static_cast<unsigned char>(c >> 16);
      } else {
        row[std::size_t(x) * 3] = static_cast<unsigned char>(c >> 16);
        row[std::size_t(x) * 3 + 1] = static_cast<unsigned char>(c >> 8);
        row[std::size_t(x) * 3 + 2] = static_cast<unsigned char>(c);
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<unsigned char> file(buffer, buffer + size);
  std::free(buffer);
  return file;
}

}  // namespace test
