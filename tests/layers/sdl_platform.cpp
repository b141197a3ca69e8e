// Must not compile above the framework: the platform is reached through framework/platform.h alone.
#include "framework/sdl/sdl_surface.h"
