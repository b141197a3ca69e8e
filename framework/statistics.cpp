// Builds the statistics strings of the overlay and counts the frame rate.
// Relies on gfx::FormatName for the format names and the behaviour-flag values of
// device_settings.h. Does not draw anything and reads no clock of its own.
#include "framework/statistics.h"

#include <algorithm>
#include <cstdio>
#include "framework/device_settings.h"

namespace fw {
namespace {

// Builds the overlay's two texts and works out the frame rate from times the caller passes in.
// FrameStatsFixedPart joins the size, format, depth and multisample pieces behind a placeholder
// for the rate. Once SetFixedPart has stored such a text, FormatLine has FormatFrameStatsLine put
// the latest rate in its place, both then and whenever Update ends a measuring span.
// DeviceStatsString is independent of this and names the device and its vertex processing.
constexpr std::string_view kRatePlaceholder = "%.02f";

// Cuts `text` to at most `maxLength` bytes, backing up so no UTF-8 sequence is split.
void Cut(std::string& text, std::size_t maxLength) {
  if (text.size() <= maxLength) return;
  // text[length] is the first byte to be dropped; if it continues a character, the cut moves back
  // to that character's start. Cutting the three bytes of "aé" to 2 therefore leaves "a".
  std::size_t length = maxLength;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  text.resize(length);
}

std::string FormatsPiece(gfx::Format backBuffer, gfx::Format adapter) {
  std::string piece;
  if (backBuffer == adapter) {
    piece = gfx::FormatName(backBuffer);
  } else {
    piece = "backbuf ";
    piece += gfx::FormatName(backBuffer);
    piece += ", adapter ";
    piece += gfx::FormatName(adapter);
  }
  Cut(piece, kMaxStatsPieceLength);
  return piece;
}

std::string DepthPiece(bool autoDepth, gfx::Format depth) {
  if (!autoDepth) return {};
  std::string piece = " (";
  piece += gfx::FormatName(depth);
  piece += ")";
  Cut(piece, kMaxStatsPieceLength);
  return piece;
}

// The two special values are tested first, as the general case would print them as counts; 4 gives
// " (4x Multisample)".
std::string MultisamplePiece(int multisampleCount) {
  if (multisampleCount == kNoMultisample) return {};
  if (multisampleCount == kNonmaskableMultisample) return " (Nonmaskable Multisample)";
  std::string piece = " (" + std::to_string(multisampleCount) + "x Multisample)";
  Cut(piece, kMaxStatsPieceLength);
  return piece;
}

const char* DeviceTypeName(gfx::DeviceType type) {
  switch (type) {
    case gfx::DeviceType::Hardware: return "HAL";
    case gfx::DeviceType::Reference: return "REF";
  }
  return "";
}

// Pure hardware is tested before plain hardware, whose flag it also has. Software processing reads
// the same on every device type, so it has no simulated form.
const char* VertexProcessingName(bool hardwareDevice, std::uint32_t flags) {
  if ((flags & kCreateHardwareVertexProcessing) && (flags & kCreatePureDevice)) {
    return hardwareDevice ? " (pure hw vp)" : " (simulated pure hw vp)";
  }
  if (flags & kCreateHardwareVertexProcessing) {
    return hardwareDevice ? " (hw vp)" : " (simulated hw vp)";
  }
  if (flags & kCreateMixedVertexProcessing) {
    return hardwareDevice ? " (mixed vp)" : " (simulated mixed vp)";
  }
  if (flags & kCreateSoftwareVertexProcessing) return " (sw vp)";
  return "";
}

}  // namespace

std::string FrameStatsFixedPart(int width, int height, gfx::Format backBuffer,
                                gfx::Format adapter, bool autoDepth, gfx::Format depth,
                                int multisampleCount) {
  // With the placeholder in front, the final cut takes text from the other end.
  std::string text(kRatePlaceholder);
  text += " fps (" + std::to_string(width) + "x" + std::to_string(height) + "), ";
  text += FormatsPiece(backBuffer, adapter);
  text += DepthPiece(autoDepth, depth);
  text += MultisamplePiece(multisampleCount);
  Cut(text, kMaxFrameStatsLength);
  return text;
}

std::size_t FormatFrameStatsLine(std::string_view fixedPart, float fps, char* out,
                                 std::size_t capacity) {
  if (capacity == 0) return 0;
  // Leaves one byte for the terminator. append never lets length pass limit, so limit - length
  // cannot wrap below zero, and a piece that does not fit is shortened.
  const std::size_t limit = std::min(capacity - 1, kMaxFrameStatsLength);
  std::size_t length = 0;
  auto append = [&](std::string_view piece) {
    const std::size_t n = std::min(piece.size(), limit - length);
    piece.copy(out + length, n);
    length += n;
  };
  // Searched for as plain text and not used as a printf format, so other percent signs are copied
  // as they stand. Without a placeholder the text goes out unchanged.
  const std::size_t at = fixedPart.find(kRatePlaceholder);
  if (at == std::string_view::npos) {
    append(fixedPart);
  } else {
    char rate[64];
    const int written = std::snprintf(rate, sizeof rate, "%.2f", static_cast<double>(fps));
    append(fixedPart.substr(0, at));
    // snprintf returns the length it wanted to write, or a negative number on failure, so the
    // value is limited to what the buffer really holds.
    append(std::string_view(rate, written > 0 ? std::min<std::size_t>(written, sizeof rate - 1) : 0));
    append(fixedPart.substr(at + kRatePlaceholder.size()));
  }
  out[length] = '\0';
  return length;
}

// Counts one frame per call and divides by the time that really passed: 61 frames in 1.02 seconds
// give 59.80. Exactly one second does not yet end the span.
bool FrameRateCounter::Update(double absoluteSeconds) {
  ++framesSinceComputation_;
  const double elapsed = absoluteSeconds - lastComputation_;
  // The negated test also returns for a NaN time, which would otherwise end up in fps_ and
  // lastComputation_.
  if (!(elapsed > 1.0)) return false;
  fps_ = static_cast<float>(static_cast<double>(framesSinceComputation_) / elapsed);
  lastComputation_ = absoluteSeconds;
  framesSinceComputation_ = 0;
  FormatLine();
  return true;
}

void FrameRateCounter::Restart(double absoluteSeconds) {
  lastComputation_ = absoluteSeconds;
  framesSinceComputation_ = 0;
  fps_ = 0.0f;
  FormatLine();
}

// Formats at once with the last rate, so a new text need not wait for the span to end.
void FrameRateCounter::SetFixedPart(std::string_view fixedPart) {
  fixedPart_.assign(fixedPart);
  FormatLine();
}

void FrameRateCounter::FormatLine() {
  // With no fixed part the formatter is not called, and the line below ends the empty text.
  lineLength_ = fixedPart_.empty() ? 0 : FormatFrameStatsLine(fixedPart_, fps_, line_, sizeof line_);
  line_[lineLength_] = '\0';
}

std::string DeviceStatsString(gfx::DeviceType deviceType, std::uint32_t behaviorFlags,
                              const std::string& adapterDescription) {
  const bool hardware = deviceType == gfx::DeviceType::Hardware;
  std::string text = DeviceTypeName(deviceType);
  text += VertexProcessingName(hardware, behaviorFlags);
  // Gives "HAL (hw vp): " and the adapter's description, but plain "REF (simulated hw vp)" for the
  // reference device.
  if (hardware) {
    text += ": ";
    text += adapterDescription;
  }
  Cut(text, kMaxDeviceStatsLength);
  return text;
}

}  // namespace fw
