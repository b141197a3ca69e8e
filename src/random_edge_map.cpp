// The random source and the random edge map fill. The sequence is reproducible from run to run:
// nothing but NextRandom and NextRandomValues (the same steps, several at once) changes
// g_nRandState. The map's row order, dither and rounding are those of gfx::FillImage through
// FillRandomTexel; the device texture is the caller's.
#include "src/random_edge_map.h"

#include <bit>
#include <new>
#include <vector>

#include "gfx/texture_fill.h"

std::uint32_t g_nRandState = 1;

namespace {

constexpr std::uint32_t kMultiplier = 214013u, kIncrement = 2531011u;
// The float nearest to 1 / 32767; each product is rounded to single precision.
constexpr float kScale = std::bit_cast<float>(std::uint32_t{0x38000100});

constexpr std::uint32_t ValueOf(std::uint32_t state) { return (state >> 16) & 0x7FFFu; }

// Several steps of the generator as one: state * multiplier + increment (mod 2^32).
struct Jump {
  std::uint32_t multiplier = 1, increment = 0;
};
constexpr Jump Steps(int count) {
  Jump jump;
  for (int i = 0; i < count; ++i) {
    jump.multiplier *= kMultiplier;
    jump.increment = jump.increment * kMultiplier + kIncrement;
  }
  return jump;
}
constexpr int kLanes = 4;
constexpr Jump kLaneJump = Steps(kLanes);

}  // namespace

std::uint32_t NextRandom() {
  g_nRandState = g_nRandState * kMultiplier + kIncrement;
  return ValueOf(g_nRandState);
}

void NextRandomValues(std::uint16_t* out, std::size_t count) {
  std::size_t i = 0;
  if (count >= kLanes) {
    // Four lanes, values i to i + 3; each lane jumps four steps at a time, so that no lane waits
    // for another's multiplication.
    std::uint32_t s0 = g_nRandState * kMultiplier + kIncrement;
    std::uint32_t s1 = s0 * kMultiplier + kIncrement;
    std::uint32_t s2 = s1 * kMultiplier + kIncrement;
    std::uint32_t s3 = s2 * kMultiplier + kIncrement;
    for (;;) {
      out[i] = std::uint16_t(ValueOf(s0));
      out[i + 1] = std::uint16_t(ValueOf(s1));
      out[i + 2] = std::uint16_t(ValueOf(s2));
      out[i + 3] = std::uint16_t(ValueOf(s3));
      i += kLanes;
      g_nRandState = s3;
      if (count - i < kLanes) break;
      s0 = s0 * kLaneJump.multiplier + kLaneJump.increment;
      s1 = s1 * kLaneJump.multiplier + kLaneJump.increment;
      s2 = s2 * kLaneJump.multiplier + kLaneJump.increment;
      s3 = s3 * kLaneJump.multiplier + kLaneJump.increment;
    }
  }
  for (; i < count; ++i) out[i] = std::uint16_t(NextRandom());
}

void FillRandomTexel(glm::vec4* out, const glm::vec2*, const glm::vec2*, void*) {
  float x = float(NextRandom()) * kScale;
  float y = float(NextRandom()) * kScale;
  *out = glm::vec4(x, y, 0.0f, 0.0f);
}

gfx::Status FillRandomEdgeMap(gfx::Image& map) {
  if (map.width <= 0 || map.height <= 0 || map.texels.size() != std::size_t(map.width) * std::size_t(map.height)) {
    return gfx::kErrInvalidCall;
  }
  std::vector<std::uint16_t> values;
  try {
    values.resize(2 * std::size_t(map.width));
  } catch (const std::bad_alloc&) {
    return gfx::kErrOutOfMemory;
  }
  for (int y = 0; y < map.height; ++y) {
    // Texel x of the row takes values 2x (red) and 2x + 1 (green), as FillRandomTexel draws them.
    NextRandomValues(values.data(), values.size());
    const gfx::DitherRow dither = gfx::DitherRowAt(y);
    std::uint32_t* out = &map.at(0, y);
    for (int x = 0; x < map.width; ++x) {
      const double d = dither.At(x, map.width);
      // gfx::ComponentToByte's exact double form of the single-precision steps; the values lie
      // in [0, 1] and 1.0 gives 255, so neither its clamp nor its limit can apply.
      const auto red = std::uint32_t(double(float(values[2 * std::size_t(x)]) * kScale) * 255.0 + d);
      const auto green = std::uint32_t(double(float(values[2 * std::size_t(x) + 1]) * kScale) * 255.0 + d);
      out[x] = red << 16 | green << 8;  // blue and alpha come out 0 from 0
    }
  }
  return gfx::kOk;
}
