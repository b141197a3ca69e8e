// The corner and three-colour sets drawn: the tile map made from the random edge map names, for
// every cell, the tile whose colours its neighbours share (the plane is a valid tiling of the
// kind, wrapped), taking no random value of its own; its lookup on both devices, through the
// effect's techniques, against the truth made from the colours themselves; and the procedural
// sets of tests/kind_sets.h meeting their kind's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <memory>
#include <set>
#include <utility>
#include <vector>
#include "gfx/effect.h"
#include "gfx/texture_from_file.h"
#include "image/image_file.h"
#include "image/image_load.h"
#include "src/random_edge_map.h"
#include "src/tile_effect.h"
#include "synth/tile_check.h"
#include "synth/wang_lookup.h"
#include "src/app_callbacks.h"
#include "src/example_tile_set.h"
#include "src/texture_mode.h"
#include "tests/kind_sets.h"
#include "tests/plane_frames.h"
#include "tests/test_devices.h"
#include "tests/test_folder.h"

namespace {

using synth::Tiling;

gfx::Image RandomMap(int n, std::uint32_t seed) {
  g_nRandState = seed;
  gfx::Image map(n, n);
  EXPECT_EQ(FillRandomEdgeMap(map), gfx::kOk);
  return map;
}

// Each cell's tile has the colours its neighbours' tiles have on the shared corners or edges, so
// the tiles meet by the kind's rules everywhere, wrapping; at N = 32 every tile of the kind shows
// and each colour takes its share; making the tile map draws no random value.
TEST(TileKinds, TheTileMapLaysAValidTilingOfTheKind) {
  for (Tiling tiling : {Tiling::Corner, Tiling::Edge3})
    for (int n : {1, 7, 32}) {
      SCOPED_TRACE(testing::Message() << synth::TilingName(tiling) << ", N = " << n);
      const gfx::Image colours = RandomMap(n, 1);
      const std::uint32_t after = g_nRandState;
      const gfx::Image map = MakeTileMap(colours, tiling);
      EXPECT_EQ(g_nRandState, after);
      ASSERT_EQ(map.width, n);
      std::set<std::pair<int, int>> seen;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const std::uint32_t t = map.at(x, y), east = map.at((x + 1) % n, y), south = map.at(x, (y + 1) % n);
          const int c = int(gfx::RedOf(t)), r = int(gfx::GreenOf(t));
          ASSERT_LT(c, synth::TilesPerSide(tiling));
          ASSERT_LT(r, synth::TilesPerSide(tiling));
          seen.insert({c, r});
          const int ec = int(gfx::RedOf(east)), er = int(gfx::GreenOf(east));
          const int sc = int(gfx::RedOf(south)), sr = int(gfx::GreenOf(south));
          if (tiling == Tiling::Corner) {
            const synth::TileCorners k = synth::CornersOfTile(c, r), ke = synth::CornersOfTile(ec, er),
                                     ks = synth::CornersOfTile(sc, sr);
            EXPECT_EQ(k.nw, KindColourOfByte(tiling, gfx::RedOf(colours.at(x, y))));
            EXPECT_EQ(k.ne, ke.nw);
            EXPECT_EQ(k.se, ke.sw);
            EXPECT_EQ(k.sw, ks.nw);
            EXPECT_EQ(k.se, ks.ne);
          } else {
            const synth::TileEdges e = synth::EdgesOfTile(tiling, c, r);
            EXPECT_EQ(e.west, KindColourOfByte(tiling, gfx::RedOf(colours.at(x, y))));
            EXPECT_EQ(e.north, KindColourOfByte(tiling, gfx::GreenOf(colours.at(x, y))));
            EXPECT_EQ(e.east, synth::EdgesOfTile(tiling, ec, er).west);
            EXPECT_EQ(e.south, synth::EdgesOfTile(tiling, sc, sr).north);
          }
        }
      if (n == 32) {
        EXPECT_EQ(int(seen.size()), synth::TilesPerSide(tiling) * synth::TilesPerSide(tiling));
        const int colourCount = synth::ColourCount(tiling);
        std::vector<int> shares(std::size_t(colourCount), 0);
        for (std::uint32_t texel : colours.texels) ++shares[std::size_t(KindColourOfByte(tiling, gfx::RedOf(texel)))];
        for (int share : shares) EXPECT_NEAR(double(share) / (n * n), 1.0 / colourCount, 0.05);
      }
    }
}

