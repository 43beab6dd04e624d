// Preloaded into the real program (LD_PRELOAD) to stand for a file system that has no unnamed
// files: an open of one fails as such a file system fails it, and every other open is the C
// library's. The program must then write its result under a name of its own.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cstdarg>

namespace {

using Open = int (*)(const char*, int, ...);

int Opened(const char* function, const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, function));
  return real(path, flags, mode);
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
             ? static_cast<mode_t>(va_arg(arguments, int))
             : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Opened("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Opened("open64", path, flags, mode);
}
