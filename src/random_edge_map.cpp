// The random source and the random edge map fill. The sequence is reproducible from run to run:
// nothing but NextRandom and the fill (the same steps, a vector of them at once) changes
// g_nRandState. The map's row order, dither and rounding are those of a texture fill texel by
// texel through the ordered dither (gfx/ordered_dither.h); the device texture is the caller's.
// The fill's rows are compiled once per processor target by Highway's foreach_target and run on
// the target gfx/simd_target.h chose.
#include "src/random_edge_map.h"
#include "gfx/simd_target.h"

#include <bit>
#include <new>
#include <vector>

#include "gfx/ordered_dither.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "random_edge_map.cpp"  // found through its folder (src/CMakeLists.txt)
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// What every target's code and the functions below share, defined once however often this file
// is included.
#ifndef WANGTILES_RANDOM_EDGE_MAP_SHARED
#define WANGTILES_RANDOM_EDGE_MAP_SHARED
namespace edge_map {

inline constexpr std::uint32_t kMultiplier = 214013u, kIncrement = 2531011u;
// The float nearest to 1 / 32767; each product is rounded to single precision.
inline constexpr float kScale = std::bit_cast<float>(std::uint32_t{0x38000100});

inline std::uint32_t ValueOf(std::uint32_t state) { return (state >> 16) & 0x7FFFu; }

// gfx::ComponentToByte of value * kScale at dither offset d, in its exact double form: the value
// lies in [0, 1] and 1.0 gives 255, so neither its clamp nor its limit can apply.
inline std::uint32_t ByteOf(std::uint32_t value, double d) {
  return std::uint32_t(double(float(value) * kScale) * 255.0 + d);
}

}  // namespace edge_map
#endif  // WANGTILES_RANDOM_EDGE_MAP_SHARED

HWY_BEFORE_NAMESPACE();
namespace edge_map {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Several steps of the generator as one: state * multiplier + increment (mod 2^32).
struct Jump {
  std::uint32_t multiplier = 1, increment = 0;
};
inline Jump Steps(std::size_t count) {
  Jump jump;
  for (std::size_t i = 0; i < count; ++i) {
    jump.multiplier *= kMultiplier;
    jump.increment = jump.increment * kMultiplier + kIncrement;
  }
  return jump;
}

// The bytes of the next `count` values of the sequence from `state` (advanced past them):
// value i at dither offset dither[i % 8]. A vector of values at a time, four vectors in flight so
// that none waits for another's multiplication; each lane jumps as many steps as there are lanes
// in flight.
void RowBytes(std::uint32_t& state, const double* dither, std::uint32_t* bytes, std::size_t count) {
  const hn::ScalableTag<double> dd;
  const hn::Rebind<float, decltype(dd)> df;
  const hn::Rebind<std::int32_t, decltype(dd)> di;
  const hn::Rebind<std::uint32_t, decltype(dd)> du;
  using VU = hn::Vec<decltype(du)>;
  static_assert(8 % hn::MaxLanes(hn::ScalableTag<double>()) == 0, "a vector's dither offsets lie within the eight");
  const std::size_t lanes = hn::Lanes(dd);
  std::size_t i = 0;
  if (count >= lanes) {
    HWY_ALIGN std::uint32_t first[hn::MaxLanes(du)];
    for (std::size_t k = 0; k < lanes; ++k) first[k] = state = state * kMultiplier + kIncrement;
    const Jump one = Steps(lanes), four = Steps(4 * lanes);
    const VU oneMultiplier = hn::Set(du, one.multiplier), oneIncrement = hn::Set(du, one.increment);
    const VU fourMultiplier = hn::Set(du, four.multiplier), fourIncrement = hn::Set(du, four.increment);
    const VU valueMask = hn::Set(du, 0x7FFFu);
    const auto scale = hn::Set(df, kScale);
    const auto byteScale = hn::Set(dd, 255.0);
    auto emit = [&](VU states, std::size_t at) {
      const VU values = hn::And(hn::ShiftRight<16>(states), valueMask);
      const auto unit = hn::Mul(hn::ConvertTo(df, hn::BitCast(di, values)), scale);
      const auto scaled = hn::Add(hn::Mul(hn::PromoteTo(dd, unit), byteScale), hn::LoadU(dd, dither + at % 8));
      hn::StoreU(hn::BitCast(du, hn::DemoteTo(di, scaled)), du, bytes + at);  // truncation: not negative
    };
    VU s0 = hn::Load(du, first);
    VU s1 = hn::Add(hn::Mul(s0, oneMultiplier), oneIncrement);
    VU s2 = hn::Add(hn::Mul(s1, oneMultiplier), oneIncrement);
    VU s3 = hn::Add(hn::Mul(s2, oneMultiplier), oneIncrement);
    VU last = s0;
    for (; count - i >= 4 * lanes; i += 4 * lanes) {
      emit(s0, i);
      emit(s1, i + lanes);
      emit(s2, i + 2 * lanes);
      emit(s3, i + 3 * lanes);
      last = s3;
      s0 = hn::Add(hn::Mul(s0, fourMultiplier), fourIncrement);
      s1 = hn::Add(hn::Mul(s1, fourMultiplier), fourIncrement);
      s2 = hn::Add(hn::Mul(s2, fourMultiplier), fourIncrement);
      s3 = hn::Add(hn::Mul(s3, fourMultiplier), fourIncrement);
    }
    for (; count - i >= lanes; i += lanes) {  // s0 holds the states of values i, i + 1, ...
      emit(s0, i);
      last = s0;
      s0 = hn::Add(hn::Mul(s0, oneMultiplier), oneIncrement);
    }
    hn::Store(last, du, first);
    state = first[lanes - 1];
  }
  for (; i < count; ++i) {
    state = state * kMultiplier + kIncrement;
    bytes[i] = ByteOf(ValueOf(state), dither[i % 8]);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace edge_map
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace edge_map {
constexpr auto kRowBytes = GFX_SIMD_FUNCTION_TABLE(RowBytes);
}  // namespace edge_map

std::uint32_t g_nRandState = 1;

std::uint32_t NextRandom() {
  g_nRandState = g_nRandState * edge_map::kMultiplier + edge_map::kIncrement;
  return edge_map::ValueOf(g_nRandState);
}

gfx::Status FillRandomEdgeMap(gfx::Image& map) {
  if (map.width <= 0 || map.height <= 0 || map.texels.size() != std::size_t(map.width) * std::size_t(map.height)) {
    return gfx::kErrInvalidCall;
  }
  std::vector<std::uint32_t> bytes;
  try {
    bytes.resize(2 * std::size_t(map.width));
  } catch (const std::bad_alloc&) {
    return gfx::kErrOutOfMemory;
  }
  const auto rowBytes = edge_map::kRowBytes.Chosen();
  for (int y = 0; y < map.height; ++y) {
    // Texel x of the row takes values 2x (red) and 2x + 1 (green), as a fill texel by texel draws them;
    // the dither repeats every four texels, so every eight values.
    const gfx::DitherRow row = gfx::DitherRowAt(y);
    double dither[8];
    for (int i = 0; i < 8; ++i) dither[i] = row.At(i / 2, map.width);
    rowBytes(g_nRandState, dither, bytes.data(), bytes.size());
    std::uint32_t* out = &map.at(0, y);
    for (std::size_t x = 0; x < std::size_t(map.width); ++x) {
      out[x] = bytes[2 * x] << 16 | bytes[2 * x + 1] << 8;  // blue and alpha come out 0 from 0
    }
  }
  return gfx::kOk;
}
#endif  // HWY_ONCE
