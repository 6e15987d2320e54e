#include "interrupt_cleanup.h"

#include <cstring>
#include <iterator>
#include <string>

#include "messages.h"

#ifdef _WIN32
#include <windows.h>

#include <mutex>

#include "win32/text_convert.h"
#include "win32/win32_file_steps.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include <pthread.h>

#include "posix/posix_file_steps.h"
#endif

namespace marbelo::cli {
namespace {

#ifdef _WIN32
// The console's events arrive on a thread of their own: the lock keeps them
// from coming between naming (or renaming) the file and remembering it.
std::mutex gLock;
std::wstring gTemporary;
bool gArmed = false;
std::string gIncomplete;  // what to say, while a page is written in place

void SayIncomplete() {
  if (gIncomplete.empty()) return;
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0, done = 0;
  if (::GetConsoleMode(error, &mode)) {
    const std::wstring wide = win::FromUtf8(gIncomplete);
    ::WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
  } else {
    ::WriteFile(error, gIncomplete.data(), static_cast<DWORD>(gIncomplete.size()), &done, nullptr);
  }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const std::lock_guard<std::mutex> lock(gLock);
  // Made deletable while open: it goes when the process lets go of it.
  if (gArmed) ::DeleteFileW(gTemporary.c_str());
  SayIncomplete();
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
void Arm(const FileSteps::Folder& folder, const NativePath& name) {
  gTemporary = win::Win32FileSteps::PathIn(folder, name);
  gArmed = true;
}
void Disarm() { gArmed = false; }
void ArmIncomplete(std::string message) { gIncomplete = std::move(message); }
void DisarmIncomplete() { gIncomplete.clear(); }
#else
// Whether `signal` is one whose default action ends the process that the
// run takes over: every one but those the system's default ignores, stops
// or continues by (POSIX's table), SIGKILL, which no one can take, and the
// two that come with a failing write and are ignored (SIGPIPE, SIGXFSZ).
// The realtime signals end a process too.
bool EndsTheRun(int signal) {
  switch (signal) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGKILL:
    case SIGPIPE:
    case SIGXFSZ: return false;
    default: return true;
  }
}

// Signals are numbered from 1 below NSIG.
constexpr int kSignalSlots = NSIG;

// Read by the handler, written only while the signals wait. The temporary
// file's name is the page file's own short one.
int gFolder = -1;
char gTemporary[64];
volatile std::sig_atomic_t gArmed = 0;
// What to say while a page is written in place: made before, only read by the handler.
std::string gIncomplete;
volatile std::sig_atomic_t gInPlace = 0;
struct sigaction gPrevious[kSignalSlots];
bool gTaken[kSignalSlots] = {};

extern "C" void OnInterrupt(int signal) {
  if (gArmed) ::unlinkat(gFolder, gTemporary, 0);
  if (gInPlace) {
    // A message cut short by a full pipe says less, but no more can be done here.
    [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, gIncomplete.data(), gIncomplete.size());
  }
  // The default action is back (SA_RESETHAND): raised again, it ends the run as the signal does.
  ::raise(signal);
}

sigset_t Signals() {
  sigset_t set;
  ::sigemptyset(&set);
  for (int signal = 1; signal < kSignalSlots; ++signal) {
    if (EndsTheRun(signal)) ::sigaddset(&set, signal);
  }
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
  for (int signal = 1; signal < kSignalSlots; ++signal) {
    // The C library keeps a few realtime signals for itself and refuses them here.
    if (!EndsTheRun(signal) || ::sigaction(signal, nullptr, &gPrevious[signal]) != 0 ||
        gPrevious[signal].sa_handler == SIG_IGN) {
      continue;
    }
    gTaken[signal] = ::sigaction(signal, &action, nullptr) == 0;
  }
}

void Uninstall() {
  for (int signal = 1; signal < kSignalSlots; ++signal) {
    if (gTaken[signal]) ::sigaction(signal, &gPrevious[signal], nullptr);
    gTaken[signal] = false;
  }
}

void Arm(const FileSteps::Folder& folder, const NativePath& name) {
  // Not a name the page file gives: nothing to remember.
  if (name.size() >= sizeof gTemporary) return;
  gFolder = posix::PosixFileSteps::DescriptorOf(folder);
  std::memcpy(gTemporary, name.c_str(), name.size() + 1);
  gArmed = 1;
}

void Disarm() { gArmed = 0; }
void ArmIncomplete(std::string message) {
  gIncomplete = std::move(message);
  gInPlace = 1;
}
void DisarmIncomplete() { gInPlace = 0; }
#endif

std::string IncompleteMessage(const NativePath& page) {
  return std::string(kProgramName) + ": ended before the page was whole; \"" + PathToUtf8(page) +
         "\" is now incomplete (" + std::string(kWrittenInPlace) + ")\n";
}

}  // namespace

InterruptCleanup::InterruptCleanup(FileSteps& steps) : steps_(steps) { Install(); }

InterruptCleanup::~InterruptCleanup() {
  Uninstall();
  const Quiet quiet;
  Disarm();
  DisarmIncomplete();
}

std::error_code InterruptCleanup::Inspect(const NativePath& path, Target& target) {
  const std::error_code error = steps_.Inspect(path, target);
  page_ = path;
  target_ = target;
  return error;
}

std::error_code InterruptCleanup::OpenAsItStands(const NativePath& path, std::unique_ptr<File>& file) {
  const Quiet quiet;
  const std::error_code error = steps_.OpenAsItStands(path, file);
  if (!error && target_.Kind == TargetKind::Unresolved) ArmIncomplete(IncompleteMessage(page_));
  return error;
}

std::error_code InterruptCleanup::OpenDescriptor(int descriptor, std::unique_ptr<File>& file) {
  return steps_.OpenDescriptor(descriptor, file);
}

std::error_code InterruptCleanup::OpenFolder(const NativePath& path, std::unique_ptr<Folder>& folder) {
  return steps_.OpenFolder(path, folder);
}

std::error_code InterruptCleanup::CheckNewFiles(Folder& folder) { return steps_.CheckNewFiles(folder); }

void InterruptCleanup::RemoveLeftTemporaries(Folder& folder) { steps_.RemoveLeftTemporaries(folder); }

std::error_code InterruptCleanup::CheckReplaceable(Folder& folder, const NativePath& name) {
  return steps_.CheckReplaceable(folder, name);
}

std::error_code InterruptCleanup::CreateUnnamed(Folder& folder, std::unique_ptr<File>& file) {
  return steps_.CreateUnnamed(folder, file);
}

std::error_code InterruptCleanup::CreateNew(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) {
  const Quiet quiet;
  const std::error_code error = steps_.CreateNew(folder, name, file);
  if (!error) Arm(folder, name);
  return error;
}

std::error_code InterruptCleanup::OpenInPlace(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) {
  const Quiet quiet;
  const std::error_code error = steps_.OpenInPlace(folder, name, file);
  if (!error) ArmIncomplete(IncompleteMessage(page_));
  return error;
}

std::error_code InterruptCleanup::Write(File& file, std::string_view bytes) { return steps_.Write(file, bytes); }

std::error_code InterruptCleanup::KeepAttributes(Folder& folder, const NativePath& name, File& file,
                                                 std::vector<std::string>& notKept) {
  return steps_.KeepAttributes(folder, name, file, notKept);
}

std::error_code InterruptCleanup::Flush(File& file) { return steps_.Flush(file); }

std::error_code InterruptCleanup::Link(Folder& folder, File& file, const NativePath& name) {
  const Quiet quiet;
  const std::error_code error = steps_.Link(folder, file, name);
  if (!error) Arm(folder, name);
  return error;
}

std::error_code InterruptCleanup::Keep(File& file) { return steps_.Keep(file); }

std::error_code InterruptCleanup::Close(File& file) {
  const Quiet quiet;
  // Whole or not, the page written in place is now what the run's own words say of it.
  DisarmIncomplete();
  return steps_.Close(file);
}

std::error_code InterruptCleanup::Replace(Folder& folder, const NativePath& from, const NativePath& to) {
  const Quiet quiet;
  const std::error_code error = steps_.Replace(folder, from, to);
  if (!error) Disarm();
  return error;
}

std::error_code InterruptCleanup::FlushFolder(Folder& folder) { return steps_.FlushFolder(folder); }

std::error_code InterruptCleanup::Remove(Folder& folder, const NativePath& name) {
  const Quiet quiet;
  const std::error_code error = steps_.Remove(folder, name);
  if (!error) Disarm();
  return error;
}

}  // namespace marbelo::cli
