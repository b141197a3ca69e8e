// Whole-file writes through a temporary beside the target: mkostemp (O_CREAT | O_EXCL, so a
// link planted at the name is never followed), checked writes, fsync, checked close, rename.
// The size limit of the process (RLIMIT_FSIZE) is checked first, so that a write beyond it fails
// with its reason instead of raising SIGXFSZ.
#include "image/file_write.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "image/file_read.h"

namespace gfx {
namespace {

std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// The permissions of a new file: 0666 less the process's umask (read from /proc, since
// umask() can only be read by changing it).
mode_t NewFileMode() {
  mode_t mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = mode_t(value);
        break;
      }
    }
    std::fclose(status);
  }
  return 0666 & ~mask;
}

Status Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return kErrFail;
}

}  // namespace

std::string ReplaceableFileProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return NonRegularFileKind(st.st_mode);
  } else if (errno != ENOENT && errno != ENOTDIR) {
    return std::string("cannot write: ") + std::strerror(errno);
  }
  const std::string folder = FolderOf(path);
  if (::stat(folder.c_str(), &st) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? "its folder does not exist"
                                               : std::string("cannot write: ") + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "its folder is not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::string("cannot write: ") + std::strerror(errno);
  return "";
}

Status WriteFileReplacing(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error) {
  if (std::string problem = ReplaceableFileProblem(path); !problem.empty()) return Fail(error, problem);
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes.size() > limit.rlim_cur)
    return Fail(error, std::string("cannot write: ") + std::strerror(EFBIG));

  struct stat old {};
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  const std::string name = std::filesystem::path(path).filename().string();
  std::string temp = FolderOf(path) + "/." + name + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, std::string("cannot create a file beside it: ") + std::strerror(errno));

  auto abandon = [&](const char* what, int e) {
    ::unlink(temp.c_str());
    return Fail(error, std::string(what) + std::strerror(e));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return abandon("cannot write: ", e);
    }
    done += std::size_t(n);
  }
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
    const int e = errno;
    ::close(fd);
    return abandon("cannot write: ", e);
  }
  if (::close(fd) != 0) return abandon("cannot write: ", errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot replace it: ", errno);
  // The new name on disk too; a folder that cannot be synced (some file systems) is no failure.
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return kOk;
}

}  // namespace gfx
