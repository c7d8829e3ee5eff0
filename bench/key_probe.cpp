// Sends keys through the XTEST extension, as if typed, and times what they do on screen.
//
//   mabeluta_key_probe send KEY...
//     presses and releases each key (an X keysym name: 1, 2, Return, space; a chord joined by
//     '+': Control_L+n) to the window that
//     has the focus and prints "press <KEY> <steady-clock ns>" just before each press, on the
//     same clock as the game's tick trace.
//   mabeluta_key_probe latency WINDOW X Y WIDTH HEIGHT PRESSES KEY...
//     PRESSES times, cycling through the KEYs: takes the area (X, Y, WIDTH x HEIGHT of WINDOW),
//     presses and releases the key, then reads the area again and again until it differs.
//     A WIDTH or HEIGHT of 0 takes the window to its right or bottom edge.
//     Prints "latency <KEY> <ms>" (or "missed <KEY>" after a second with no change) per press,
//     then "median <ms> presses <n> missed <m>".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Area {
  Window window = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
};

// The key codes of a key or of a chord written with '+', such as Control_L+n; empty when a
// name is unknown.
std::vector<KeyCode> KeyCodesOf(Display* display, const std::string& keys) {
  std::vector<KeyCode> codes;
  std::size_t begin = 0;
  while (begin <= keys.size()) {
    std::size_t end = keys.find('+', begin + 1);
    if (end == std::string::npos) end = keys.size();
    const KeySym sym = XStringToKeysym(keys.substr(begin, end - begin).c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) return {};
    codes.push_back(code);
    begin = end + 1;
  }
  return codes;
}

// Presses the keys in order and lets them go in reverse, so modifiers wrap the last key.
void Tap(Display* display, const std::vector<KeyCode>& codes) {
  for (KeyCode code : codes) XTestFakeKeyEvent(display, code, True, CurrentTime);
  for (auto code = codes.rbegin(); code != codes.rend(); ++code)
    XTestFakeKeyEvent(display, *code, False, CurrentTime);
  XFlush(display);
}

// The visible pixels of the area, row by row without the padding XGetImage may add.
std::vector<char> Grab(Display* display, const Area& area) {
  std::vector<char> pixels;
  XImage* image =
      XGetImage(display, area.window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  const std::size_t row_bytes =
      static_cast<std::size_t>(area.width) * static_cast<std::size_t>(image->bits_per_pixel) / 8;
  pixels.reserve(row_bytes * area.height);
  for (unsigned row = 0; row < area.height; ++row) {
    const char* begin = image->data + static_cast<std::size_t>(row) * image->bytes_per_line;
    pixels.insert(pixels.end(), begin, begin + row_bytes);
  }
  XDestroyImage(image);
  return pixels;
}

int Send(Display* display, int count, char** keys) {
  for (int i = 0; i < count; ++i) {
    const std::vector<KeyCode> codes = KeyCodesOf(display, keys[i]);
    if (codes.empty()) {
      std::fprintf(stderr, "key_probe: unknown key %s\n", keys[i]);
      return 2;
    }
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
    std::printf("press %s %lld\n", keys[i], static_cast<long long>(now.count()));
    Tap(display, codes);
    // Without a pause a program reading its events in batches may see two keys as one burst.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  std::fflush(stdout);
  return 0;
}

int Latency(Display* display, const Area& area, int presses, int key_count, char** keys) {
  std::vector<double> latencies;
  int missed = 0;
  for (int i = 0; i < presses; ++i) {
    const char* key = keys[i % key_count];
    const std::vector<KeyCode> codes = KeyCodesOf(display, key);
    if (codes.empty()) {
      std::fprintf(stderr, "key_probe: unknown key %s\n", key);
      return 2;
    }
    const std::vector<char> before = Grab(display, area);
    if (before.empty()) {
      std::fprintf(stderr, "key_probe: cannot read the window area\n");
      return 2;
    }
    const Clock::time_point pressed = Clock::now();
    Tap(display, codes);
    bool changed = false;
    while (!changed && Clock::now() - pressed < std::chrono::seconds(1)) {
      changed = Grab(display, area) != before;
    }
    if (changed) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
      latencies.push_back(ms);
      std::printf("latency %s %.2f\n", key, ms);
    } else {
      ++missed;
      std::printf("missed %s\n", key);
    }
    std::fflush(stdout);
    // Let the program go quiet again before the next press.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  double median = 0;
  if (!latencies.empty()) {
    std::sort(latencies.begin(), latencies.end());
    const std::size_t n = latencies.size();
    median = n % 2 == 1 ? latencies[n / 2] : (latencies[n / 2 - 1] + latencies[n / 2]) / 2;
  }
  std::printf("median %.2f presses %d missed %d\n", median, presses, missed);
  return latencies.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool send = argc > 2 && std::strcmp(argv[1], "send") == 0;
  const bool latency = argc > 8 && std::strcmp(argv[1], "latency") == 0;
  if (!send && !latency) {
    std::fprintf(stderr,
                 "usage: %s send KEY...\n"
                 "       %s latency WINDOW X Y WIDTH HEIGHT PRESSES KEY...\n",
                 argv[0], argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "key_probe: cannot open display\n");
    return 2;
  }
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "key_probe: the X server has no XTEST extension\n");
    return 2;
  }
  int result = 0;
  if (send) {
    result = Send(display, argc - 2, argv + 2);
  } else {
    Area area;
    area.window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    area.x = std::atoi(argv[3]);
    area.y = std::atoi(argv[4]);
    area.width = static_cast<unsigned>(std::atoi(argv[5]));
    area.height = static_cast<unsigned>(std::atoi(argv[6]));
    XWindowAttributes attributes;
    if (area.width == 0 || area.height == 0) {
      if (XGetWindowAttributes(display, area.window, &attributes) == 0) {
        std::fprintf(stderr, "key_probe: no window %s\n", argv[2]);
        return 2;
      }
      area.width = static_cast<unsigned>(attributes.width) - static_cast<unsigned>(area.x);
      area.height = static_cast<unsigned>(attributes.height) - static_cast<unsigned>(area.y);
    }
    result = Latency(display, area, std::atoi(argv[7]), argc - 8, argv + 8);
  }
  XCloseDisplay(display);
  return result;
}
