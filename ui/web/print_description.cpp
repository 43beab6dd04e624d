// Writes the window's description as JSON, in UTF-8, to the file it is given: the data that
// scripts and tests outside C++ read the window's places from.
#include <fstream>
#include <iostream>

#include "calc/errors.h"
#include "ui/web/description_json.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: print_description FILE\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << calc::ToUtf8(ui::web::DescriptionJson()) << '\n';
  return out.flush() ? 0 : 1;
}
