#pragma once
#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

namespace marbelo::win {

// The program-wide application object: its title, the message loop and the
// default report of failures that no handler catches.
class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  static TApplication* Current() noexcept;
  // The default error report, from wherever a failure escaped a handler.
  static void ReportUncaught(const std::exception& failure);

  // File name without folder, cut at its first ".", lower case after the first letter.
  static std::wstring DeriveTitle(std::wstring_view programPath);

  const std::wstring& Title() const noexcept { return title_; }
  void SetMainWindow(HWND window) noexcept { mainWindow_ = window; }
  HWND MainWindow() const noexcept { return mainWindow_; }

  // Dispatches messages until the end is requested.
  void Run();
  // Requests the end: a quit request for the loop, and the end flag.
  void Terminate();
  // Ends the loop directly, as a log-off or shutdown does.
  void EndSession();
  bool Terminated() const noexcept { return terminated_; }

  void ShowErrorReport(const std::exception& failure);

 private:
  std::wstring title_;
  HWND mainWindow_ = nullptr;
  bool terminated_ = false;
};

// The text a failure carries, as UTF-8.
std::string FailureMessage(const std::exception& failure);

}  // namespace marbelo::win
