// Must not compile above image/: a codec is reached through image_file.h alone.
#include "image/png_codec.h"
