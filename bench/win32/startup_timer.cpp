// Start-up under wine, side by side: each program is started in turn, in interleaved rounds,
// and timed from just before CreateProcess until its first top-level window is visible; then
// it is closed. Prints each round and the medians.
// Usage: startup_timer ROUNDS PROGRAM FLOOR [BARE_FLOOR]   (Windows paths, or paths of the build
// machine)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Search {
  DWORD process;
  HWND window;
};

BOOL CALLBACK FindShown(HWND window, LPARAM search_pointer) {
  auto* search = reinterpret_cast<Search*>(search_pointer);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) {
    search->window = window;
    return FALSE;
  }
  return TRUE;
}

std::wstring WindowsPath(const char* path) {
  std::wstring wide(path, path + std::char_traits<char>::length(path));
  if (wide.starts_with(L"/")) {
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    wide = L"Z:" + wide;
  }
  return wide;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds from the start to the window shown, or a negative number where it never showed.
double TimeStart(const std::wstring& path) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  std::wstring command_line = L"\"" + path + L"\"";
  LARGE_INTEGER begun;
  QueryPerformanceCounter(&begun);
  if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return -1;
  }
  Search search{process.dwProcessId, nullptr};
  LARGE_INTEGER now = begun;
  while (search.window == nullptr && Seconds(begun, now) < 20) {
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    QueryPerformanceCounter(&now);
  }
  const double shown = search.window == nullptr ? -1 : Seconds(begun, now) * 1000;
  if (search.window != nullptr) PostMessageW(search.window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return shown;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: startup_timer ROUNDS PROGRAM FLOOR [BARE_FLOOR]\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  std::vector<std::wstring> paths;
  for (int i = 2; i < argc; ++i) paths.push_back(WindowsPath(argv[i]));
  const char* names[3] = {"program", "floor", "floor without resources"};
  const std::size_t count = paths.size();
  std::vector<std::vector<double>> times(count);
  // Warm-up: every file is read once before any round counts.
  for (const std::wstring& path : paths) TimeStart(path);
  for (int round = 1; round <= rounds; ++round) {
    // Each round starts with another of the programs, so that none is always first.
    for (std::size_t turn = 0; turn < count; ++turn) {
      const std::size_t which = (turn + static_cast<std::size_t>(round)) % count;
      const double ms = TimeStart(paths[which]);
      if (ms < 0) {
        std::fprintf(stderr, "%s: no window within 20 s\n", names[which]);
        return 1;
      }
      times[which].push_back(ms);
      std::printf("round %d %s: window shown after %.1f ms\n", round, names[which], ms);
    }
  }
  const double program = Median(times[0]);
  const double floor = Median(times[1]);
  std::printf(
      "start-up to window shown, median of %d interleaved rounds: program %.1f ms, floor %.1f ms, ratio %.2f",
      rounds, program, floor, program / floor);
  if (count > 2) std::printf("; %s %.1f ms", names[2], Median(times[2]));
  std::printf("\n");
  return 0;
}