// The tile map's one read chooses what the colours chose, everywhere but within a hair of a cell
// border, at any N and across the map's wrap.
TEST(TileKinds, TheTileMapsChoiceIsTheColoursChoice) {
  for (Tiling tiling : {Tiling::Corner, Tiling::Edge3})
    for (int n : {1, 7, 32}) {
      SCOPED_TRACE(testing::Message() << synth::TilingName(tiling) << ", N = " << n);
      const gfx::Image colours = RandomMap(n, 12345);
      const gfx::Image map = MakeTileMap(colours, tiling);
      const gfx::CpuSampler colourRead = EdgeMapSampler(colours), mapRead = EdgeMapSampler(map);
      const float inv = 1.0f / float(synth::TilesPerSide(tiling));
      int compared = 0;
      for (int i = 0; i < 4000; ++i) {
        const float u = float(i) * 0.6180339f - 1.0f, v = float(i) * 0.3819660f * 1.7f - 2.0f;
        const float su = u * float(n), sv = v * float(n);
        const float du = su - std::floor(su), dv = sv - std::floor(sv);
        if (std::min({du, dv, 1 - du, 1 - dv}) < 1e-3f) continue;
        ++compared;
        const WangTileCoord want = ComputeKindTileCoord(u, v, float(n), 1.0f / float(n), tiling, colourRead);
        const WangTileCoord got = ComputeTileMapCoord(u, v, float(n), inv, mapRead);
        ASSERT_EQ(got.column, want.column) << u << ", " << v;
        ASSERT_EQ(got.row, want.row) << u << ", " << v;
        ASSERT_FLOAT_EQ(got.u, want.u);
        ASSERT_FLOAT_EQ(got.v, want.v);
      }
      EXPECT_GT(compared, 3900);
    }
}

// The procedural sets are what the tests take them for: sets whose tiles meet by their kind's
// rules, and which a check of another kind refuses.
TEST(TileKinds, TheTestSetsMeetTheirKindsRules) {
  for (Tiling tiling : {Tiling::Corner, Tiling::Edge3}) {
    SCOPED_TRACE(std::string(synth::TilingName(tiling)));
    const gfx::Image set = test::MakeKindTileSet(tiling, 16);
    synth::SeamReport report;
    std::string error;
    ASSERT_TRUE(synth::CheckTileSet(set, &report, &error, tiling)) << error;
    EXPECT_TRUE(report.seamless) << report.brokenRule;
  }
  synth::SeamReport report;
  ASSERT_TRUE(synth::CheckTileSet(test::MakeKindTileSet(Tiling::Corner, 16), &report, nullptr, Tiling::Edge));
  EXPECT_FALSE(report.seamless);
}

// A screen-filling quad (identity matrix; v = 0 at the top) through the exact lookup of a kind's
// set on `device`, its tile map made from `colours`.
gfx::Image DrawTileMapQuad(gfx::Device& device, const std::vector<gfx::Image>& levels, const gfx::Image& colours,
                           Tiling tiling) {
  static constexpr float kQuad[4][5] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
  std::unique_ptr<gfx::Texture> tiles, map;
  std::unique_ptr<gfx::Effect> effect;
  gfx::Image shot;
  EXPECT_EQ(gfx::CreateTextureFromImages(device, levels, &tiles), gfx::kOk);
  EXPECT_EQ(device.CreateTexture(colours.width, colours.height, 1, gfx::Format::A8R8G8B8, &map), gfx::kOk);
  EXPECT_EQ(map->Upload(0, MakeTileMap(colours, tiling)), gfx::kOk);
  EXPECT_EQ(gfx::Effect::Create(device, TileEffectDesc(), &effect), gfx::kOk);
  if (!tiles || !map || !effect) return shot;
  const float n = float(colours.width);
  effect->SetTechnique("TileMapTechnique");
  effect->SetMatrix("g_mWorldViewProjection", glm::mat4(1.0f));
  effect->SetTexture("WangTexture", tiles.get());
  effect->SetTexture("RandTexture", map.get());
  effect->SetFloat("g_fTexSize", n);
  effect->SetFloat("g_fInvTexSize", 1.0f / n);
  effect->SetFloat("g_fInvTilesPerSide", 1.0f / float(synth::TilesPerSide(tiling)));
  gfx::RenderState rs;
  rs.cullMode = gfx::CullMode::None;
  rs.depthTest = false;
  device.SetRenderState(rs);
  device.Clear(0xFF000000u, 1.0f);
  EXPECT_EQ(device.BeginScene(), gfx::kOk);
  unsigned passes = 0;
  effect->Begin(&passes, 0);
  for (unsigned p = 0; p < passes; ++p) {
    effect->BeginPass(p);
    device.Draw(gfx::Primitive::TriangleStrip, 2, kQuad, 5 * sizeof(float));
    effect->EndPass();
  }
  effect->End();
  device.EndScene();
  EXPECT_EQ(device.ReadBack(&shot), gfx::kOk);
  effect.reset();
  return shot;
}

