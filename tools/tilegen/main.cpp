// tilegen: makes a 4 x 4 Wang tile set (from an example image or the built-in stone texture),
// checks tile sets against the matching rules and renders previews. Reads and writes images
// through gfx/image_file; it does not install or search for anything.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>
#include "gfx/file_write.h"
#include "gfx/image_file.h"
#include "gfx/standard_streams.h"
#include "src/wang_lookup.h"
#include "synth/example_synthesis.h"
#include "synth/layout_figures.h"
#include "synth/seam_figures.h"
#include "synth/tile_check.h"
#include "synth/tile_synthesis.h"

#ifndef WANGTILES_VERSION
#error "WANGTILES_VERSION must be defined by the build"
#endif

namespace {

const char kUsage[] =
    "usage: tilegen [--size 256] [--seed S] [--example IMAGE [--scale S]] -o OUT.bmp|OUT.png\n"
    "       tilegen --check FILE [--example IMAGE [--scale S]]\n"
    "       tilegen --preview TILESET N OUT.png [--seed S]\n"
    "  -o        writes the tile set (4 x 4 tiles, size x size pixels) as 24-bit BMP or PNG,\n"
    "            by the name's extension\n"
    "  --example makes the tiles from an image (PNG, JPEG or BMP), one example pixel per\n"
    "            texel; --scale S resizes the example by S first. Without it: the stone texture\n"
    "  --check   measures a tile set: steps across every legal tile pair's border against the\n"
    "            steps inside tiles, and, laid out for a random 64 x 64 map, border/inner,\n"
    "            periodic share and corner spread (with --example also the detail ratio and the\n"
    "            colour offsets); exit 0 when seamless, 1 when not, 2 on bad input.\n"
    "            With --example (the image the set was made from) also the seams, on a layout of\n"
    "            the set at one texel per pixel, where neighbouring texels whose two colours never\n"
    "            stand side by side in the example were joined: seam contrast (their mean\n"
    "            luminance step over the example's, 1.0 = invisible), seam p95 share (the share of\n"
    "            them stepping more than 95 % of the example's steps, 5 % = invisible), correlation\n"
    "            length (layout over example, below 1 = structures cut short) and lattice peak\n"
    "            (autocorrelation at one tile's lag, layout minus example, above 0 = a grid).\n"
    "            Not seamless when seam contrast is above 1.5 or seam p95 share above 15 %\n"
    "  --preview renders an N x N random arrangement of TILESET with the lookup\n"
    "  --help, --version  print and exit\n";

// Reads a PNG, JPEG or BMP file; false with the file's name and the reason on stderr.
bool ReadImage(const std::string& path, gfx::Image* out) {
  std::string error;
  if (gfx::Failed(gfx::ReadImageFile(path, out, &error))) {
    std::fprintf(stderr, "tilegen: cannot read %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

enum class FileKind { kBmp, kPng, kOther };

FileKind KindOf(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".bmp" ? FileKind::kBmp : ext == ".png" ? FileKind::kPng : FileKind::kOther;
}

// Writes the image, opaque, as the name's extension says; an older file stays as it was when the
// write fails. False with the file's name and the reason on stderr.
bool WriteImage(const std::string& path, gfx::Image image) {
  for (std::uint32_t& texel : image.texels) texel |= 0xFF000000u;
  std::string error;
  const gfx::ImageFileKind kind = KindOf(path) == FileKind::kPng ? gfx::ImageFileKind::kPng : gfx::ImageFileKind::kBmp;
  if (gfx::Failed(gfx::WriteImageFile(path, image, kind, &error))) {
    std::fprintf(stderr, "tilegen: cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// True when `path` can be written; else false with its name and the reason on stderr. Checked
// before the work whose result it is to hold.
bool CanWrite(const std::string& path) {
  if (std::string problem = gfx::ReplaceableFileProblem(path); !problem.empty()) {
    std::fprintf(stderr, "tilegen: cannot write %s: %s\n", path.c_str(), problem.c_str());
    return false;
  }
  return true;
}

bool ParseInt(const char* text, long lo, long hi, long* out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || errno || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseScale(const char* text, double* out) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (!*text || *end || !(v >= 1.0 / 64) || !(v <= 64)) return false;
  *out = v;
  return true;
}

// The example at the scale the synthesis takes it; false with the reason on stderr.
bool LoadExample(const std::string& path, double scale, gfx::Image* out) {
  gfx::Image raw;
  if (!ReadImage(path, &raw)) return false;
  std::string error;
  if (!synth::ScaleExample(raw, scale, out, &error)) {
    std::fprintf(stderr, "tilegen: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

int Check(const std::string& path, const std::string& examplePath, double scale) {
  gfx::Image image, example;
  if (!ReadImage(path, &image)) return 2;
  if (!examplePath.empty() && !LoadExample(examplePath, scale, &example)) return 2;
  synth::SeamReport report;
  std::string error;
  if (!synth::CheckTileSet(image, &report, &error)) {
    std::fprintf(stderr, "tilegen: %s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  std::printf("%s: %d x %d, tiles %d x %d\n", path.c_str(), image.width, image.height, image.width / 4,
              image.height / 4);
  std::printf("border steps: worst %.0f, p99 %.0f, mean %.2f (%ld pairs of texels)\n", report.border.worst,
              report.border.p99, report.border.mean, report.border.count);
  std::printf("inner steps:  worst %.0f, p99 %.0f, mean %.2f (%ld pairs of texels)\n", report.inner.worst,
              report.inner.p99, report.inner.mean, report.inner.count);
  std::printf("next to borders: worst %.0f, p99 %.0f, mean %.2f (%ld pairs of texels)\n",
              report.nearBorder.worst, report.nearBorder.p99, report.nearBorder.mean, report.nearBorder.count);
  bool ok = report.seamless;
  if (image.width >= 32 && image.height >= 32) {
    const synth::LayoutFigures f = synth::MeasureLayout(image, example.empty() ? nullptr : &example);
    std::printf("laid out (random 64 x 64 map): border/inner %.3f, periodic share %.1f %%, corner spread %.2f\n",
                f.borderInner, 100.0 * f.periodicShare, f.cornerSpread);
    if (!example.empty())
      std::printf("against %s: detail ratio %.3f, colour mean offset %.1f/255, std offset %.1f/255\n",
                  examplePath.c_str(), f.detailRatio, f.meanOffset, f.spreadOffset);
    if (synth::SeamsShow(f)) {
      std::printf("SEAMS: border/inner %.3f is outside 0.8 to 1.25\n", f.borderInner);
      ok = false;
    }
  }
  if (example.empty()) {
    std::printf("seam figures: not measured (they need --example, the image the set was made from)\n");
  } else {
    synth::SeamFigures s;
    if (!synth::FindSeams(image, example, &s, &error)) {
      std::printf("seam figures: not measured (%s)\n", error.c_str());
    } else {
      std::printf("seams found from the example's colours: %ld of %ld pairs of the laid-out texels joined\n",
                  s.joinedPairs, s.pairs);
      if (s.joinedPairs == 0)
        std::printf("seam contrast: none (no joined pairs), seam p95 share: none\n");
      else
        std::printf("seam contrast %.2f (1.0 = invisible), seam p95 share %.1f %% (5 %% = invisible)\n",
                    s.seamContrast, 100.0 * s.seamP95Share);
      std::printf("correlation length %.2f of the example's (%.1f texels), lattice peak %+.3f\n",
                  s.correlationLength, s.exampleCorrelationLength, s.latticePeak);
      if (s.seamContrast > synth::kMaxSeamContrast) {
        std::printf("SEAMS: seam contrast %.2f is above %.1f\n", s.seamContrast, synth::kMaxSeamContrast);
        ok = false;
      }
      if (s.seamP95Share > synth::kMaxSeamP95Share) {
        std::printf("SEAMS: seam p95 share %.1f %% is above %.0f %%\n", 100.0 * s.seamP95Share,
                    100.0 * synth::kMaxSeamP95Share);
        ok = false;
      }
    }
  }
  if (!report.seamless) std::printf("SEAMS: borders are rougher than the tiles' insides\n");
  if (ok) std::printf("seamless\n");
  return ok ? 0 : 1;
}

int Preview(const std::string& tileSetPath, long n, std::uint32_t seed, const std::string& outPath) {
  gfx::Image tiles;
  if (!ReadImage(tileSetPath, &tiles)) return 2;
  std::mt19937 rng(seed);
  gfx::Image map{int(n), int(n)};
  for (std::uint32_t& t : map.texels) t = gfx::PackArgb(0, rng() & 0xFF, rng() & 0xFF, 0);
  const int side = int(n) * std::max(1, tiles.width / 4);
  const gfx::Image plane = SynthesizeWangTexture(map, tiles, side, side);
  return WriteImage(outPath, plane) ? 0 : 2;
}

int Fail(const char* message) {
  std::fprintf(stderr, "tilegen: %s\n", message);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  gfx::OpenClosedStandardStreams();
  long size = 256, seed = 1, previewN = 0;
  double scale = 1;
  bool scaleGiven = false;
  std::string example, out, check, previewSet, previewOut;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tilegen: %s needs a value\n%s", what, kUsage);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--size") {
      if (!ParseInt(value("--size"), 16, 8192, &size) || size % 4 != 0)
        return Fail("--size must be a multiple of 4 from 16 to 8192");
    } else if (a == "--seed") {
      if (!ParseInt(value("--seed"), 0, 0x7FFFFFFF, &seed)) return Fail("--seed must be a number from 0 to 2147483647");
    } else if (a == "--scale") {
      if (!ParseScale(value("--scale"), &scale)) return Fail("--scale must be a number from 1/64 to 64");
      scaleGiven = true;
    } else if (a == "--example") {
      example = value("--example");
    } else if (a == "-o") {
      out = value("-o");
    } else if (a == "--check") {
      check = value("--check");
    } else if (a == "--preview") {
      previewSet = value("--preview");
      if (!ParseInt(value("--preview"), 1, 64, &previewN)) return Fail("--preview N must be from 1 to 64");
      previewOut = value("--preview");
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::puts("tilegen (wangtiles) " WANGTILES_VERSION);
      return 0;
    } else {
      std::fprintf(stderr, "tilegen: unknown argument %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (scaleGiven && example.empty()) return Fail("--scale needs --example");
  if (!check.empty()) return Check(check, example, scale);
  if (!previewSet.empty()) {
    if (KindOf(previewOut) == FileKind::kOther) return Fail("the preview must be named .png or .bmp");
    if (!CanWrite(previewOut)) return 2;
    return Preview(previewSet, previewN, std::uint32_t(seed), previewOut);
  }
  if (out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (KindOf(out) == FileKind::kOther) return Fail("-o must name a .bmp or .png file");
  if (!CanWrite(out)) return 2;

  gfx::Image exampleImage;
  synth::TileSetOptions options;
  options.size = int(size);
  options.seed = std::uint32_t(seed);
  options.scale = scale;
  if (!example.empty()) {
    if (!ReadImage(example, &exampleImage)) return 2;
    options.example = &exampleImage;
  }
  gfx::Image tiles;
  std::string error;
  if (!synth::MakeTileSet(options, &tiles, &error)) {
    if (!example.empty()) std::fprintf(stderr, "tilegen: %s: %s\n", example.c_str(), error.c_str());
    else std::fprintf(stderr, "tilegen: %s\n", error.c_str());
    return 2;
  }
  return WriteImage(out, tiles) ? 0 : 2;
}
