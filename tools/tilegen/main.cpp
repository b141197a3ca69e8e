// tilegen: makes a 4 x 4 Wang tile set (from an example image or the built-in stone texture),
// checks tile sets against the matching rules and renders previews. Reads and writes images
// through image/image_file; it does not install or search for anything.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include "image/file_write.h"
#include "image/image_file.h"
#include "image/standard_streams.h"
#include "synth/wang_lookup.h"
#include "synth/example_synthesis.h"
#include "synth/layout_figures.h"
#include "synth/seam_figures.h"
#include "synth/set_verdict.h"
#include "synth/stone_example.h"
#include "synth/tile_check.h"
#include "synth/tile_synthesis.h"
#include "synth/random_arrangement.h"
#include "synth/tilings.h"

#ifndef WANGTILES_VERSION
#error "WANGTILES_VERSION must be defined by the build"
#endif

namespace {

const char kUsage[] =
    "usage: tilegen [--tiling KIND] [--size N] [--seed S] [--example IMAGE [--scale S]] -o OUT.bmp|OUT.png\n"
    "       tilegen --check FILE [--example IMAGE [--scale S]]\n"
    "       tilegen --preview TILESET N OUT.png [--seed S]\n"
    "       tilegen --stone-example OUT.png [--seed S]\n"
    "  -o        writes the tile set (4 x 4 tiles) as 24-bit BMP or PNG, by the name's extension,\n"
    "            and prints the figures --check prints for it. --size N (a multiple of 4 from 16\n"
    "            to 2048) sets its side; without it the tiles are the largest the example holds\n"
    "            three times each way, in steps of 8 texels, or smaller (from 64) where its things\n"
    "            are small (a warning when the example holds fewer than three tiles each way or its\n"
    "            structures are larger), and 256 x 256 for the stone texture\n"
    "  --tiling  the kind of set: edge (the default: 16 tiles of two edge colours, 4 x 4), corner\n"
    "            (16 tiles chosen by the two colours of their four corners, 4 x 4) or edge3 (81\n"
    "            tiles of three edge colours, 9 x 9; --size then a multiple of 9 from 36 to 4095).\n"
    "            A corner or edge3 set is written as PNG with its kind in a wangtiles:tiling text\n"
    "            entry, which --check and --preview read; a file without one holds an edge set\n"
    "  --example makes the tiles from an image (PNG, JPEG or BMP), one example pixel per\n"
    "            texel; --scale S resizes the example by S first. Without it: the stone texture.\n"
    "            Each edge colour is one diamond of the example (corner tiles: each corner colour\n"
    "            one square of it centred on the corner), and each tile's inside a patch of its own\n"
    "            share of the example's brightness range joined to them by a graph cut; the seams'\n"
    "            remaining colour steps are spread over a few texels\n"
    "  --stone-example writes the stone texture the default set is made from (check the\n"
    "            default set's seams against it)\n"
    "  --check   measures a tile set as the kind its file names: steps across every legal tile\n"
    "            pair's border against the steps inside tiles, and, laid out for a random 64 x 64\n"
    "            map of its kind, border/inner, periodic share and corner/centre spread (the\n"
    "            12 x 12 blocks at the cell corners against those at the cells' centres, 1.0 = as\n"
    "            varied); with --example also the detail ratio and the colour offsets; exit 0 when\n"
    "            it passes, 1 when not, 2 on bad input. With --example (the image the set was made\n"
    "            from) also the seams, on a layout of the set at one texel per pixel, where\n"
    "            neighbouring texels whose two colours never stand side by side in the example\n"
    "            were joined: seam contrast (their mean luminance step over the example's, 1.0 =\n"
    "            invisible), seam p95 share (the share of them stepping more than 95 % of the\n"
    "            example's steps, 5 % = invisible), correlation length (layout over example, below\n"
    "            1 = structures cut short), lattice peak (autocorrelation at one tile's lag, layout\n"
    "            minus example, above 0 = a grid) and low-frequency deviation (after a radius-16\n"
    "            box blur, layout over example). Fails on seams (seam contrast above 1.5, seam p95\n"
    "            share above 15 %) and on a lattice (lattice peak above 0.25, periodic share above\n"
    "            25 %, corner/centre spread below 0.2), naming the figure\n"
    "  --preview renders an N x N random arrangement (N from 1 to 256) of TILESET with the\n"
    "            lookup (a corner or edge3 set: its kind's arrangement, texel for texel), each\n"
    "            tile as large as the set's, the picture at most 4096 pixels a side\n"
    "  --help, --version  print and exit\n";

// Reads a PNG, JPEG or BMP file; false with the file's name and the reason on stderr.
bool ReadImage(const std::string& path, gfx::Image* out, std::vector<gfx::PngText>* texts = nullptr) {
  std::string error;
  if (gfx::Failed(gfx::ReadImageFile(path, out, &error, texts))) {
    std::fprintf(stderr, "tilegen: cannot read %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Reads a tile set and the kind its file names (edge without a word of it); false with the
// file's name and the reason on stderr when it cannot be read or names no kind.
bool ReadTileSet(const std::string& path, gfx::Image* out, synth::Tiling* tiling) {
  std::vector<gfx::PngText> texts;
  if (!ReadImage(path, out, &texts)) return false;
  std::string error;
  const std::optional<synth::Tiling> kind = synth::TilingOfFile(texts, &error);
  if (!kind) {
    std::fprintf(stderr, "tilegen: cannot read %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  *tiling = *kind;
  return true;
}

// kOther is refused by main for each output name, before anything is computed.
enum class FileKind { kBmp, kPng, kOther };

FileKind KindOf(const std::string& path) {
  // The extension comes with its dot, and a name that is only ".png" has none, so it counts as
  // kOther.
  std::string ext = std::filesystem::path(path).extension().string();
  // The cast matters for names with bytes above 127: std::tolower is undefined for negative values
  // other than EOF, and char may be signed. "Set.PNG" compares as ".png".
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".bmp" ? FileKind::kBmp : ext == ".png" ? FileKind::kPng : FileKind::kOther;
}

// Writes the image, opaque, as the name's extension says; an older file stays as it was when the
// write fails. False with the file's name and the reason on stderr.
bool WriteImage(const std::string& path, gfx::Image image, const std::vector<gfx::PngText>& texts = {}) {
  for (std::uint32_t& texel : image.texels) texel |= 0xFF000000u;
  std::string error;
  const gfx::ImageFileKind kind = KindOf(path) == FileKind::kPng ? gfx::ImageFileKind::kPng : gfx::ImageFileKind::kBmp;
  if (gfx::Failed(gfx::WriteImageFile(path, image, kind, &error, texts))) {
    std::fprintf(stderr, "tilegen: cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// True when `path` can be written; else false with its name and the reason on stderr. Checked
// before the work whose result it is to hold.
bool CanWrite(const std::string& path) {
  // An empty string means there is no problem; otherwise it holds the reason to print.
  if (std::string problem = gfx::ReplaceableFileProblem(path); !problem.empty()) {
    std::fprintf(stderr, "tilegen: cannot write %s: %s\n", path.c_str(), problem.c_str());
    return false;
  }
  return true;
}

// Accepts the text only when the whole of it is a decimal number from lo to hi; on failure *out
// keeps its old value.
bool ParseInt(const char* text, long lo, long hi, long* out) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a value left from an
  // earlier call would refuse a good number.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  // An empty text needs its own test: strtol gives 0 with end at the terminator, which would pass
  // as a valid --seed. "12x" fails because end stops at the x.
  if (!*text || *end || errno || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Same contract as ParseInt, for a factor from 1/64 to 64.
bool ParseScale(const char* text, double* out) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // The range tests are negated so that NaN, which strtod accepts as text and which fails each
  // comparison, is refused. Overflow needs no errno test, since the infinity it gives is above 64.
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
    // The file was read by now, so the message names the example together with the scaling's own
    // reason.
    std::fprintf(stderr, "tilegen: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Prints every figure of a set and the verdict on them; true when it passes. The same for a set
// just made (-o) and a set read from a file (--check).
bool PrintFigures(const std::string& path, const gfx::Image& image, const gfx::Image& example,
                  const std::string& examplePath, synth::Tiling tiling) {
  synth::SetFigures f;
  std::string error;
  if (!synth::MeasureSet(image, example.empty() ? nullptr : &example, &f, &error, tiling)) {
    std::fprintf(stderr, "tilegen: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  const synth::SeamReport& report = f.steps;
  std::printf("border steps: worst %.0f, p99 %.0f, mean %.2f (%ld pairs of texels)\n", report.border.worst,
              report.border.p99, report.border.mean, report.border.count);
  std::printf("inner steps:  worst %.0f, p99 %.0f, mean %.2f (%ld pairs of texels)\n", report.inner.worst,
              report.inner.p99, report.inner.mean, report.inner.count);
  std::printf("next to borders: worst %.0f, p99 %.0f, mean %.2f (%ld pairs of texels)\n",
              report.nearBorder.worst, report.nearBorder.p99, report.nearBorder.mean, report.nearBorder.count);
  if (f.laidOut) {
    std::printf("laid out (random 64 x 64 map): border/inner %.3f, periodic share %.1f %%, corner/centre spread %.2f\n",
                f.layout.borderInner, 100.0 * f.layout.periodicShare, f.layout.cornerSpread);
    if (!example.empty())
      std::printf("against %s: detail ratio %.3f, colour mean offset %.1f/255, std offset %.1f/255\n",
                  examplePath.c_str(), f.layout.detailRatio, f.layout.meanOffset, f.layout.spreadOffset);
  }
  if (!f.seamsMeasured) {
    std::printf("seam figures: not measured (%s)\n", f.seamsNote.c_str());
  } else {
    const synth::SeamFigures& s = f.seams;
    std::printf("seams found from the example's colours: %ld of %ld pairs of the laid-out texels joined\n",
                s.joinedPairs, s.pairs);
    if (s.joinedPairs == 0)
      std::printf("seam contrast: none (no joined pairs), seam p95 share: none\n");
    else
      std::printf("seam contrast %.2f (1.0 = invisible), seam p95 share %.1f %% (5 %% = invisible)\n",
                  s.seamContrast, 100.0 * s.seamP95Share);
    std::printf("correlation length %.2f of the example's (%.1f texels), lattice peak %+.3f\n",
                s.correlationLength, s.exampleCorrelationLength, s.latticePeak);
    std::printf("low-frequency deviation %.2f of the example's\n", s.lowFrequencyDeviation);
  }
  const std::vector<std::string> failures = synth::SetFailures(f);
  for (const std::string& line : failures) std::printf("%s\n", line.c_str());
  if (failures.empty()) std::printf("seamless\n");
  return failures.empty();
}

int Check(const std::string& path, const std::string& examplePath, double scale) {
  gfx::Image image, example;
  synth::Tiling tiling = synth::Tiling::Edge;
  if (!ReadTileSet(path, &image, &tiling)) return 2;
  if (!examplePath.empty() && !LoadExample(examplePath, scale, &example)) return 2;
  std::string error;
  synth::SeamReport report;
  if (!synth::CheckTileSet(image, &report, &error, tiling)) {
    std::fprintf(stderr, "tilegen: %s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  const int n = synth::TilesPerSide(tiling);
  if (tiling == synth::Tiling::Edge)
    std::printf("%s: %d x %d, tiles %d x %d\n", path.c_str(), image.width, image.height, image.width / n,
                image.height / n);
  else
    std::printf("%s: %d x %d, %s set of %d x %d tiles of %d x %d\n", path.c_str(), image.width, image.height,
                std::string(synth::TilingName(tiling)).c_str(), n, n, image.width / n, image.height / n);
  return PrintFigures(path, image, example, examplePath, tiling) ? 0 : 1;
}

// The preview's largest side: a picture the program's own loader still takes.
constexpr int kMaxPreviewSide = 4096;

// A set of another kind than the two-colour edge one, laid out for a random arrangement of its
// kind (synth/random_arrangement.h), each tile as large as the set's up to kMaxPreviewSide.
gfx::Image LayOutKind(const gfx::Image& tiles, synth::Tiling tiling, int cells, std::uint32_t seed) {
  const int perSide = synth::TilesPerSide(tiling), tw = tiles.width / perSide, th = tiles.height / perSide;
  const std::vector<int> arrangement = synth::RandomArrangement(cells, seed, tiling);
  const int side = std::min(cells * std::max(tw, th), std::max(cells, kMaxPreviewSide));
  gfx::Image plane(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // The cell and the place in it at the pixel's centre, read at the nearest texel.
      const double u = (x + 0.5) * cells / side, v = (y + 0.5) * cells / side;
      const int i = std::min(cells - 1, int(u)), j = std::min(cells - 1, int(v));
      const int tile = arrangement[std::size_t(j * cells + i)];
      const int tx = std::min(tw - 1, int((u - i) * tw)), ty = std::min(th - 1, int((v - j) * th));
      plane.at(x, y) = tiles.at((tile % perSide) * tw + tx, (tile / perSide) * th + ty);
    }
  return plane;
}

int Preview(const std::string& tileSetPath, long n, std::uint32_t seed, const std::string& outPath) {
  gfx::Image tiles;
  synth::Tiling tiling = synth::Tiling::Edge;
  if (!ReadTileSet(tileSetPath, &tiles, &tiling)) return 2;
  if (tiling != synth::Tiling::Edge) {
    if (std::string problem = synth::TileSetSizeProblem(tiles, tiling); !problem.empty()) {
      std::fprintf(stderr, "tilegen: %s: %s\n", tileSetPath.c_str(), problem.c_str());
      return 2;
    }
    return WriteImage(outPath, LayOutKind(tiles, tiling, int(n), seed)) ? 0 : 2;
  }
  std::mt19937 rng(seed);
  gfx::Image map{int(n), int(n)};
  for (std::uint32_t& t : map.texels) t = gfx::PackArgb(0, rng() & 0xFF, rng() & 0xFF, 0);
  // A tile a side as large as the set's, unless the picture would pass kMaxPreviewSide.
  const int side = int(std::min<long>(n * std::max(1, tiles.width / 4), std::max<long>(n, kMaxPreviewSide)));
  const gfx::Image plane = SynthesizeWangTexture(map, tiles, side, side);
  return WriteImage(outPath, plane) ? 0 : 2;
}

// Makes the set (from the example, or the stone texture when it is empty), writes it and prints
// the figures of its seams; a line of progress on stderr now and then once it takes a second.
int MakeSet(const gfx::Image& example, const std::string& examplePath, int size, std::uint32_t seed,
            const std::string& out, synth::Tiling tiling) {
  synth::TileSetOptions options;
  options.tiling = tiling;
  options.size = size;
  options.seed = seed;
  if (!example.empty()) options.example = &example;
  const auto start = std::chrono::steady_clock::now();
  int shown = 0;
  options.progress = [&](double done) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int percent = int(done * 100.0);
    if (seconds < 1.0 || percent < shown + 25) return;
    shown = percent;
    std::fprintf(stderr, "tilegen: making the tiles... %d %%\n", percent);
  };
  gfx::Image tiles;
  synth::TileSetReport report;
  std::string error;
  if (!synth::MakeTileSet(options, &tiles, nullptr, &error, &report)) {
    if (!examplePath.empty()) std::fprintf(stderr, "tilegen: %s: %s\n", examplePath.c_str(), error.c_str());
    else std::fprintf(stderr, "tilegen: %s\n", error.c_str());
    return 2;
  }
  if (!report.warning.empty()) std::fprintf(stderr, "tilegen: %s: %s\n", examplePath.c_str(), report.warning.c_str());
  // A set of another kind says so in its file; the two-colour edge set's file stays as it was.
  std::vector<gfx::PngText> texts;
  if (tiling != synth::Tiling::Edge) texts.push_back(synth::TilingText(tiling));
  if (!WriteImage(out, tiles, texts)) return 2;
  std::printf("%s: %d x %d, tiles of %d texels\n", out.c_str(), tiles.width, tiles.height, report.tile);
  PrintFigures(out, tiles, example, examplePath, tiling);  // the figures only: the set is made either way
  return 0;
}

// Returns the bad-input status so that main can print the reason and leave in one statement.
int Fail(const char* message) {
  std::fprintf(stderr, "tilegen: %s\n", message);
  return 2;
}

}  // namespace

static int Run(int argc, char** argv) {
  long size = 0, seed = 1, previewN = 0;
  synth::Tiling tiling = synth::Tiling::Edge;
  double scale = 1;
  bool scaleGiven = false, tilingGiven = false;
  std::string example, out, check, previewSet, previewOut, stoneOut;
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
      if (!ParseInt(value("--size"), 1, 1 << 20, &size)) size = -1;
    } else if (a == "--seed") {
      if (!ParseInt(value("--seed"), 0, 0x7FFFFFFF, &seed)) return Fail("--seed must be a number from 0 to 2147483647");
    } else if (a == "--scale") {
      if (!ParseScale(value("--scale"), &scale)) return Fail("--scale must be a number from 1/64 to 64");
      scaleGiven = true;
    } else if (a == "--tiling") {
      const char* name = value("--tiling");
      const std::optional<synth::Tiling> kind = synth::TilingFromName(name);
      if (!kind) {
        std::fprintf(stderr, "tilegen: unknown tiling %s (edge, corner or edge3)\n", name);
        return 2;
      }
      tiling = *kind;
      tilingGiven = true;
    } else if (a == "--example") {
      example = value("--example");
    } else if (a == "--stone-example") {
      stoneOut = value("--stone-example");
    } else if (a == "-o") {
      out = value("-o");
    } else if (a == "--check") {
      check = value("--check");
    } else if (a == "--preview") {
      previewSet = value("--preview");
      if (!ParseInt(value("--preview"), 1, 256, &previewN)) return Fail("--preview N must be from 1 to 256");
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
  if (const int n = synth::TilesPerSide(tiling);
      size != 0 && (size < 4 * n || size > synth::LargestSetSide(tiling) || size % n != 0)) {
    std::fprintf(stderr, "tilegen: --size must be a multiple of %d from %d to %d\n", n, 4 * n,
                 synth::LargestSetSide(tiling));
    return 2;
  }
  if (tilingGiven && out.empty()) return Fail("--tiling is for -o: --check and --preview read the kind from the file");
  if (!check.empty()) return Check(check, example, scale);
  if (!stoneOut.empty()) {
    if (KindOf(stoneOut) == FileKind::kOther) return Fail("--stone-example must name a .png or .bmp file");
    if (!CanWrite(stoneOut)) return 2;
    gfx::Image stone;
    std::string error;
    if (!synth::MakeStoneExample(synth::StoneExampleSide(64), 64, std::uint32_t(seed), &stone, nullptr, &error))
      return Fail(error.c_str());
    return WriteImage(stoneOut, stone) ? 0 : 2;
  }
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
  if (tiling != synth::Tiling::Edge && KindOf(out) != FileKind::kPng)
    return Fail("-o must name a .png file for a corner or edge3 set: a BMP file cannot say its kind");
  if (!CanWrite(out)) return 2;

  gfx::Image exampleImage;
  if (!example.empty()) {
    if (!LoadExample(example, scale, &exampleImage)) return 2;
  }
  return MakeSet(exampleImage, example, int(size), std::uint32_t(seed), out, tiling);
}

int main(int argc, char** argv) {
  gfx::OpenClosedStandardStreams();
  const int code = Run(argc, argv);
  // What was printed must have reached its file: a report that went nowhere is no report.
  if (const std::string error = gfx::FlushStandardOutput(); !error.empty()) {
    std::fprintf(stderr, "tilegen: cannot write the output: %s\n", error.c_str());
    return code == 0 ? 1 : code;
  }
  return code;
}
