// quenlor-batch: a table of taxpayers in, every field of the window out (cli/program.h).
#include <string>
#include <vector>

#include "cli/program.h"

#ifdef _WIN32
#include "cli/wide_arguments.h"

int wmain(int argc, wchar_t** argv) { return cli::BatchMain(cli::WideArguments(argc, argv)); }
#else
int main(int argc, char** argv) {
  std::vector<cli::Argument> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back({argv[i], argv[i]});
  return cli::BatchMain(arguments);
}
#endif
