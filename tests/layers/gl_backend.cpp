// Must not compile above gfx: a backend is reached through the device face alone.
#include "gfx/gl/gl_device.h"
