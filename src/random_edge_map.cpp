// The random source and the random edge map fill. The sequence is reproducible from run to run:
// nothing but NextRandom and the fill (the same steps, a vector of them at once) changes
// g_nRandState. The map's row order, dither and rounding are those of a texture fill texel by
// texel through the ordered dither (gfx/ordered_dither.h); the device texture is the caller's.
// The fill's rows are compiled once per processor target by Highway's foreach_target and run on
// the best target the processor has (Highway's dispatch).
#include "src/random_edge_map.h"

#include "gfx/ordered_dither.h"
#include "gfx/std_fallbacks.h"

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
inline constexpr float kScale = gfx::BitCast<float>(std::uint32_t{0x38000100});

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
  std::uint32_t From(std::uint32_t state) const { return state * multiplier + increment; }
};
// `first`, then `second`.
inline Jump Then(Jump first, Jump second) {
  return {first.multiplier * second.multiplier, first.increment * second.multiplier + second.increment};
}
// `count` steps, by doubling.
inline Jump Steps(std::size_t count) {
  Jump result, power{kMultiplier, kIncrement};
  for (; count != 0; count >>= 1, power = Then(power, power)) {
    if (count & 1) result = Then(result, power);
  }
  return result;
}

// The texels of the whole map, row by row, from `state` (advanced past the map's 2 width height
// values): texel x of a row takes the row's values 2x (red) and 2x + 1 (green), each through the
// row's dither offset for x. A vector of texels at a time, two vectors in flight so that neither
// waits for the other's multiplication: every lane holds its texel's red state, and its green
// state is one step on.
void FillTexels(std::uint32_t& state, std::uint32_t* texels, std::size_t width, std::size_t height) {
  const Jump one = Steps(1), toNextRow = Steps(2 * width);
#if HWY_TARGET == HWY_SCALAR || !HWY_HAVE_FLOAT64
  // One lane, or a target without double lanes (WebAssembly's): texel by texel.
  const std::size_t vectorTexels = 0;
#else
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const hn::RebindToFloat<decltype(du)> df;
  const hn::Half<decltype(df)> dfHalf;
  const hn::Half<decltype(di)> diHalf;
  const hn::Repartition<double, decltype(df)> dd;
  using VU = hn::Vec<decltype(du)>;
  using VD = hn::Vec<decltype(dd)>;
  const std::size_t lanes = hn::Lanes(du);
  // A vector starts at a multiple of four texels, so each lane keeps its dither offset along a row.
  const std::size_t vectorTexels = lanes % 4 == 0 ? width / lanes * lanes : 0;

  HWY_ALIGN std::uint32_t laneMultiplier[hn::MaxLanes(du)], laneIncrement[hn::MaxLanes(du)];
  for (std::size_t j = 0; j < lanes; ++j) {
    const Jump red = Steps(2 * j + 1);
    laneMultiplier[j] = red.multiplier;
    laneIncrement[j] = red.increment;
  }
  const VU toRedMultiplier = hn::Load(du, laneMultiplier), toRedIncrement = hn::Load(du, laneIncrement);
  const Jump next = Steps(2 * lanes), afterNext = Steps(4 * lanes);
  const VU oneMultiplier = hn::Set(du, one.multiplier), oneIncrement = hn::Set(du, one.increment);
  const VU nextMultiplier = hn::Set(du, next.multiplier), nextIncrement = hn::Set(du, next.increment);
  const VU skipMultiplier = hn::Set(du, afterNext.multiplier), skipIncrement = hn::Set(du, afterNext.increment);
  const VU valueMask = hn::Set(du, 0x7FFFu);
  const auto scale = hn::Set(df, kScale);
  const VD byteScale = hn::Set(dd, 255.0);

  // The bytes of the values in `states` at the lanes' dither offsets (lower and upper half).
  auto bytesOf = [&](VU states, VD ditherLower, VD ditherUpper) {
    const VU values = hn::And(hn::ShiftRight<16>(states), valueMask);
    const auto unit = hn::Mul(hn::ConvertTo(df, hn::BitCast(di, values)), scale);
    const VD lower = hn::Add(hn::Mul(hn::PromoteTo(dd, hn::LowerHalf(dfHalf, unit)), byteScale), ditherLower);
    const VD upper = hn::Add(hn::Mul(hn::PromoteTo(dd, hn::UpperHalf(dfHalf, unit)), byteScale), ditherUpper);
    // Truncation: neither is negative.
    return hn::BitCast(du, hn::Combine(di, hn::DemoteTo(diHalf, upper), hn::DemoteTo(diHalf, lower)));
  };
#endif
  const Jump toTail = Steps(2 * vectorTexels);

  for (std::size_t y = 0; y < height; ++y) {
    const gfx::DitherRow row = gfx::DitherRowAt(int(y));
    std::uint32_t* out = texels + y * width;
#if HWY_TARGET != HWY_SCALAR && HWY_HAVE_FLOAT64
    if (vectorTexels != 0) {
      HWY_ALIGN double laneDither[hn::MaxLanes(du)];
      for (std::size_t j = 0; j < lanes; ++j) laneDither[j] = row.At(int(j), int(width));
      const VD ditherLower = hn::Load(dd, laneDither), ditherUpper = hn::Load(dd, laneDither + lanes / 2);
      auto emit = [&](VU red, std::size_t x) {
        const VU green = hn::Add(hn::Mul(red, oneMultiplier), oneIncrement);
        const VU texel = hn::Or(hn::ShiftLeft<16>(bytesOf(red, ditherLower, ditherUpper)),
                                hn::ShiftLeft<8>(bytesOf(green, ditherLower, ditherUpper)));
        hn::StoreU(texel, du, out + x);  // blue and alpha come out 0 from 0
      };
      VU first = hn::Add(hn::Mul(hn::Set(du, state), toRedMultiplier), toRedIncrement);
      VU second = hn::Add(hn::Mul(first, nextMultiplier), nextIncrement);
      std::size_t x = 0;
      for (; vectorTexels - x >= 2 * lanes; x += 2 * lanes) {
        emit(first, x);
        emit(second, x + lanes);
        first = hn::Add(hn::Mul(first, skipMultiplier), skipIncrement);
        second = hn::Add(hn::Mul(second, skipMultiplier), skipIncrement);
      }
      if (x < vectorTexels) emit(first, x);
    }
#endif
    std::uint32_t tail = toTail.From(state);
    for (std::size_t x = vectorTexels; x < width; ++x) {
      const double dither = row.At(int(x), int(width));
      const std::uint32_t red = tail = one.From(tail);
      const std::uint32_t green = tail = one.From(tail);
      out[x] = ByteOf(ValueOf(red), dither) << 16 | ByteOf(ValueOf(green), dither) << 8;
    }
    state = toNextRow.From(state);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace edge_map
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace edge_map {
HWY_EXPORT(FillTexels);

void Fill(std::uint32_t& state, std::uint32_t* out, std::size_t width, std::size_t height) {
  HWY_DYNAMIC_DISPATCH(FillTexels)(state, out, width, height);
}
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
  edge_map::Fill(g_nRandState, map.texels.data(), std::size_t(map.width), std::size_t(map.height));
  return gfx::kOk;
}
#endif  // HWY_ONCE
