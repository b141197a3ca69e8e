// The process's standard streams, made safe before anything else opens a file: a program started
// with fd 0, 1 or 2 closed ("2>&-") would otherwise hand that number to the next file or to the
// X connection, and its messages would be written into them. Relies on POSIX open and fcntl.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace gfx {

// Opens each closed one of fd 0, 1 and 2 on /dev/null (0 for reading, 1 and 2 for writing).
// Call first thing in main, before any other open.
inline void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, which is this one: every lower one is open by now.
    if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) < 0) return;  // no /dev/null
  }
}

// Flushes stdout. Empty when everything written to it reached its file; else why not (a full
// disk, /dev/full, a closed terminal), so that a program can report the failure instead of
// ending as though its output had been written.
inline std::string FlushStandardOutput() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout)) return {};
  return errno != 0 ? std::strerror(errno) : "write error";
}

}  // namespace gfx
