// What the tests and benchmarks hold the program's fills against: the general texture fill (a
// callback per texel, its floats turned to bytes through the ordered dither) and the random edge
// map's callback. Never part of the program.
#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include "gfx/device.h"
#include "image/image.h"
#include "image/status.h"

namespace oracle {

// Called once per texel with the output colour (x red, y green, z blue, w alpha), the texel's
// centre in texture coordinates, the texel's size in texture coordinates, and the user data.
using FillFn = void (*)(glm::vec4* out, const glm::vec2* texCoord, const glm::vec2* texelSize, void* userData);

// Visits rows y = 0..H-1 and, in each, columns x = 0..W-1, calling `fn` with the texel centre
// ((x + 0.5) / W, (y + 0.5) / H) and texel size (1 / W, 1 / H); each row is converted once it is
// complete. kErrInvalidCall for a null callback or an image without texels (no call is made then),
// kErrOutOfMemory when the row buffer cannot be had.
gfx::Status FillImage(gfx::Image& image, FillFn fn, void* userData);

// Fills level 0 of the texture through `fn` (see FillImage) and uploads it.
gfx::Status FillTexture(gfx::Texture* texture, FillFn fn, void* userData);

// The random edge map's callback: x and y get the next two values of NextRandom scaled by the
// float nearest 1/32767 (x first), z and w get 0. The last three arguments are ignored.
void FillRandomTexel(glm::vec4* out, const glm::vec2* texCoord, const glm::vec2* texelSize, void* userData);

}  // namespace oracle
