/*
 * RAII owners for Win32 handles, each closing or releasing what it holds at the end of its scope.
 * UniqueHandle is a move-only template whose closing function is a template argument, and the
 * aliases bind it to the matching wrapper; null is its empty value. UniqueFile stands apart
 * because a file handle's empty value is INVALID_HANDLE_VALUE, and its close() reports the result.
 * WindowDc, PaintScope and SelectScope are non-copyable scopes that undo GetDC, BeginPaint and
 * SelectObject in their destructors.
 */
#pragma once
#include <windows.h>

#include <utility>

namespace marbelo::win {

// One move-only owner for every GDI and USER handle: the closer is part of the type.
template <typename Handle, auto Close>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  // The source is left null, so its destructor closes nothing.
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    // reset closes the handle held so far before the moved-in one is stored.
    if (this != &other) reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  ~UniqueHandle() { reset(); }

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != nullptr; }
  // Closes any handle held, then takes the new one; with no argument it simply empties the owner.
  void reset(Handle handle = nullptr) noexcept {
    if (handle_) Close(handle_);
    handle_ = handle;
  }
  // Hands the handle back without closing it; from then on the caller owns it.
  Handle release() noexcept { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_ = nullptr;
};

inline void DeleteGdiObject(HGDIOBJ object) noexcept { ::DeleteObject(object); }
inline void DeleteMemoryDc(HDC dc) noexcept { ::DeleteDC(dc); }
// Skips INVALID_HANDLE_VALUE, UniqueFile's empty value, which its destructor and move assignment
// both pass here.
inline void CloseKernelHandle(HANDLE handle) noexcept {
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
}
inline void DestroyWindowHandle(HWND window) noexcept { ::DestroyWindow(window); }
inline void DestroyIconHandle(HICON icon) noexcept { ::DestroyIcon(icon); }
inline void FreeLocalMemory(HLOCAL memory) noexcept { ::LocalFree(memory); }

using UniqueFont = UniqueHandle<HFONT, DeleteGdiObject>;
using UniqueBrush = UniqueHandle<HBRUSH, DeleteGdiObject>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteGdiObject>;
using UniqueMemoryDc = UniqueHandle<HDC, DeleteMemoryDc>;
using UniqueWindow = UniqueHandle<HWND, DestroyWindowHandle>;
using UniqueIcon = UniqueHandle<HICON, DestroyIconHandle>;
// What the system allocated for the caller with LocalAlloc (a security descriptor, a text).
using UniqueLocalMemory = UniqueHandle<HLOCAL, FreeLocalMemory>;

// A file handle: INVALID_HANDLE_VALUE, not null, is its empty value.
class UniqueFile {
 public:
  // There is no default constructor: an empty file is written UniqueFile(INVALID_HANDLE_VALUE).
  explicit UniqueFile(HANDLE handle) noexcept : handle_(handle) {}
  UniqueFile(const UniqueFile&) = delete;
  UniqueFile& operator=(const UniqueFile&) = delete;
  UniqueFile(UniqueFile&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  UniqueFile& operator=(UniqueFile&& other) noexcept {
    if (this != &other) {
      CloseKernelHandle(handle_);
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  ~UniqueFile() { CloseKernelHandle(handle_); }
  HANDLE get() const noexcept { return handle_; }
  bool valid() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes now and tells whether the system accepted the close.
  bool close() noexcept {
    // An empty owner counts as a successful close. The handle is marked empty even when
    // CloseHandle fails, so the destructor never closes it a second time.
    const bool ok = !valid() || ::CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE handle_;
};

// A window's DC from GetDC, released with the window it came from.
class WindowDc {
 public:
  // If GetDC returns null, the destructor releases nothing.
  explicit WindowDc(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ::ReleaseDC(window_, dc_);
  }
  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint / EndPaint.
class PaintScope {
 public:
  explicit PaintScope(HWND window) noexcept : window_(window) { ::BeginPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  ~PaintScope() { ::EndPaint(window_, &paint_); }
  HDC dc() const noexcept { return paint_.hdc; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
};

// SelectObject that puts the previous object back.
class SelectScope {
 public:
  // Keeps the object that SelectObject displaced so that the destructor can put it back into the
  // same DC.
  SelectScope(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(::SelectObject(dc, object)) {}
  SelectScope(const SelectScope&) = delete;
  SelectScope& operator=(const SelectScope&) = delete;
  ~SelectScope() { ::SelectObject(dc_, previous_); }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace marbelo::win
