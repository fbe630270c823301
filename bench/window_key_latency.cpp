// The time from a key to the screen that shows it, in a real window: presses keys into the window
// through the X server's test extension, each with the steady-clock moment just before it is
// sent, and reads the moment each picture was presented from the file that lectern writes when
// LECTERN_PRESENT_LOG names it. The lesson must answer every key with a changed screen (a field
// that keys are typed into: a letter, then Backspace, and so on).
//
//   window_key_latency PRESENT_LOG KEYS     (DISPLAY set; the lectern window focused)
//
// Prints the median, 99th percentile and largest latency in ms over KEYS presses, each press
// given 50 ms to show before the next, so that a key never waits behind the one before.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

std::vector<long long> Presents(const std::string& path) {
  std::vector<long long> moments;
  std::ifstream in(path);
  long long ns = 0;
  while (in >> ns) moments.push_back(ns);
  return moments;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_key_latency PRESENT_LOG KEYS\n");
    return 64;
  }
  const std::string log = argv[1];
  const int keys = std::stoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_key_latency: cannot open the display\n");
    return 1;
  }
  const KeyCode letter = XKeysymToKeycode(display, XK_a);
  const KeyCode backspace = XKeysymToKeycode(display, XK_BackSpace);
  std::vector<double> latencies_ms;
  for (int n = 0; n < keys; ++n) {
    const size_t before = Presents(log).size();
    const KeyCode key = n % 2 == 0 ? letter : backspace;
    const long long sent_ns = NowNs();
    XTestFakeKeyEvent(display, key, True, 0);
    XTestFakeKeyEvent(display, key, False, 0);
    XFlush(display);
    const auto deadline = Clock::now() + std::chrono::milliseconds(1000);
    std::vector<long long> presents;
    while (Clock::now() < deadline) {
      presents = Presents(log);
      if (presents.size() > before) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (presents.size() <= before) {
      std::fprintf(stderr, "window_key_latency: key %d was never shown\n", n + 1);
      return 1;
    }
    latencies_ms.push_back(static_cast<double>(presents[before] - sent_ns) / 1e6);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(display);
  std::sort(latencies_ms.begin(), latencies_ms.end());
  const auto at = [&](double share) {
    const size_t i =
        std::min(latencies_ms.size() - 1,
                 static_cast<size_t>(share * static_cast<double>(latencies_ms.size())));
    return latencies_ms[i];
  };
  std::printf("%.1f %.1f %.1f\n", at(0.5), at(0.99), latencies_ms.back());
  return 0;
}
