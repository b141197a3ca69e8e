// What the synthesis tests share: the texture fixtures read as examples, the photographs of every
// kind that sets are made from, and a table of the sets' figures, printed a line per set and then
// as medians and worst cases. Relies on tests/fixtures/textures and synth/set_verdict.h.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "image/image_file.h"
#include "synth/set_verdict.h"

namespace example_figures {

// A picture of tests/fixtures/textures, made opaque; empty when it cannot be read.
inline gfx::Image LoadFixture(const std::string& name) {
  const std::string path = WANGTILES_SOURCE_DIR "/tests/fixtures/textures/" + name;
  gfx::Image image;
  if (gfx::Failed(gfx::ReadImageFile(path, &image))) return {};
  for (std::uint32_t& texel : image.texels) texel |= 0xFF000000u;
  return image;
}

struct Photograph {
  const char* kind;
  const char* name;
};
// Photographs of every kind of texture the synthesis meets (see SOURCES.md beside them).
inline constexpr Photograph kPhotographs[] = {
    {"grainy", "granite.png"},          {"grainy", "sand.png"},           {"objects", "stone_pebbles.png"},
    {"objects", "cobbles.png"},         {"large objects", "stone_wall.png"}, {"structured", "cracks.png"},
    {"structured", "layered_rock.png"}, {"structured", "bark.png"},       {"long structures", "planks.png"},
    {"soft patches", "moss.png"},       {"photograph", "grass_blades.png"}, {"photograph", "leaf_veins.png"},
    {"photograph", "foliage.png"},
};

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}
inline double Largest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }
inline double Smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The figures of the sets measured so far, a column each.
struct FigureTable {
  std::vector<double> contrast, share, length, lattice, periodic, corner, low, offset;

  // Prints the set's line after `label` and keeps its figures (the seam figures must be measured).
  void Add(const std::string& label, int exampleSide, int tile, const synth::SetFigures& f) {
    const synth::SeamFigures& s = f.seams;
    const synth::LayoutFigures& l = f.layout;
    std::printf("%s %3d px, tiles %3d: seam contrast %.2f, p95 %4.1f %%, correlation length %.2f, lattice %+.3f, "
                "periodic %4.1f %%, corner/centre %.2f, low-frequency %.2f, mean offset %4.1f\n",
                label.c_str(), exampleSide, tile, s.seamContrast, 100 * s.seamP95Share, s.correlationLength,
                s.latticePeak, 100 * l.periodicShare, l.cornerSpread, s.lowFrequencyDeviation, l.meanOffset);
    contrast.push_back(s.seamContrast);
    share.push_back(s.seamP95Share);
    length.push_back(s.correlationLength);
    lattice.push_back(s.latticePeak);
    periodic.push_back(l.periodicShare);
    corner.push_back(l.cornerSpread);
    low.push_back(s.lowFrequencyDeviation);
    offset.push_back(l.meanOffset);
  }

  // Prints each figure's median and, in brackets, its worst, after `label`.
  void PrintSummary(const std::string& label) const {
    std::printf("%s%smedian (worst): seam contrast %.2f (%.2f), p95 share %.1f %% (%.1f %%), correlation length %.2f "
                "(%.2f), lattice %+.3f (%+.3f), periodic %.1f %% (%.1f %%), corner/centre %.2f (%.2f), "
                "low-frequency %.2f (%.2f), mean offset %.1f (%.1f)\n",
                label.c_str(), label.empty() ? "" : " ", Median(contrast), Largest(contrast), 100 * Median(share), 100 * Largest(share),
                Median(length), Smallest(length), Median(lattice), Largest(lattice), 100 * Median(periodic),
                100 * Largest(periodic), Median(corner), Smallest(corner), Median(low), Smallest(low), Median(offset),
                Largest(offset));
  }
};

}  // namespace example_figures
