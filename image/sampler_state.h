// How a texture stage reads its texture: filters and addressing. The defaults are those of a
// freshly created or reset device (point filtering, no mips, wrap).
#pragma once
#include <cstdint>

namespace gfx {

enum class Filter : std::uint8_t { None, Point, Linear };
enum class AddressMode : std::uint8_t { Wrap, Clamp };

struct SamplerState {
  Filter minFilter = Filter::Point;
  Filter magFilter = Filter::Point;
  Filter mipFilter = Filter::None;
  AddressMode addressU = AddressMode::Wrap;
  AddressMode addressV = AddressMode::Wrap;
  friend bool operator==(const SamplerState&, const SamplerState&) = default;
};

}  // namespace gfx
