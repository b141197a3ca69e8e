// The frame and device statistics strings of the overlay: the fixed part of the frame line
// (size and formats), the frame-rate counter that completes it, and the device line.
// Pure string work over numbers the framework hands in; does not read a device or a clock itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include "gfx/device_caps.h"

namespace fw {

inline constexpr std::size_t kMaxStatsPieceLength = 99;        // formats, depth, multisample
inline constexpr std::size_t kMaxFrameStatsLength = 255;       // fixed part, and the whole line
inline constexpr std::size_t kMaxDeviceStatsLength = 254;

// Multisample counts with a meaning of their own.
inline constexpr int kNoMultisample = 0;
inline constexpr int kNonmaskableMultisample = -1;

// The fixed part of the frame statistics, rebuilt at every device creation and reset, e.g.
// "%.02f fps (640x480), X8R8G8B8 (D24S8)". It still holds the "%.02f" where the rate goes.
std::string FrameStatsFixedPart(int width, int height, gfx::Format backBuffer,
                                gfx::Format adapter, bool autoDepth, gfx::Format depth,
                                int multisampleCount);

// The fixed part with its first "%.02f" replaced by the rate, two decimals, cut to 255
// characters, written into `out` (capacity `capacity`, terminated); returns the length written.
// Nothing else of the fixed part is interpreted (it is not used as a printf format).
std::size_t FormatFrameStatsLine(std::string_view fixedPart, float fps, char* out,
                                 std::size_t capacity);

// Counts frames on the framework's absolute clock and keeps the finished frame statistics line.
// The rate is recomputed at a frame when more than one second has passed since the last
// computation (which starts at time 0), as the frames since then, this one included, divided
// by the seconds elapsed. Update() allocates nothing.
class FrameRateCounter {
 public:
  // Call once per frame with the absolute time in seconds. Returns true when the rate (and
  // with it Line()) was recomputed at this frame.
  bool Update(double absoluteSeconds);
  float Fps() const { return fps_; }
  // Counts again from `absoluteSeconds` on, as from the start: no rate until a second has passed.
  void Restart(double absoluteSeconds);

  // Sets the fixed part (from FrameStatsFixedPart) and reformats the line with the current rate.
  void SetFixedPart(std::string_view fixedPart);
  // The finished line, at most 255 characters; empty until SetFixedPart(). Its data() is
  // NUL-terminated. Stays valid until the next Update() or SetFixedPart().
  std::string_view Line() const { return std::string_view(line_, lineLength_); }

 private:
  void FormatLine();

  double lastComputation_ = 0.0;
  std::int64_t framesSinceComputation_ = 0;
  float fps_ = 0.0f;
  std::string fixedPart_;
  char line_[kMaxFrameStatsLength + 1] = {};
  std::size_t lineLength_ = 0;
};

// The device statistics line: "HAL", "REF" or "SW", the vertex processing read from the
// behaviour flags (the kCreate* values of device_settings.h), and for a hardware device
// ": " and the adapter description; cut to 254 characters without splitting a UTF-8 sequence.
std::string DeviceStatsString(gfx::DeviceType deviceType, std::uint32_t behaviorFlags,
                              const std::string& adapterDescription);

}  // namespace fw
