// Termination signals: the handler only sets flags or ends the process (both safe in a signal
// handler); the main loop polls the flag.
#include "framework/termination.h"

#include <pthread.h>
#include <signal.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <atomic>

namespace fw {
namespace {

volatile sig_atomic_t g_requested = 0;
// The exit code of a modal report in progress, or -1 when none runs.
std::atomic<int> g_modalExitCode{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void OnTerminationSignal(int signal) {
  const int modal = g_modalExitCode.load();
  if (modal >= 0) _exit(modal);
  if (g_requested) {
    // Asked twice: the program did not end in time, so the signal has its own effect.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  g_requested = 1;
}

// In a child made by fork (SDL shows its X11 message boxes from one): it ends with this process,
// so a box left open by a signal does not outlive the program (Linux's parent-death signal; a web
// page forks nothing).
pid_t g_forkingProcess = 0;
void BeforeFork() { g_forkingProcess = getpid(); }
void EndWithParent() {
#if defined(__linux__)
  prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  if (getppid() != g_forkingProcess) _exit(0);  // the parent is already gone
}

}  // namespace

void InstallTerminationHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  struct sigaction inherited {};
  if (sigaction(SIGHUP, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN)
    sigaction(SIGHUP, &action, nullptr);
  pthread_atfork(BeforeFork, nullptr, EndWithParent);
}

bool TerminationRequested() { return g_requested != 0; }

ModalScope::ModalScope(int exitCode) : previousExitCode_(g_modalExitCode.exchange(exitCode)) {
  // A request that came just before the box appeared ends the process now, not after the box.
  if (g_requested) _exit(exitCode);
}

ModalScope::~ModalScope() { g_modalExitCode.store(previousExitCode_); }

}  // namespace fw
