#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace marbelo::test {

// Pixels read back from a window or a picture, as COLORREF values, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A 32-bit top-down copy of a bitmap's pixels.
std::vector<COLORREF> PixelsOf(HDC dc, HBITMAP bitmap, int width, int height);

// What the window shows of its client area right now, read back from its DC;
// the window may belong to another process.
Picture Capture(HWND window);

// A bitmap of the test executable's own resources (the program's, linked in).
Picture LoadGlyph(int id);

std::string Hex(COLORREF c);

}  // namespace marbelo::test
