#include "interrupt_cleanup.h"

#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include <mutex>

#include "win32/file_steps.h"
#else
#include <csignal>

#include <pthread.h>
#include <unistd.h>
#endif

namespace marbelo::cli {
namespace {

#ifdef _WIN32
// The console's events arrive on a thread of their own: the lock keeps them
// from coming between making (or renaming) the file and remembering it.
std::mutex gLock;
std::wstring gTemporary;
bool gArmed = false;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const std::lock_guard<std::mutex> lock(gLock);
  // Made deletable while open: it goes when the process lets go of it.
  if (gArmed) ::DeleteFileW(win::LongPath(gTemporary).c_str());
  ::ExitProcess(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? 130 : 129);
}

class Quiet {
 public:
  Quiet() : lock_(gLock) {}

 private:
  std::lock_guard<std::mutex> lock_;
};

void Install() { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }
void Uninstall() { ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE); }
void Arm(const NativePath& path) {
  gTemporary = path;
  gArmed = true;
}
void Disarm() { gArmed = false; }
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler, written only while the signals wait.
char gTemporary[8192];
volatile std::sig_atomic_t gArmed = 0;
struct sigaction gPrevious[std::size(kSignals)];
bool gTaken[std::size(kSignals)] = {};

extern "C" void OnInterrupt(int signal) {
  if (gArmed) ::unlink(gTemporary);
  // The default action is back (SA_RESETHAND): raised again, it ends the run as the signal does.
  ::raise(signal);
}

sigset_t Signals() {
  sigset_t set;
  ::sigemptyset(&set);
  for (int signal : kSignals) ::sigaddset(&set, signal);
  return set;
}

// While it lives, the signals wait instead of coming between two steps.
class Quiet {
 public:
  Quiet() {
    const sigset_t set = Signals();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~Quiet() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  sigset_t previous_;
};

void Install() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_mask = Signals();
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (::sigaction(kSignals[i], nullptr, &gPrevious[i]) != 0 || gPrevious[i].sa_handler == SIG_IGN) continue;
    gTaken[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

void Uninstall() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (gTaken[i]) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    gTaken[i] = false;
  }
}

void Arm(const NativePath& path) {
  const std::string& name = path;
  // Longer than any path the system takes: nothing to remember.
  if (name.size() >= sizeof gTemporary) return;
  std::memcpy(gTemporary, name.c_str(), name.size() + 1);
  gArmed = 1;
}

void Disarm() { gArmed = 0; }
#endif

}  // namespace

InterruptCleanup::InterruptCleanup(FileSteps& steps) : steps_(steps) { Install(); }

InterruptCleanup::~InterruptCleanup() {
  Uninstall();
  const Quiet quiet;
  Disarm();
}

std::error_code InterruptCleanup::Inspect(const NativePath& path, Target& target) { return steps_.Inspect(path, target); }

std::error_code InterruptCleanup::CheckReplaceable(const NativePath& path) { return steps_.CheckReplaceable(path); }

std::error_code InterruptCleanup::CreateNew(const NativePath& path, std::unique_ptr<File>& file) {
  const Quiet quiet;
  const std::error_code error = steps_.CreateNew(path, file);
  if (!error) Arm(path);
  return error;
}

std::error_code InterruptCleanup::OpenInPlace(const NativePath& path, std::unique_ptr<File>& file) {
  return steps_.OpenInPlace(path, file);
}

std::error_code InterruptCleanup::Write(File& file, std::string_view bytes) { return steps_.Write(file, bytes); }

std::error_code InterruptCleanup::Flush(File& file) { return steps_.Flush(file); }

std::error_code InterruptCleanup::Close(File& file) { return steps_.Close(file); }

std::error_code InterruptCleanup::KeepAttributes(const NativePath& from, const NativePath& to) {
  return steps_.KeepAttributes(from, to);
}

std::error_code InterruptCleanup::Replace(const NativePath& from, const NativePath& to) {
  const Quiet quiet;
  const std::error_code error = steps_.Replace(from, to);
  if (!error) Disarm();
  return error;
}

std::error_code InterruptCleanup::Remove(const NativePath& path) {
  const Quiet quiet;
  const std::error_code error = steps_.Remove(path);
  if (!error) Disarm();
  return error;
}

}  // namespace marbelo::cli
