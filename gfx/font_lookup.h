// Where a font face's file is: the face name and weight of a FontDesc resolved to a file, the
// face's index in it and its family. On the desktop fontconfig answers (font_lookup_fontconfig.cpp);
// in a web page, the fonts the page carries (font_lookup_bundled.cpp). It opens no file.
#pragma once
#include <string>
#include "gfx/glyph_atlas.h"
#include "image/status.h"

namespace gfx {

struct FontFaceFile {
  std::string file;
  int index = 0;           // of the face within the file
  std::string family;      // what the name resolved to, e.g. "Liberation Sans"
  bool embolden = false;   // bold was asked for and the face found has no bold of its own
};

// kErrInvalidArg for a name that cannot be parsed, kErrFileNotFound when no face matches,
// kErrFail when the lookup itself cannot start.
Status FindFontFace(const FontDesc& desc, FontFaceFile* out);

}  // namespace gfx
