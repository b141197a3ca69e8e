// Reads a whole file into memory, safely for files a user may point at anything: only a regular
// file is read (never a FIFO, device or folder, so nothing blocks or streams for ever), and only
// up to a size limit. Relies on POSIX open/fstat/read; it knows nothing of what the bytes mean.
#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include "image/status.h"

namespace gfx {

// Fills `bytes` with the file at `path`. kErrFileNotFound when nothing is there; kErrFail for a
// folder, a FIFO, a device or socket, or a read error; kErrInvalidData for a file larger than
// `maxBytes`; kErrOutOfMemory when memory runs out. On failure `bytes` is empty and `error`,
// when given, holds a one-line reason (without the path; the caller knows it).
Status ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>* bytes,
                       std::string* error = nullptr);

// What a path of this st_mode is, when it is no regular file: "a pipe, not a regular file" and
// the like, as the reasons above give it.
const char* NonRegularFileKind(unsigned mode);

}  // namespace gfx
