// Must not compile above gfx: what only the two device backends share.
#include "gfx/backend.h"
