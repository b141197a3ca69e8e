// Status codes: a signed 32-bit value, negative for failure, 0 for success.
// Every layer returns these up the call chain; nothing is thrown across a callback.
#pragma once
#include <cstdint>

namespace gfx {

using Status = std::int32_t;

constexpr Status StatusFromBits(std::uint32_t bits) { return static_cast<Status>(bits); }

inline constexpr Status kOk = 0;

// Generic failures.
inline constexpr Status kErrFail = StatusFromBits(0x80004005);
inline constexpr Status kErrInvalidArg = StatusFromBits(0x80070057);
inline constexpr Status kErrOutOfMemory = StatusFromBits(0x8007000E);
inline constexpr Status kErrFileNotFound = StatusFromBits(0x80070002);
inline constexpr Status kErrInvalidCall = StatusFromBits(0x8876086C);
inline constexpr Status kErrInvalidData = StatusFromBits(0x88760B59);  // a file the loader cannot read

// The framework's own statuses (each has an exit code and a message, see framework/error_report.h).
inline constexpr Status kErrNoVideo = StatusFromBits(0x80040901);
inline constexpr Status kErrNoCompatibleDevice = StatusFromBits(0x80040902);
inline constexpr Status kErrMediaNotFound = StatusFromBits(0x80040903);
inline constexpr Status kErrNonZeroRefCount = StatusFromBits(0x80040904);
inline constexpr Status kErrCreatingDevice = StatusFromBits(0x80040905);
inline constexpr Status kErrResettingDevice = StatusFromBits(0x80040906);
inline constexpr Status kErrCreatingDeviceObjects = StatusFromBits(0x80040907);
inline constexpr Status kErrResettingDeviceObjects = StatusFromBits(0x80040908);
// No library version is checked at start, so nothing here returns it; it keeps its exit code
// and message for a callback that does.
inline constexpr Status kErrIncorrectVersion = StatusFromBits(0x80040909);
inline constexpr Status kWarnSwitchedToRef = StatusFromBits(0x80041001);

constexpr bool Failed(Status s) { return s < 0; }
constexpr bool Succeeded(Status s) { return s >= 0; }

}  // namespace gfx
