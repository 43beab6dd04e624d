#include "ui/application.h"

// The program reads no command line: Qt is handed the program's name only.
int main(int /*argc*/, char* argv[]) {
  const char* program = argv[0] != nullptr ? argv[0] : "Quenlor";
  if (!ui::DisplayIsAvailable(program)) return 2;
  ui::Application application(program);
  return ui::RunApplication(application, ui::MainFormFactory(application));
}
