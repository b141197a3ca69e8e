// Reads a whole file into memory, safely for files a user may point at anything: only a regular
// file is read (never a FIFO, device or folder, so nothing blocks or streams for ever), and only
// up to a size limit. Relies on POSIX open/fstat/read; it knows nothing of what the bytes mean.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "image/status.h"

namespace gfx {

// Fills `bytes` with the file at `path`. kErrFileNotFound when nothing is there; kErrFail for a
// folder, a FIFO, a device or socket, or a read error; kErrInvalidData for a file larger than
// `maxBytes`; kErrOutOfMemory when memory runs out. On failure `bytes` is empty and `error`,
// when given, holds a one-line reason (without the path; the caller knows it).
// `checkHead`, when given, is shown the file's first bytes (kHeadBytes of them, fewer when the file
// is shorter) and the size the file says it has, before the rest is read: a reason it returns
// ends the read there with kErrInvalidData, so that a file refused from its header costs no more
// memory than its head.
inline constexpr std::size_t kHeadBytes = std::size_t(64) << 10;
using HeadCheck = std::function<std::string(const unsigned char* head, std::size_t size, std::uint64_t fileBytes)>;
Status ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>* bytes,
                       std::string* error = nullptr, const HeadCheck& checkHead = {});

// What a path of this st_mode is, when it is no regular file: "a pipe, not a regular file" and
// the like, as the reasons above give it.
const char* NonRegularFileKind(unsigned mode);

// Which file a path names and the state of its contents: any write to it, or another file put in
// its place, gives another identity (the change time moves with every write, to the nanosecond).
struct FileIdentity {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0, changedSeconds = 0, changedNanoseconds = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The identity of the regular file at `path`; nothing when there is none. Taken before a file is
// read, it tells later whether what was read is still what the path holds.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

}  // namespace gfx
