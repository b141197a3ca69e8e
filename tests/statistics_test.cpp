// Tests of the overlay's statistics strings: the fixed part of the frame line, the rate put
// into it, the frame-rate counter over a made-up clock, and the device line.
// Relies on GoogleTest only; no device or clock is involved.
#include "framework/statistics.h"

#include <gtest/gtest.h>
#include <string>
#include "framework/device_settings.h"

namespace {

using gfx::Format;

TEST(FrameStats, FixedPartNamesSizeFormatsDepthAndMultisampling) {
  struct Row {
    int width, height;
    Format backBuffer, adapter;
    bool autoDepth;
    Format depth;
    int multisample;
    const char* expected;
  };
  const Row rows[] = {
      {640, 480, Format::X8R8G8B8, Format::X8R8G8B8, true, Format::D24S8, 0,
       "%.02f fps (640x480), X8R8G8B8 (D24S8)"},
      {800, 600, Format::A8R8G8B8, Format::X8R8G8B8, false, Format::D24S8, 0,
       "%.02f fps (800x600), backbuf A8R8G8B8, adapter X8R8G8B8"},
      {1024, 768, Format::R5G6B5, Format::R5G6B5, true, Format::D16, 4,
       "%.02f fps (1024x768), R5G6B5 (D16) (4x Multisample)"},
      {200, 200, Format::X8R8G8B8, Format::X8R8G8B8, true, Format::D24X8, -1,
       "%.02f fps (200x200), X8R8G8B8 (D24X8) (Nonmaskable Multisample)"},
      {1, 1, Format::Unknown, Format::X8R8G8B8, true, Format::Unknown, 0,
       "%.02f fps (1x1), backbuf Unknown format, adapter X8R8G8B8 (Unknown format)"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(fw::FrameStatsFixedPart(row.width, row.height, row.backBuffer, row.adapter,
                                      row.autoDepth, row.depth, row.multisample),
              row.expected);
  }
}

TEST(FrameStats, LinePutsTheRateInPlaceAndInterpretsNothingElse) {
  struct Row {
    std::string fixedPart;
    float fps;
    std::string expected;
  };
  const Row rows[] = {
      {"%.02f fps (640x480), X8R8G8B8 (D24S8)", 59.994f, "59.99 fps (640x480), X8R8G8B8 (D24S8)"},
      {"%.02f fps (640x480), X8R8G8B8", 0.0001f, "0.00 fps (640x480), X8R8G8B8"},
      {"%.02f fps (640x480), X8R8G8B8", 1234.5f, "1234.50 fps (640x480), X8R8G8B8"},
      // Other percent signs are text, not directives; only the first placeholder is filled.
      {"%.02f fps %s %n %d %.02f", 1.0f, "1.00 fps %s %n %d %.02f"},
      {"no rate here", 3.0f, "no rate here"},
      {"%.02f" + std::string(300, 'x'), 2.0f, "2.00" + std::string(251, 'x')},
  };
  for (const Row& row : rows) {
    char line[fw::kMaxFrameStatsLength + 1];
    const std::size_t length = fw::FormatFrameStatsLine(row.fixedPart, row.fps, line, sizeof line);
    EXPECT_EQ(std::string(line, length), row.expected) << row.fixedPart;
  }
}

TEST(FrameStats, CounterRecomputesOnlyAfterMoreThanASecond) {
  fw::FrameRateCounter counter;
  EXPECT_EQ(counter.Line(), "");
  counter.SetFixedPart("%.02f fps (640x480), X8R8G8B8");
  EXPECT_EQ(counter.Line(), "0.00 fps (640x480), X8R8G8B8");

  // The last computation starts at time 0, so the first frame on a clock at 1000 s computes
  // one frame over 1000 seconds.
  EXPECT_TRUE(counter.Update(1000.0));
  EXPECT_FLOAT_EQ(counter.Fps(), 0.001f);
  EXPECT_EQ(counter.Line(), "0.00 fps (640x480), X8R8G8B8");

  // Frames every 1/8 s: exactly one second later is not yet "more than one second".
  for (int k = 1; k <= 8; ++k) EXPECT_FALSE(counter.Update(1000.0 + k * 0.125)) << k;
  EXPECT_FLOAT_EQ(counter.Fps(), 0.001f);
  // The ninth frame, 1.125 s after the last computation, counts all nine frames.
  EXPECT_TRUE(counter.Update(1000.0 + 9 * 0.125));
  EXPECT_FLOAT_EQ(counter.Fps(), 8.0f);
  EXPECT_EQ(counter.Line(), "8.00 fps (640x480), X8R8G8B8");
  EXPECT_STREQ(counter.Line().data(), "8.00 fps (640x480), X8R8G8B8");  // drawn as a C string

  // A new fixed part (device reset) keeps the current rate.
  counter.SetFixedPart("%.02f fps (800x600), X8R8G8B8");
  EXPECT_EQ(counter.Line(), "8.00 fps (800x600), X8R8G8B8");

  // A clock that starts below one second computes nothing until it passes it.
  fw::FrameRateCounter early;
  EXPECT_FALSE(early.Update(0.5));
  EXPECT_FALSE(early.Update(1.0));
  EXPECT_TRUE(early.Update(1.25));
  EXPECT_FLOAT_EQ(early.Fps(), 3.0f / 1.25f);
}

TEST(DeviceStats, NamesTypeVertexProcessingAndHardwareAdapter) {
  struct Row {
    gfx::DeviceType type;
    std::uint32_t flags;
    const char* expected;
  };
  constexpr std::uint32_t kPure = fw::kCreateHardwareVertexProcessing | fw::kCreatePureDevice;
  const Row rows[] = {
      {gfx::DeviceType::Hardware, kPure, "HAL (pure hw vp): llvmpipe"},
      {gfx::DeviceType::Hardware, fw::kCreateHardwareVertexProcessing, "HAL (hw vp): llvmpipe"},
      {gfx::DeviceType::Hardware, fw::kCreateMixedVertexProcessing, "HAL (mixed vp): llvmpipe"},
      {gfx::DeviceType::Hardware, fw::kCreateSoftwareVertexProcessing, "HAL (sw vp): llvmpipe"},
      {gfx::DeviceType::Reference, kPure, "REF (simulated pure hw vp)"},
      {gfx::DeviceType::Reference, fw::kCreateHardwareVertexProcessing, "REF (simulated hw vp)"},
      {gfx::DeviceType::Reference, fw::kCreateMixedVertexProcessing, "REF (simulated mixed vp)"},
      {gfx::DeviceType::Reference, fw::kCreateSoftwareVertexProcessing, "REF (sw vp)"},
      // The pure flag means nothing without hardware processing.
      {gfx::DeviceType::Reference, fw::kCreateSoftwareVertexProcessing | fw::kCreatePureDevice,
       "REF (sw vp)"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(fw::DeviceStatsString(row.type, row.flags, "llvmpipe"), row.expected);
  }
}

TEST(DeviceStats, CutsALongDescriptionWithoutSplittingACharacter) {
  const std::uint32_t hw = fw::kCreateHardwareVertexProcessing;
  const std::string prefix = "HAL (hw vp): ";  // 13 bytes
  const std::string ascii = fw::DeviceStatsString(gfx::DeviceType::Hardware, hw,
                                                  std::string(400, 'a'));
  EXPECT_EQ(ascii, prefix + std::string(254 - prefix.size(), 'a'));

  // A two-byte character straddling byte 254 is dropped whole.
  const std::string description = std::string(240, 'a') + "\xC3\xA9" + "tail";
  EXPECT_EQ(fw::DeviceStatsString(gfx::DeviceType::Hardware, hw, description),
            prefix + std::string(240, 'a'));
}

}  // namespace
