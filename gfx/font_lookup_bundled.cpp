// The web page's font lookup: the page carries one family, Liberation Sans (metric-compatible
// with Arial), regular and bold, in its own file system under WANGTILES_BUNDLED_FONT_DIR. Every
// face name resolves to it, as fontconfig resolves Arial on a desktop that has only it.
#include "gfx/font_lookup.h"

#ifndef WANGTILES_BUNDLED_FONT_DIR
#error "WANGTILES_BUNDLED_FONT_DIR must be defined by the build"
#endif

namespace gfx {

Status FindFontFace(const FontDesc& desc, FontFaceFile* out) {
  out->file = std::string(WANGTILES_BUNDLED_FONT_DIR) +
              (desc.bold ? "/LiberationSans-Bold.ttf" : "/LiberationSans-Regular.ttf");
  out->index = 0;
  out->family = "Liberation Sans";
  out->embolden = false;
  return kOk;
}

}  // namespace gfx
