// Writes a whole file so that a failure loses nothing: the bytes go to a new temporary file
// beside the target (created exclusively, never through a planted link), every write, the flush
// to disk and the close are checked, and only then does the temporary replace the target. A
// target that exists and is not a regular file (a FIFO, a device, a folder) is refused.
#pragma once
#include <string>
#include <vector>
#include "image/status.h"

namespace gfx {

// Empty when `path` can be written by WriteFileReplacing: its folder exists, and the path is
// either free or a regular file; otherwise a one-line reason (without the path). Nothing is made.
std::string ReplaceableFileProblem(const std::string& path);

// Writes `bytes` as the file at `path`, replacing it when it exists (a new file gets the usual
// permissions, a replaced one keeps its own). kErrFail with a one-line reason (without the path)
// when it cannot be written; then the temporary is gone and an old file at `path` is unchanged.
Status WriteFileReplacing(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error = nullptr);

}  // namespace gfx
