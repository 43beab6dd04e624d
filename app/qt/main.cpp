#include <memory>

#include "ui/qt/application.h"
#include "ui/qt/main_form.h"
#include "ui/qt/program_start.h"

// The program reads no command line: Qt is handed the program's name only.
int main(int /*argc*/, char* argv[]) {
  ui::qt::Application application(argv[0] != nullptr ? argv[0] : "Quenlor");
  return ui::qt::RunApplication(application,
                                [&application] { return std::make_unique<ui::qt::TForm1>(application); });
}
