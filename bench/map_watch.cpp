// Starts a program and reports how long it took until its top-level windows were mapped.
//
//   mabeluta_map_watch [--timeout SECONDS] [--until TITLE-PART] PROGRAM [ARGS...]
//
// Prints, one line each, flushed at once:
//   pid <pid of PROGRAM>
//   mapped <ms from just before the fork> <window id, decimal> <window title>
// with a "mapped" line for the first top-level window, or with --until for every one up to the
// first whose title holds TITLE-PART. Then it stays until PROGRAM ends (so that a wrapper such
// as dbus-run-session keeps its bus up) and exits with PROGRAM's status. With no such window by
// the timeout it prints "timeout", stops the program and exits with 3.
//
// The map is seen as an X event, not by polling: SubstructureNotify on the root window reports
// every child of the root that gets mapped, and with no window manager running those children
// are exactly the top-level windows.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

pid_t child_pid = 0;

// Passes a stop request on to the program and everything it started in its process group.
void ForwardSignal(int signal_number) {
  if (child_pid > 0) kill(-child_pid, signal_number);
}

std::string WindowTitle(Display* display, Window window) {
  Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8, &type, &format, &count,
                         &remaining, &data) == Success &&
      data != nullptr && type == utf8) {
    title.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

// The pid a window says it belongs to, or 0 when it does not say.
long WindowPid(Display* display, Window window) {
  Atom net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &remaining, &data) == Success &&
      data != nullptr && format == 32 && count == 1) {
    pid = *reinterpret_cast<long*>(data);
  }
  if (data != nullptr) XFree(data);
  return pid;
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  double timeout_seconds = 30;
  const char* until = nullptr;
  int first = 1;
  while (first + 1 < argc && argv[first][0] == '-') {
    if (std::strcmp(argv[first], "--timeout") == 0)
      timeout_seconds = std::atof(argv[first + 1]);
    else if (std::strcmp(argv[first], "--until") == 0)
      until = argv[first + 1];
    else
      break;
    first += 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--timeout SECONDS] [--until TITLE-PART] PROGRAM [ARGS...]\n",
                 argv[0]);
    return 2;
  }

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "map_watch: cannot open display\n");
    return 2;
  }
  const int x_fd = ConnectionNumber(display);
  fcntl(x_fd, F_SETFD, FD_CLOEXEC);
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  // The selection must be in place at the server before the program can map anything.
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  child_pid = fork();
  if (child_pid < 0) {
    std::perror("map_watch: fork");
    return 2;
  }
  if (child_pid == 0) {
    setpgid(0, 0);
    execvp(argv[first], argv + first);
    std::perror("map_watch: exec");
    _exit(127);
  }
  setpgid(child_pid, child_pid);
  struct sigaction action {};
  action.sa_handler = ForwardSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::printf("pid %ld\n", static_cast<long>(child_pid));
  std::fflush(stdout);

  const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(timeout_seconds));
  bool mapped = false;
  int status = 0;
  while (!mapped) {
    while (!mapped && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify) continue;
      const Clock::time_point seen = Clock::now();
      const XMapEvent& map = event.xmap;
      // Menus and tooltips map themselves past the window manager; they are not the window.
      if (map.event != root || map.override_redirect) continue;
      const long owner = WindowPid(display, map.window);
      if (owner != 0 && owner != child_pid) continue;
      const double ms = std::chrono::duration<double, std::milli>(seen - start).count();
      const std::string title = WindowTitle(display, map.window);
      std::printf("mapped %.1f %lu %s\n", ms, map.window, title.c_str());
      std::fflush(stdout);
      mapped = until == nullptr || title.find(until) != std::string::npos;
    }
    if (mapped) break;
    if (waitpid(child_pid, &status, WNOHANG) == child_pid) {
      std::printf("exited %d\n", ExitCode(status));
      return 4;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      std::printf("timeout\n");
      std::fflush(stdout);
      kill(-child_pid, SIGKILL);
      waitpid(child_pid, &status, 0);
      return 3;
    }
    pollfd x_poll{x_fd, POLLIN, 0};
    poll(&x_poll, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
  }
  XCloseDisplay(display);

  while (waitpid(child_pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Helpers the program left behind in its group would outlive the measurement.
  kill(-child_pid, SIGTERM);
  return ExitCode(status);
}
