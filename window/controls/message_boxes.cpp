/*
 * Shows OK-only boxes, with the modality chosen from the owner.
 */
#include "window/controls/message_boxes.h"

namespace marbelo::win {
namespace {

void ShowBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT icon) {
  // A null or hidden owner gives a task-modal box, so the program's windows are still blocked
  // without a visible owner.
  const UINT modality = owner && ::IsWindowVisible(owner) ? MB_APPLMODAL : MB_TASKMODAL;
  ::MessageBoxW(owner, text, caption, MB_OK | icon | modality);
}

}  // namespace

void ShowInformationBox(HWND owner, const wchar_t* text) { ShowBox(owner, text, L"Information", MB_ICONINFORMATION); }

void ShowErrorBox(HWND owner, const wchar_t* text, const wchar_t* caption) {
  ShowBox(owner, text, caption ? caption : L"Error", MB_ICONERROR);
}

}  // namespace marbelo::win
