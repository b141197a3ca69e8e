// The one translation unit that compiles stb_image_resize (header-only, nothing linked).
#include "image/image_resize.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace gfx {

bool ResizeImage(const Image& in, Image* out, ResizeEdges edges) {
  if (in.empty() || out->empty()) return false;
  // The order of the channels in memory does not matter: each is filtered alone.
  return stbir_resize_uint8_generic(reinterpret_cast<const unsigned char*>(in.texels.data()), in.width, in.height,
                                    in.width * 4, reinterpret_cast<unsigned char*>(out->texels.data()), out->width,
                                    out->height, out->width * 4, 4, STBIR_ALPHA_CHANNEL_NONE, 0,
                                    edges == ResizeEdges::kWrap ? STBIR_EDGE_WRAP : STBIR_EDGE_CLAMP,
                                    STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}

}  // namespace gfx
