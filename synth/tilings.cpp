// Names of the kinds of tile set, for the command line and a set's file, and what a set's file
// says of its kind.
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

namespace {

// A file's text as a message may show it: printable ASCII, at most 32 characters.
std::string Shown(const std::string& text) {
  std::string shown;
  for (char c : text.substr(0, 32)) shown += c >= 32 && c <= 126 ? c : '?';
  return text.size() > 32 ? shown + "..." : shown;
}

}  // namespace

gfx::PngText TilingText(Tiling tiling) { return {kTilingKeyword, std::string(TilingName(tiling))}; }

std::optional<Tiling> TilingOfFile(const std::vector<gfx::PngText>& texts, std::string* error) {
  std::optional<Tiling> named;
  bool seen = false;
  for (const gfx::PngText& entry : texts) {
    if (entry.keyword != kTilingKeyword) continue;
    const std::optional<Tiling> tiling = TilingFromName(entry.text);
    if (!tiling) {
      if (error) *error = "its " + std::string(kTilingKeyword) + " entry names an unknown kind of tile set \"" +
                          Shown(entry.text) + "\" (edge, corner or edge3)";
      return std::nullopt;
    }
    if (seen && named != tiling) {
      if (error) *error = "its " + std::string(kTilingKeyword) + " entries name two kinds of tile set";
      return std::nullopt;
    }
    named = tiling;
    seen = true;
  }
  return named.value_or(Tiling::Edge);
}

std::string TilingSizeProblem(Tiling tiling, int width, int height) {
  if (tiling == Tiling::Edge) return "";
  const int n = TilesPerSide(tiling);
  if (width >= n && height >= n && width % n == 0 && height % n == 0) return "";
  return "its " + std::to_string(width) + " x " + std::to_string(height) + " texels do not divide into the " +
         std::to_string(n) + " x " + std::to_string(n) + " tiles of its kind (" + std::string(TilingName(tiling)) + ")";
}

}  // namespace synth
