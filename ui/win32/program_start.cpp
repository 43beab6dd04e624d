#include "ui/win32/program_start.h"

#include <exception>

#include "ui/form/error_text.h"
#include "ui/form/title.h"
#include "ui/win32/wide_text.h"

namespace ui::win32 {

namespace {

constexpr auto kCaption = Terminated<form::kFatalStartCaption.size()>(form::kFatalStartCaption);

// There is no window and no loop to report into: the box of its own that ends the program,
// captioned even where its text cannot be made.
void ShowFatalStartError(const form::ErrorMessage& error) noexcept {
  try {
    const std::wstring path = ProgramPath();
    const std::wstring text = Wide(form::FatalStartText(error, form::FileNameOf(View(path))));
    MessageBoxW(nullptr, text.c_str(), kCaption.data(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } catch (...) {
    MessageBoxW(nullptr, nullptr, kCaption.data(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
}

}  // namespace

int RunApplication(Application& application, const std::function<std::unique_ptr<TForm1>()>& create_form,
                   int show_command) {
  std::unique_ptr<TForm1> form;
  try {
    form = create_form();
  } catch (...) {
    ShowFatalStartError(form::DescribeCaught(std::current_exception()));
    return 1;
  }
  return application.Run(*form, form::StartStateFor(show_command));
}

}  // namespace ui::win32
