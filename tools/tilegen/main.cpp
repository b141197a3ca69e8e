// tilegen: makes a 4 x 4 Wang tile set (from an example image or a built-in stone texture) and
// checks tile sets against the matching rules. Relies on stb_image / stb_image_write for files;
// it does not install or search for anything.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include "src/wang_lookup.h"
#include "tools/tilegen/tile_check.h"
#include "tools/tilegen/tile_synthesis.h"

namespace {

const char kUsage[] =
    "usage: tilegen [--size 256] [--seed S] [--example IMAGE] -o OUT.bmp\n"
    "       tilegen --check FILE\n"
    "       tilegen --preview TILESET N OUT.png [--seed S]\n"
    "  -o        writes a 24-bit BMP tile set (4 x 4 tiles, size x size pixels)\n"
    "  --check   measures the border steps of every legal tile pair against the steps inside\n"
    "            tiles; exit 0 when seamless, 1 when not, 2 on bad input\n"
    "  --preview renders an N x N random arrangement of TILESET with the lookup\n";

bool ReadImage(const std::string& path, gfx::Image* out) {
  int w = 0, h = 0, n = 0;
  unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!p) {
    std::fprintf(stderr, "tilegen: cannot read %s: %s\n", path.c_str(), stbi_failure_reason());
    return false;
  }
  *out = gfx::Image(w, h);
  for (std::size_t i = 0; i < out->texels.size(); ++i)
    out->texels[i] = gfx::PackArgb(p[i * 4 + 3], p[i * 4], p[i * 4 + 1], p[i * 4 + 2]);
  stbi_image_free(p);
  return true;
}

std::vector<unsigned char> ToRgb(const gfx::Image& image) {
  std::vector<unsigned char> rgb;
  rgb.reserve(image.texels.size() * 3);
  for (std::uint32_t t : image.texels) {
    rgb.push_back(gfx::RedOf(t));
    rgb.push_back(gfx::GreenOf(t));
    rgb.push_back(gfx::BlueOf(t));
  }
  return rgb;
}

bool ParseInt(const char* text, long lo, long hi, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

int Check(const std::string& path) {
  gfx::Image image;
  if (!ReadImage(path, &image)) return 2;
  tilegen::SeamReport report;
  std::string error;
  if (!tilegen::CheckTileSet(image, &report, &error)) {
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
  std::printf("%s\n", report.seamless ? "seamless" : "SEAMS: borders are rougher than the tiles' insides");
  return report.seamless ? 0 : 1;
}

int Preview(const std::string& tileSetPath, long n, std::uint32_t seed, const std::string& outPath) {
  gfx::Image tiles;
  if (!ReadImage(tileSetPath, &tiles)) return 2;
  std::mt19937 rng(seed);
  gfx::Image map{int(n), int(n)};
  for (std::uint32_t& t : map.texels) t = gfx::PackArgb(0, rng() & 0xFF, rng() & 0xFF, 0);
  const int side = int(n) * (tiles.width / 4);
  gfx::Image plane = SynthesizeWangTexture(map, tiles, side, side);
  std::vector<unsigned char> rgb = ToRgb(plane);
  if (!stbi_write_png(outPath.c_str(), side, side, 3, rgb.data(), side * 3)) {
    std::fprintf(stderr, "tilegen: cannot write %s\n", outPath.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  long size = 256, seed = 1, previewN = 0;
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
      if (!ParseInt(value("--size"), 16, 8192, &size) || size % 4 != 0) {
        std::fprintf(stderr, "tilegen: --size must be a multiple of 4 from 16 to 8192\n");
        return 2;
      }
    } else if (a == "--seed") {
      if (!ParseInt(value("--seed"), 0, 0x7FFFFFFF, &seed)) {
        std::fprintf(stderr, "tilegen: --seed must be a number from 0 to 2147483647\n");
        return 2;
      }
    } else if (a == "--example") {
      example = value("--example");
    } else if (a == "-o") {
      out = value("-o");
    } else if (a == "--check") {
      check = value("--check");
    } else if (a == "--preview") {
      previewSet = value("--preview");
      if (!ParseInt(value("--preview"), 1, 64, &previewN)) {
        std::fprintf(stderr, "tilegen: --preview N must be from 1 to 64\n");
        return 2;
      }
      previewOut = value("--preview");
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "tilegen: unknown argument %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (!check.empty()) return Check(check);
  if (!previewSet.empty()) return Preview(previewSet, previewN, std::uint32_t(seed), previewOut);
  if (out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  gfx::Image exampleImage;
  tilegen::TileSetOptions options;
  options.size = int(size);
  options.seed = std::uint32_t(seed);
  if (!example.empty()) {
    if (!ReadImage(example, &exampleImage)) return 2;
    options.example = &exampleImage;
  }
  gfx::Image tiles;
  std::string error;
  if (!tilegen::MakeTileSet(options, &tiles, &error)) {
    std::fprintf(stderr, "tilegen: %s\n", error.c_str());
    return 2;
  }
  std::vector<unsigned char> rgb = ToRgb(tiles);
  if (!stbi_write_bmp(out.c_str(), tiles.width, tiles.height, 3, rgb.data())) {
    std::fprintf(stderr, "tilegen: cannot write %s\n", out.c_str());
    return 2;
  }
  return 0;
}
