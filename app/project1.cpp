// The main routine: the application, its one window and the message loop.
#include <windows.h>

#include <commctrl.h>

#include "window/application.h"
#include "win32/com_ptr.h"
#include "window/unit1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_UPDOWN_CLASS;
  ::InitCommonControlsEx(&controls);
  // Screen readers reach the window's accessible objects through COM; should
  // it fail, the window still works, only unseen by them.
  const marbelo::win::ComApartment com;
  marbelo::win::TApplication application;
  try {
    marbelo::win::TForm1 form1(application);
    form1.Show(showCommand);
    application.Run();
  } catch (const std::exception& failure) {
    marbelo::win::TApplication::ReportUncaught(failure);
  }
  return 0;
}
