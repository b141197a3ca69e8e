// Whole-file reads with a size limit. The file is opened without blocking (a FIFO opens at once
// and is then refused) and checked on the open descriptor, so a path that changes between the
// check and the read cannot slip a device in.
#include "image/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace gfx {
namespace {

Status Fail(Status status, std::string* error, std::string reason, std::vector<unsigned char>* bytes) {
  bytes->clear();
  bytes->shrink_to_fit();
  if (error) *error = std::move(reason);
  return status;
}

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

const char* KindOf(mode_t mode) { return NonRegularFileKind(mode); }

}  // namespace

const char* NonRegularFileKind(unsigned mode) {
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISFIFO(mode)) return "a pipe, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  return "not a regular file";
}

Status ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>* bytes,
                       std::string* error, const HeadCheck& checkHead) {
  bytes->clear();
  // A look before opening: opening some devices does something by itself.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) return Fail(kErrFileNotFound, error, "no such file", bytes);
    return Fail(kErrFail, error, std::string("cannot open: ") + std::strerror(e), bytes);
  }
  if (!S_ISREG(st.st_mode)) return Fail(kErrFail, error, KindOf(st.st_mode), bytes);

  Descriptor file;
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file.fd < 0) {
    const int e = errno;
    return Fail(e == ENOENT ? kErrFileNotFound : kErrFail, error, std::string("cannot open: ") + std::strerror(e),
                bytes);
  }
  if (::fstat(file.fd, &st) != 0) return Fail(kErrFail, error, std::string("cannot read: ") + std::strerror(errno), bytes);
  if (!S_ISREG(st.st_mode)) return Fail(kErrFail, error, KindOf(st.st_mode), bytes);
  const std::string tooLarge = "file larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MiB";
  if (std::uintmax_t(st.st_size) > maxBytes) return Fail(kErrInvalidData, error, tooLarge, bytes);

  try {
    // The reported size is a hint only (files in /proc report 0, a file may grow): read until the
    // end, and at most one byte past the limit to tell a file that is too large.
    const std::size_t expected = std::size_t(st.st_size) > 0 ? std::size_t(st.st_size) + 1 : 4096;
    bool headChecked = !checkHead;
    // The head alone first, when it is to be checked.
    bytes->resize(headChecked ? expected : std::min(expected, kHeadBytes));
    auto headProblem = [&](std::size_t filled) {
      headChecked = true;
      return checkHead(bytes->data(), filled, std::uint64_t(st.st_size));
    };
    std::size_t filled = 0;
    while (true) {
      if (filled == bytes->size()) {
        if (!headChecked) {
          if (std::string problem = headProblem(filled); !problem.empty())
            return Fail(kErrInvalidData, error, problem, bytes);
          if (bytes->size() < expected) {
            bytes->resize(expected);
            continue;
          }
        }
        if (filled > maxBytes) return Fail(kErrInvalidData, error, tooLarge, bytes);
        bytes->resize(std::min(maxBytes + 1, filled * 2));
      }
      const ssize_t got = ::read(file.fd, bytes->data() + filled, bytes->size() - filled);
      if (got < 0) {
        if (errno == EINTR) continue;
        return Fail(kErrFail, error, std::string("cannot read: ") + std::strerror(errno), bytes);
      }
      if (got == 0) break;
      filled += std::size_t(got);
    }
    if (filled > maxBytes) return Fail(kErrInvalidData, error, tooLarge, bytes);
    bytes->resize(filled);
    if (!headChecked) {  // a file shorter than its head
      if (std::string problem = headProblem(filled); !problem.empty()) return Fail(kErrInvalidData, error, problem, bytes);
    }
  } catch (const std::bad_alloc&) {
    return Fail(kErrOutOfMemory, error, "out of memory", bytes);
  }
  return kOk;
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{.device = std::uint64_t(info.st_dev),
                      .inode = std::uint64_t(info.st_ino),
                      .size = std::uint64_t(info.st_size),
                      .modifiedSeconds = std::int64_t(info.st_mtim.tv_sec),
                      .modifiedNanoseconds = std::int64_t(info.st_mtim.tv_nsec),
                      .changedSeconds = std::int64_t(info.st_ctim.tv_sec),
                      .changedNanoseconds = std::int64_t(info.st_ctim.tv_nsec)};
}

}  // namespace gfx
