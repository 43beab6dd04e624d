// The core tests' entry point. Two settings, from the environment, put the tests where a
// processor-dependent arithmetic would go wrong:
//   QUENLOR_X87_PRECISION=53   the x87 precision control at 53 bits, as a library may leave it;
//   QUENLOR_TEST_THREAD=1      the tests on a thread of their own: on Windows one that
//                              CreateThread starts, at the 53-bit precision Windows gives it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <thread>
#endif

namespace {

#if defined(__i386__) || defined(__x86_64__)
unsigned short X87ControlWord() {
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

void SetX87Precision(int bits) {
  // Bits 8 and 9 of the control word: 2 selects 53 bits, 3 selects 64.
  unsigned short word = X87ControlWord();
  word = static_cast<unsigned short>((word & ~0x0300u) | (bits == 53 ? 0x0200u : 0x0300u));
  __asm__ volatile("fldcw %0" : : "m"(word));
}
#endif

int RunTests() {
#if defined(__i386__) || defined(__x86_64__)
  if (const char* bits = std::getenv("QUENLOR_X87_PRECISION")) SetX87Precision(std::atoi(bits));
  std::printf("x87 control word 0x%04X\n", X87ControlWord());
#endif
  return RUN_ALL_TESTS();
}

#if defined(_WIN32)
DWORD WINAPI TestThread(LPVOID result) {
  *static_cast<int*>(result) = RunTests();
  return 0;
}
#endif

int RunOnThread() {
  int result = 1;
#if defined(_WIN32)
  HANDLE thread = CreateThread(nullptr, 0, TestThread, &result, 0, nullptr);
  if (thread == nullptr) return 1;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
#else
  std::thread([&result] { result = RunTests(); }).join();
#endif
  return result;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // Lines end in "\n" alone, as CTest's listing of the tests expects them.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  const char* thread = std::getenv("QUENLOR_TEST_THREAD");
  if (thread != nullptr && std::strcmp(thread, "1") == 0) return RunOnThread();
  return RunTests();
}
