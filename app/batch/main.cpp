// quenlor-batch: a table of taxpayers in, every field of the window out (app/batch/batch_main.h).
#include <string>
#include <vector>

#include "app/batch/batch_main.h"

#ifdef _WIN32
#include "app/batch/wide_arguments.h"

int wmain(int argc, wchar_t** argv) {
  return batch_program::BatchMain(batch_program::WideArguments(argc, argv));
}
#else
int main(int argc, char** argv) {
  std::vector<batch_program::Argument> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back({argv[i], argv[i]});
  return batch_program::BatchMain(arguments);
}
#endif
