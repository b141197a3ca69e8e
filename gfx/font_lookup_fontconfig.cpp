// The desktop's font lookup: fontconfig resolves the face name at the weight asked for ("Arial"
// becomes Liberation Sans where that is installed) to a file, as the system's own programs do.
#include <fontconfig/fontconfig.h>

#include "gfx/font_lookup.h"

namespace gfx {

Status FindFontFace(const FontDesc& desc, FontFaceFile* out) {
  if (!FcInit()) return kErrFail;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(desc.face.c_str()));
  if (!pattern) return kErrInvalidArg;
  FcPatternDel(pattern, FC_WEIGHT);
  FcPatternAddInteger(pattern, FC_WEIGHT, desc.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return kErrFileNotFound;
  FcChar8* path = nullptr;
  FcChar8* name = nullptr;
  FcBool bold = FcFalse;
  Status status = kErrFileNotFound;
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
    out->file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &out->index) != FcResultMatch) out->index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name) {
      out->family = reinterpret_cast<const char*>(name);
    }
    out->embolden = FcPatternGetBool(match, FC_EMBOLDEN, 0, &bold) == FcResultMatch && bold;
    status = kOk;
  }
  FcPatternDestroy(match);
  return status;
}

}  // namespace gfx