// Both devices draw a kind's exact lookup as the truth made from the colours has it, within the
// 2/255 of the edge lookup's filtering weights, at N whose cell borders fall between pixel
// centres (7) and on pixel edges (8, 32).
TEST(TileKinds, TheExactLookupOnBothDevicesIsTheTruthOfItsKind) {
  constexpr int kSide = 256;
  OpenGlDevice gl(kSide, kSide);
  std::unique_ptr<gfx::Device> reference = MakeReferenceDevice(kSide, kSide, 0);
  ASSERT_NE(reference, nullptr);
  std::vector<std::pair<const char*, gfx::Device*>> devices = {{"reference", reference.get()}};
  if (gl.HasDisplay() && gl.device) devices.push_back({"OpenGL", gl.device.get()});
  for (Tiling tiling : {Tiling::Corner, Tiling::Edge3}) {
    std::vector<gfx::Image> levels;
    ASSERT_EQ(gfx::MakeTextureLevels(test::MakeKindTileSet(tiling, tiling == Tiling::Edge3 ? 14 : 16), levels), gfx::kOk);
    const gfx::CpuSampler tileRead = TileSetSampler(levels[0]);
    for (int n : {1, 7, 8, 32}) {
      const gfx::Image colours = RandomMap(n, 1);
      const gfx::CpuSampler colourRead = EdgeMapSampler(colours);
      for (const auto& [name, device] : devices) {
        SCOPED_TRACE(testing::Message() << synth::TilingName(tiling) << ", N = " << n << ", " << name);
        if (device == gl.device.get()) gl.MakeCurrent();
        const gfx::Image shot = DrawTileMapQuad(*device, levels, colours, tiling);
        ASSERT_EQ(shot.width, kSide);
        int differing = 0, worst = 0;
        for (int y = 0; y < kSide; ++y)
          for (int x = 0; x < kSide; ++x) {
            const float u = (float(x) + 0.5f) / kSide, v = (float(y) + 0.5f) / kSide;
            const WangTileCoord t = ComputeKindTileCoord(u, v, float(n), 1.0f / float(n), tiling, colourRead);
            const glm::vec4 c = tileRead.Sample(t.u, t.v);
            auto byte = [](float f) { return int(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
            const std::uint32_t got = shot.at(x, y);
            const int d = std::max({std::abs(byte(c.x) - int(gfx::RedOf(got))), std::abs(byte(c.y) - int(gfx::GreenOf(got))),
                                    std::abs(byte(c.z) - int(gfx::BlueOf(got)))});
            worst = std::max(worst, d);
            if (d > 2 && ++differing <= 3) ADD_FAILURE() << "pixel " << x << "," << y << ": off by " << d;
          }
        EXPECT_EQ(differing, 0) << "largest difference " << worst;
        std::printf("%-6s N = %-2d %-9s largest difference from the truth %d/255\n",
                    std::string(synth::TilingName(tiling)).c_str(), n, name, worst);
      }
    }
  }
  EXPECT_EQ(gfx::ReleaseDevice(reference), gfx::kOk);
}

}  // namespace

namespace {

// The exact and filtered modes draw a kind's set through its tile map: the same set drawn as an
// edge set (the edge map's lookup) gives another picture; the other modes read the packed set
// whatever its kind.
TEST(TileKinds, TheApplicationDrawsASetOfAKindWithItsOwnLookup) {
  struct Row {
    TextureMode mode;
    Tiling tiling;
    const char* technique;
  } rows[] = {
      {TextureMode::Exact, Tiling::Edge, "WangTechnique"},
      {TextureMode::Exact, Tiling::Corner, "TileMapTechnique"},
      {TextureMode::Filtered, Tiling::Edge3, "FilteredTileMapTechnique"},
      {TextureMode::Filtered, Tiling::Edge, "FilteredWangTechnique"},
      {TextureMode::Hex, Tiling::Corner, "HexTechnique"},
      {TextureMode::Repeat, Tiling::Edge3, "RepeatTechnique"},
  };
  for (const Row& r : rows) EXPECT_STREQ(TextureModeTechnique(r.mode, r.tiling), r.technique);

  std::unique_ptr<gfx::Device> device = MakeReferenceDevice(320, 240, 0);
  ASSERT_NE(device, nullptr);
  const gfx::Image set = test::MakeKindTileSet(Tiling::Corner, 16);
  gfx::Image asCorner, asEdge;
  {
    const test::ShownKindSet shown(set, Tiling::Corner);
    asCorner = RenderPlane(*device, PlaneView{}, TextureMode::Exact);
    EXPECT_EQ(g_TileSetTiling, Tiling::Corner);
  }
  {
    const test::ShownKindSet shown(set, Tiling::Edge);
    asEdge = RenderPlane(*device, PlaneView{}, TextureMode::Exact);
  }
  ASSERT_EQ(asCorner.texels.size(), asEdge.texels.size());
  long differing = 0;
  for (std::size_t i = 0; i < asCorner.texels.size(); ++i) differing += asCorner.texels[i] != asEdge.texels[i];
  EXPECT_GT(differing, long(asCorner.texels.size() / 10));
  EXPECT_EQ(gfx::ReleaseDevice(device), gfx::kOk);
}

// A set's file that names its kind is held to it at start-up and when dropped: an unknown kind,
// sides off the kind's grid and tiles that break its rules are refused with the reason (the
// start-up's device then fails as for any unreadable set, exit 8; a drop leaves the set), and a
// set that meets them is shown as its kind. A file without the entry is taken as always.
TEST(TileKinds, ASetsFileIsHeldToTheKindItNames) {
  const std::filesystem::path dir = MakeTestFolder("wt_tile_kinds");
  const gfx::Image corner = test::MakeKindTileSet(Tiling::Corner, 16), edge3 = test::MakeKindTileSet(Tiling::Edge3, 16);
  gfx::Image offGrid(66, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 66; ++x) offGrid.at(x, y) = corner.at(x % 64, y);
  const std::string unknown = "its wangtiles:tiling entry names an unknown kind of tile set \"hexagon\" (edge, corner or edge3)";
  struct Row {
    const char* file;
    const gfx::Image* picture;
    std::vector<gfx::PngText> texts;
    std::optional<Tiling> shown;  // nothing: refused
    std::string reason;           // its start, when refused
  } rows[] = {
      {"corner.png", &corner, {synth::TilingText(Tiling::Corner)}, Tiling::Corner, ""},
      {"edge3.png", &edge3, {{"Software", "test"}, synth::TilingText(Tiling::Edge3)}, Tiling::Edge3, ""},
      {"hexagon.png", &corner, {{"wangtiles:tiling", "hexagon"}}, std::nullopt, unknown},
      {"off_grid.png", &offGrid, {synth::TilingText(Tiling::Corner)}, std::nullopt,
       "its 66 x 64 texels do not divide into the 4 x 4 tiles of its kind (corner)"},
      {"edge3_as_corner.png", &edge3, {synth::TilingText(Tiling::Corner)}, std::nullopt, "the tile in "},
      {"corner_as_edge.png", &corner, {synth::TilingText(Tiling::Edge)}, std::nullopt, "the tile in "},
      {"corner_unnamed.png", &corner, {}, Tiling::Edge, ""},
  };
  const std::string savedPath = g_TileSetPath;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    const std::string path = (dir / r.file).string();
    std::string error;
    ASSERT_EQ(gfx::WriteImageFile(path, *r.picture, gfx::ImageFileKind::kPng, &error, r.texts), gfx::kOk) << error;
    g_TileSetPath = path;
    const TileSetImages loaded = LoadTileSetImages();
    const FinishedSynthesis dropped = DoTileSetWork(path, true, nullptr, [] {});
    if (r.shown) {
      EXPECT_EQ(loaded.loaded, gfx::kOk) << loaded.loadError;
      EXPECT_EQ(loaded.tiling, *r.shown);
      EXPECT_FALSE(loaded.levels.empty());
      if (r.texts.empty()) continue;  // a drop without the entry is judged as always (a photograph here)
      EXPECT_EQ(dropped.outcome, FinishedSynthesis::Outcome::kTileSet) << dropped.error;
      EXPECT_EQ(dropped.tiling, *r.shown);
    } else {
      EXPECT_EQ(loaded.loaded, gfx::kErrInvalidData);
      EXPECT_TRUE(loaded.levels.empty());
      EXPECT_EQ(loaded.loadError.substr(0, r.reason.size()), r.reason) << loaded.loadError;
      EXPECT_EQ(dropped.outcome, FinishedSynthesis::Outcome::kUnreadable);
      EXPECT_EQ(dropped.error, loaded.loadError);
    }
  }
  g_TileSetPath = savedPath;
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// tiling:NAME picks the kind made from an example (letter case ignored); an unknown name gets
// the warning an unknown mode: gets, and the edge kind. compare:KIND splits the view against a
// second set of that kind, tileset2:FILE names its file.
TEST(TileKinds, TheCommandLineNamesTheKinds) {
  const synth::Tiling savedMade = g_MadeTiling;
  const std::optional<synth::Tiling> savedCompare = g_CompareTiling;
  const std::string savedPath = g_CompareTileSetPath;
  const bool savedSplit = g_bSplitView;
  struct Row {
    std::vector<fw::AppWord> words;
    Tiling made;
    std::optional<Tiling> compare;
    std::string err;
  } rows[] = {
      {{{"tiling", "corner"}}, Tiling::Corner, std::nullopt, ""},
      {{{"tiling", "corner"}, {"tiling", "EDGE3"}}, Tiling::Edge3, std::nullopt, ""},
      {{{"tiling", "hexagon"}},
       Tiling::Edge,
       std::nullopt,
       "wangtiles: unknown kind of tile set \"hexagon\" (edge, corner or edge3); using edge\n"},
      {{{"compare", "edge3"}, {"tileset2", "other.png"}}, Tiling::Edge, Tiling::Edge3, ""},
      {{{"compare", "Corner"}, {"tiling", "corner"}}, Tiling::Corner, Tiling::Corner, ""},
  };
  for (const Row& r : rows) {
    g_MadeTiling = Tiling::Edge;
    g_CompareTiling.reset();
    g_bSplitView = false;
    testing::internal::CaptureStderr();
    TakeCommandLine(r.words, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.err);
    EXPECT_EQ(g_MadeTiling, r.made);
    EXPECT_EQ(g_CompareTiling, r.compare);
    EXPECT_EQ(g_bSplitView, r.compare.has_value());
  }
  EXPECT_EQ(g_CompareTileSetPath, "other.png");
  g_MadeTiling = savedMade;
  g_CompareTiling = savedCompare;
  g_CompareTileSetPath = savedPath;
  g_bSplitView = savedSplit;
}

// A photograph made into tiles with a second kind asked for gives both sets, each of its kind,
// from the one picture.
TEST(TileKinds, APhotographIsMadeIntoBothKindsToCompare) {
  const FinishedSynthesis made = DoTileSetWork(WANGTILES_SOURCE_DIR "/tests/fixtures/textures/stone_pebbles.png", false,
                                               nullptr, [] {}, Tiling::Edge, Tiling::Edge3);
  ASSERT_EQ(made.outcome, FinishedSynthesis::Outcome::kMade) << made.error;
  EXPECT_EQ(made.tiling, Tiling::Edge);
  ASSERT_FALSE(made.compareLevels.empty()) << made.compareError;
  EXPECT_EQ(made.compareTiling, Tiling::Edge3);
  // Levels of a 9 x 9 set of 64-texel tiles keep its sides; the edge set's are its own.
  EXPECT_EQ(made.compareLevels[0].width, 576);
  EXPECT_EQ(made.compareLevels[1].width, 288);
  EXPECT_EQ(made.levels[0].width, 256);
  EXPECT_NE(made.levels[0].texels, made.compareLevels[0].texels);
}

}  // namespace
