/*
 * Reads pixels back as COLORREF values. PixelsOf turns a bitmap into top-down 32-bit rows. Capture
 * blits a window's client area into a memory bitmap and passes it to PixelsOf; LoadGlyph does the
 * same for a bitmap resource of the running executable. Hex formats one colour for failure
 * messages.
 */
#include "pixels.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "window/handles.h"

namespace marbelo::test {

std::vector<COLORREF> PixelsOf(HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info{};
  // A negative height asks for top-down rows, so row 0 comes first; at 32 bits, each pixel is one
  // RGBQUAD and rows need no padding.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
  std::vector<RGBQUAD> quads(static_cast<std::size_t>(width * height));
  // GetDIBits returns the number of rows copied. On a mismatch the failure is recorded, and the
  // pixels still left at zero are returned.
  if (::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), quads.data(), &info, DIB_RGB_COLORS) != height) {
    ADD_FAILURE() << "GetDIBits failed: error " << ::GetLastError();
  }
  std::vector<COLORREF> pixels;
  pixels.reserve(quads.size());
  // RGBQUAD stores blue, green and red in that order; RGB puts them back into COLORREF order.
  for (const RGBQUAD& q : quads) pixels.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
  return pixels;
}

Picture Capture(HWND window) {
  RECT client;
  ::GetClientRect(window, &client);
  Picture picture{client.right, client.bottom, {}};
  // Another process's window shows only on the screen: read it from there.
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  // Another process's window is read from the screen DC at its client origin in screen
  // coordinates, so anything covering it is captured too.
  const bool own = owner == ::GetCurrentProcessId();
  POINT origin{0, 0};
  if (!own) ::ClientToScreen(window, &origin);
  win::WindowDc screen(own ? window : nullptr);
  win::UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
  win::UniqueBitmap copy(::CreateCompatibleBitmap(screen.get(), picture.width, picture.height));
  if (!memory || !copy) {
    ADD_FAILURE() << "no memory bitmap for the capture";
    return picture;
  }
  {
    // The bitmap is selected only for the blit and deselected before GetDIBits reads it.
    win::SelectScope select(memory.get(), copy.get());
    ::BitBlt(memory.get(), 0, 0, picture.width, picture.height, screen.get(), origin.x, origin.y, SRCCOPY);
  }
  picture.pixels = PixelsOf(memory.get(), copy.get(), picture.width, picture.height);
  return picture;
}

Picture LoadGlyph(int id) {
  win::UniqueBitmap bitmap(static_cast<HBITMAP>(
      ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!bitmap) {
    ADD_FAILURE() << "glyph " << id << " not in the test executable: error " << ::GetLastError();
    return {};
  }
  BITMAP info{};
  ::GetObjectW(bitmap.get(), sizeof info, &info);
  win::WindowDc dc(nullptr);
  return {info.bmWidth, info.bmHeight, PixelsOf(dc.get(), bitmap.get(), info.bmWidth, info.bmHeight)};
}

std::string Hex(COLORREF c) {
  // Eight chars: "#", six hex digits and the terminating NUL.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

}  // namespace marbelo::test
