// Compiled as the application's code is: the headers above gfx may include, which must all be
// found (so the probes that must fail fail for want of their header, not of a broken setup).
#include "framework/platform.h"
#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/texture_from_file.h"
#include "image/image_file.h"
#include "image/image_load.h"
#include "synth/wang_lookup.h"
