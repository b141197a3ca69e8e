// The Xlib error handlers, and the fault handler around window and context creation. They run
// inside Xlib or in a signal and may not call Xlib back; they only write to stderr, set flags,
// read a socket, or end the process.
#include "framework/sdl/x11_guard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace fw {
namespace {

std::atomic<unsigned long> g_watchedWindow{0};
std::atomic<bool> g_windowGone{false};
std::atomic<int> g_lastWordsFd{STDERR_FILENO};
bool g_errorTold = false;
bool g_goneTold = false;

int OnXError(Display* display, XErrorEvent* event) {
  const unsigned long watched = g_watchedWindow.load();
  const bool onWatched = watched != 0 && event->resourceid == watched;
  if (onWatched && (event->error_code == BadWindow || event->error_code == BadDrawable)) {
    g_windowGone.store(true);
    if (!g_goneTold) std::fputs("wangtiles: the window was destroyed from outside\n", stderr);
    g_goneTold = true;
    return 0;
  }
  if (!g_errorTold) {
    g_errorTold = true;
    char text[160] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "wangtiles: X error ignored: %s (request %d.%d)\n", text, event->request_code,
                 event->minor_code);
  }
  return 0;
}

[[noreturn]] void EndForLostConnection() {
  static const char kMessage[] = "wangtiles: the connection to the X server was lost\n";
  [[maybe_unused]] ssize_t written = ::write(g_lastWordsFd.load(), kMessage, sizeof kMessage - 1);
  _exit(1);
}

[[noreturn]] int OnXIOError(Display*) { EndForLostConnection(); }

// A socket connected to an X server: a local one (its path, or abstract name, in .X11-unix) or
// one on a display's TCP port.
bool IsXServerSocket(int fd) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
  if (peer.ss_family == AF_UNIX) {
    const auto* local = reinterpret_cast<const sockaddr_un*>(&peer);
    const std::size_t start = offsetof(sockaddr_un, sun_path);
    const std::size_t pathLength = std::min(length > start ? length - start : 0, sizeof local->sun_path);
    return std::string_view(local->sun_path, pathLength).find(".X11-unix/X") != std::string_view::npos;
  }
  int port = 0;
  if (peer.ss_family == AF_INET) port = ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port);
  if (peer.ss_family == AF_INET6) port = ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port);
  return port >= 6000 && port < 6100;
}

constexpr int kMaxWatchedSockets = 4;
int g_serverSockets[kMaxWatchedSockets];
std::atomic<int> g_serverSocketCount{0};
struct sigaction g_previousFaultAction {};

// At its end: the server closed it (read gives end of file) or it failed.
bool AtEnd(int fd) {
  char byte;
  const ssize_t got = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void OnSetupFault(int) {
  const int saved = errno;
  for (int i = 0; i < g_serverSocketCount.load(); ++i)
    if (AtEnd(g_serverSockets[i])) EndForLostConnection();
  // Not ours to explain: the fault happens again as it would have without this handler.
  sigaction(SIGSEGV, &g_previousFaultAction, nullptr);
  errno = saved;
}

}  // namespace

void SetX11LastWordsFd(int fd) { g_lastWordsFd.store(fd); }

void InstallX11Handlers() {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
  // A write to a connection the server has closed then fails instead of raising SIGPIPE, which
  // ended the process without a word (the server gone while a frame was sent): the connection is
  // found broken, and the handler above ends the process with exit code 1 and its line.
  signal(SIGPIPE, SIG_IGN);
}

void WatchX11Window(SDL_Window* window) {
  unsigned long id = 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) id = info.info.x11.window;
  // A window destroyed from outside stays watched: the requests on it still to fail come later.
  if (!window && g_windowGone.load()) return;
  g_watchedWindow.store(id);
  g_windowGone.store(false);

}

bool WindowDestroyedFromOutside() { return g_windowGone.load(); }

X11SetupFaultScope::X11SetupFaultScope() {
  int count = 0;
  if (DIR* open = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(open)) {
      const int fd = std::atoi(entry->d_name);
      if (fd > STDERR_FILENO && fd != dirfd(open) && count < kMaxWatchedSockets && IsXServerSocket(fd))
        g_serverSockets[count++] = fd;
    }
    closedir(open);
  }
  g_serverSocketCount.store(count);
  if (count == 0) return;
  struct sigaction action {};
  action.sa_handler = OnSetupFault;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NODEFER;
  armed_ = sigaction(SIGSEGV, &action, &g_previousFaultAction) == 0;
}

X11SetupFaultScope::~X11SetupFaultScope() {
  if (armed_) sigaction(SIGSEGV, &g_previousFaultAction, nullptr);
  g_serverSocketCount.store(0);
}

}  // namespace fw
