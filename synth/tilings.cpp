// Names of the kinds of tile set, for the command line and a set's file.
#include "synth/tilings.h"

namespace synth {

std::string_view TilingName(Tiling tiling) {
  switch (tiling) {
    case Tiling::Corner: return "corner";
    case Tiling::Edge3: return "edge3";
    case Tiling::Edge: break;
  }
  return "edge";
}

std::optional<Tiling> TilingFromName(std::string_view name) {
  for (Tiling t : {Tiling::Edge, Tiling::Corner, Tiling::Edge3})
    if (TilingName(t) == name) return t;
  return std::nullopt;
}

}  // namespace synth
