// SIGTERM, SIGINT and SIGHUP as a request to end: the main loop sees the request and closes the
// window, so the program ends as if its close box was pressed, releasing everything. While a modal
// message box runs its own loop the request cannot reach the main loop: the process then ends
// at once with the exit code the box's report sets (a box shown from a child process ends with
// it). A second signal ends the process as the signal itself would. Relies on POSIX sigaction
// and Linux's parent-death signal; knows nothing of windows or devices.
#pragma once

namespace fw {

// Installs the handlers for SIGTERM, SIGINT and SIGHUP (once per process; later calls do nothing).
// A SIGHUP ignored when the program started (nohup) stays ignored.
void InstallTerminationHandlers();

// True once one of them arrived.
bool TerminationRequested();

// While one of these lives, a termination signal ends the process at once with `exitCode`.
class ModalScope {
 public:
  explicit ModalScope(int exitCode);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  int previousExitCode_;
};

}  // namespace fw
