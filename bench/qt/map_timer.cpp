// Starts a program and reports how long it takes until its first top-level window is mapped,
// and the process's peak resident memory a second later. Meant for a display without a window
// manager, where top-level windows are direct children of the root window.
// Usage: map_timer PROGRAM [ARGS...]; prints "map_ms=<ms> peak_kb=<kB>".
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(20);
constexpr auto kSettle = std::chrono::seconds(1);
constexpr auto kStopTimeout = std::chrono::seconds(5);

bool Exited(pid_t child) {
  int status = 0;
  const pid_t reaped = waitpid(child, &status, WNOHANG);
  return reaped == child || (reaped < 0 && errno == ECHILD);
}

// Ends the program: SIGTERM, and SIGKILL where it has not ended a few seconds later, so that a
// program that ignores the first never holds the measurement up.
void Stop(pid_t child) {
  kill(child, SIGTERM);
  const Clock::time_point deadline = Clock::now() + kStopTimeout;
  while (!Exited(child)) {
    if (Clock::now() >= deadline) {
      std::fprintf(stderr, "map_timer: the program did not end within %lld s of SIGTERM; killed\n",
                   static_cast<long long>(kStopTimeout.count()));
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// VmHWM in kB, or -1 when the process has no memory left to report.
long PeakKb(pid_t child) {
  std::ifstream status("/proc/" + std::to_string(child) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Waits for a non-override-redirect window to be mapped on the root; false on timeout or when
// the child exits first.
bool WaitForMap(Display* display, Window root, pid_t child, Clock::time_point deadline) {
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) return true;
    }
    if (Exited(child)) {
      std::fprintf(stderr, "map_timer: the program exited before mapping a window\n");
      return false;
    }
    poll(&connection, 1, 50);
  }
  std::fprintf(stderr, "map_timer: no window was mapped within %lld s\n",
               static_cast<long long>(kTimeout.count()));
  Stop(child);
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: map_timer PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "map_timer: cannot open the display\n");
    return 2;
  }
  // The program must not inherit this connection.
  fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("map_timer: fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::perror("map_timer: exec");
    _exit(127);
  }

  if (!WaitForMap(display, root, child, start + kTimeout)) return 1;
  const std::chrono::duration<double, std::milli> mapped = Clock::now() - start;

  std::this_thread::sleep_for(kSettle);
  const long peak = PeakKb(child);
  Stop(child);
  XCloseDisplay(display);
  if (peak < 0) {
    std::fprintf(stderr, "map_timer: the program exited before its memory was read\n");
    return 1;
  }
  std::printf("map_ms=%.1f peak_kb=%ld\n", mapped.count(), peak);
  return 0;
}
