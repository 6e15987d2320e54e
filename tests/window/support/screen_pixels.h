#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace marbelo::test {

struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A 32-bit top-down copy of a bitmap's pixels, as COLORREF values.
std::vector<COLORREF> PixelsOf(HDC dc, HBITMAP bitmap, int width, int height);

// What a window shows right now of its client area, or of the whole window
// with its frame, read back from its own DC (another process's window from
// the screen).
Picture Capture(HWND window);
Picture CaptureWholeWindow(HWND window);

// A bitmap resource of the test executable.
Picture LoadPicture(int id);

// #RRGGBB, for messages that name a colour.
std::string Hex(COLORREF color);

}  // namespace marbelo::test
