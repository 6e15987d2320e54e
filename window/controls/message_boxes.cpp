#include "window/controls/message_boxes.h"

namespace marbelo::win {
namespace {

void ShowBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT icon) {
  // Without a visible owner the box must still keep the program's windows from input.
  const UINT modality = owner && ::IsWindowVisible(owner) ? MB_APPLMODAL : MB_TASKMODAL;
  ::MessageBoxW(owner, text, caption, MB_OK | icon | modality);
}

}  // namespace

void ShowInformationBox(HWND owner, const wchar_t* text) { ShowBox(owner, text, L"Information", MB_ICONINFORMATION); }

void ShowErrorBox(HWND owner, const wchar_t* text) { ShowBox(owner, text, L"Error", MB_ICONERROR); }

}  // namespace marbelo::win
