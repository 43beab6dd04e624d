#include <memory>

#include "ui/application.h"
#include "ui/main_form.h"
#include "ui/program_start.h"

// The program reads no command line: Qt is handed the program's name only.
int main(int /*argc*/, char* argv[]) {
  ui::Application application(argv[0] != nullptr ? argv[0] : "Quenlor");
  return ui::RunApplication(application, [&application] {
    return std::make_unique<ui::TForm1>(
        [&application](const calc::CalcError& error) { application.ShowException(error); });
  });
}
