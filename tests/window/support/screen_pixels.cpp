/*
 * Reads pixels back into Picture values of COLORREFs from a window, the screen or a bitmap
 * resource, and every path ends in PixelsOf, which asks GetDIBits for a 32-bit top-down copy. A
 * window of this process is copied from its own DC. Another process's window is copied from the
 * screen DC at its client origin, so whatever covers it on the screen is what gets read.
 */
#include "tests/window/support/screen_pixels.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "win32/handles.h"

namespace marbelo::test {
namespace {

// Copies `width` × `height` pixels from a DC, from `origin` on.
Picture CopyFrom(HDC source, int width, int height, POINT origin = {0, 0}) {
  // Width and height are set before anything can fail, so a failure still returns the requested
  // size, only with no pixels.
  Picture picture{width, height, {}};
  win::UniqueMemoryDc memory(::CreateCompatibleDC(source));
  win::UniqueBitmap copy(::CreateCompatibleBitmap(source, width, height));
  if (!memory || !copy) {
    ADD_FAILURE() << "no memory bitmap for the capture";
    return picture;
  }
  {
    // The bitmap stays selected only for the BitBlt and is deselected when this scope ends,
    // because GetDIBits needs the bitmap not to be selected into any DC.
    win::SelectScope select(memory.get(), copy.get());
    ::BitBlt(memory.get(), 0, 0, width, height, source, origin.x, origin.y, SRCCOPY);
  }
  picture.pixels = PixelsOf(memory.get(), copy.get(), width, height);
  return picture;
}

}  // namespace

std::vector<COLORREF> PixelsOf(HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info{};
  // A negative height asks for rows top-down, so row 0 of the result is the top row and
  // Picture::At can index y * width + x directly.
  info.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                    .biWidth = width,
                    .biHeight = -height,
                    .biPlanes = 1,
                    .biBitCount = 32,
                    .biCompression = BI_RGB,
                    .biSizeImage = 0,
                    .biXPelsPerMeter = 0,
                    .biYPelsPerMeter = 0,
                    .biClrUsed = 0,
                    .biClrImportant = 0};
  // There is one quad per pixel; a 54 by 18 panel, for example, gives 972 entries.
  std::vector<RGBQUAD> quads(static_cast<std::size_t>(width * height));
  // GetDIBits returns how many scan lines it copied. A short count is reported, but the vector is
  // still converted, and lines that were not read stay zero, which is black.
  if (::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), quads.data(), &info, DIB_RGB_COLORS) != height) {
    ADD_FAILURE() << "GetDIBits failed: error " << ::GetLastError();
  }
  std::vector<COLORREF> pixels;
  pixels.reserve(quads.size());
  // RGBQUAD stores blue, green and red in that order. RGB repacks them into COLORREF order and
  // drops the reserved byte.
  for (const RGBQUAD& q : quads) pixels.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
  return pixels;
}

Picture Capture(HWND window) {
  RECT client;
  ::GetClientRect(window, &client);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == ::GetCurrentProcessId()) {
    win::WindowDc dc(window);
    // The client rectangle starts at 0,0, so its right and bottom edges are the width and height.
    return CopyFrom(dc.get(), client.right, client.bottom);
  }
  // Another process's window shows only on the screen: read it from there.
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  // ClientToScreen has turned the client origin into screen coordinates. That point becomes the
  // BitBlt source offset, so only the window's client area is copied from the screen.
  win::WindowDc screen(nullptr);
  return CopyFrom(screen.get(), client.right, client.bottom, origin);
}

Picture CaptureWholeWindow(HWND window) {
  RECT bounds;
  ::GetWindowRect(window, &bounds);
  HDC dc = ::GetWindowDC(window);
  // A window DC includes the frame, so the size comes from GetWindowRect and the copy starts at
  // the DC's own 0,0.
  Picture picture = CopyFrom(dc, bounds.right - bounds.left, bounds.bottom - bounds.top);
  ::ReleaseDC(window, dc);
  return picture;
}

Picture LoadPicture(int id) {
  // LR_CREATEDIBSECTION keeps the resource's own pixels instead of converting them to the screen's
  // format, so colours compare exactly.
  win::UniqueBitmap bitmap(static_cast<HBITMAP>(
      ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!bitmap) {
    ADD_FAILURE() << "picture " << id << " not in the test executable: error " << ::GetLastError();
    return {};
  }
  BITMAP info{};
  ::GetObjectW(bitmap.get(), sizeof info, &info);
  win::WindowDc dc(nullptr);
  return {info.bmWidth, info.bmHeight, PixelsOf(dc.get(), bitmap.get(), info.bmWidth, info.bmHeight)};
}

std::string Hex(COLORREF c) {
  // "#RRGGBB" is seven characters plus the terminator, which fills all eight chars.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

}  // namespace marbelo::test
