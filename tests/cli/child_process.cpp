/*
 * Runs a program as a child process for the tests. Its standard input comes from the null device
 * and its standard error goes to a file in the given folder; its standard output goes either to a
 * file (RunChild) or to a pipe whose pieces a reader callback gets (RunChildReading). On Windows
 * the code quotes a command line and calls CreateProcessW; elsewhere it calls posix_spawn with
 * file actions. Each run waits at most 120 s and ends the child past that. Failures are recorded
 * as non-fatal gtest failures and leave ExitCode at -1.
 */
#include "child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <memory>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include "core/code_page.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The parent's environment, passed unchanged to posix_spawn.
extern char** environ;
#endif

namespace marbelo::test {
namespace fs = std::filesystem;

#ifdef _WIN32
namespace {

// unique_ptr calls this deleter only for a non-null pointer, so a handle must be null, not
// INVALID_HANDLE_VALUE, when nothing is open.
struct HandleCloser {
  void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// Opens a file whose handle the child can inherit, shared for reading and writing; empty on
// failure, with GetLastError left for the caller to report.
UniqueHandle InheritableFile(const fs::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  const HANDLE handle = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  // INVALID_HANDLE_VALUE is not null; mapping it to nullptr makes `!handle` tests work and keeps
  // the deleter from closing it.
  return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The quoting CommandLineToArgvW undoes: backslashes are doubled only before a quote.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  // Each pass takes one run of backslashes and the character after it, or ends the text.
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < argument.size() && argument[i] == L'\\') ++i, ++backslashes;
    // Trailing backslashes are doubled so the closing quote stays a quote: `dir\` becomes
    // `"dir\\"`.
    if (i == argument.size()) {
      out.append(backslashes * 2, L'\\');
      break;
    }
    // Backslashes before a quote are doubled, and one more escapes the quote: `a\"b` becomes
    // `"a\\\"b"`.
    if (argument[i] == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    out += argument[i];
  }
  return out + L"\"";
}

std::wstring Wide(const std::string& utf8) {
  const std::u16string wide = Utf8ToUtf16(utf8);
  return std::wstring(wide.begin(), wide.end());
}

// The program is quoted like every argument, and one blank separates each of them.
std::wstring CommandLine(const fs::path& program, const std::vector<std::string>& arguments) {
  std::wstring exe = fs::path(program).make_preferred().wstring();
  if (exe.size() > 1 && exe[0] == L'\\') exe = L"Z:" + exe;  // a Linux path, seen from Wine
  std::wstring command = Quoted(exe);
  for (const std::string& argument : arguments) command += L" " + Quoted(Wide(argument));
  return command;
}

// Starts the program with these standard handles and waits for its end.
void RunWith(const fs::path& program, const std::vector<std::string>& arguments, HANDLE out, HANDLE err,
             const std::function<void()>& meanwhile, ChildOutcome& outcome) {
  // With input from NUL, the child never waits on the console.
  const UniqueHandle in = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  if (!in) {
    ADD_FAILURE() << "cannot open the child's input: error " << ::GetLastError();
    return;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION info{};
  std::wstring command = CommandLine(program, arguments);
  // Handle inheritance is on, so the three standard handles reach the child; so does any other
  // inheritable handle open at this moment.
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    ADD_FAILURE() << "cannot start " << program << ": error " << ::GetLastError();
    return;
  }
  // Owning both handles at once closes them on each return below.
  const UniqueHandle process(info.hProcess), thread(info.hThread);
  // Runs while the child runs. Draining a pipe here matters: a child whose pipe is full would
  // block and never end.
  meanwhile();
  // 120000 ms; on timeout the exit code 99 is never read, and ExitCode stays -1.
  if (::WaitForSingleObject(info.hProcess, 120000) != WAIT_OBJECT_0) {
    ::TerminateProcess(info.hProcess, 99);
    ADD_FAILURE() << program << " did not end within 120 s";
    return;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(info.hProcess, &code);
  outcome.ExitCode = static_cast<int>(code);
}

}  // namespace

ChildOutcome RunChild(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder) {
  const fs::path outPath = folder / "child-out", errPath = folder / "child-err";
  ChildOutcome outcome;
  {
    const UniqueHandle out = InheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    const UniqueHandle err = InheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    if (!out || !err) {
      ADD_FAILURE() << "cannot open the child's streams: error " << ::GetLastError();
      return outcome;
    }
    RunWith(
        program, arguments, out.get(), err.get(), [] {}, outcome);
  }
  outcome.Out = ReadWholeFile(outPath);
  outcome.Err = ReadWholeFile(errPath);
  return outcome;
}

ChildOutcome RunChildReading(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder,
                             const OutputReader& reader) {
  const fs::path errPath = folder / "child-err";
  ChildOutcome outcome;
  {
    SECURITY_ATTRIBUTES inherit{};
    inherit.nLength = sizeof inherit;
    inherit.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    const UniqueHandle err = InheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    if (!err || !::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
      ADD_FAILURE() << "cannot open the child's streams: error " << ::GetLastError();
      return outcome;
    }
    // Owns both pipe ends from here, so every return closes them.
    UniqueHandle read(readEnd), write(writeEnd);
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    RunWith(
        program, arguments, write.get(), err.get(),
        [&] {
          write.reset();  // the child holds the only writing end: its end is the pipe's end
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
          // One 64 KiB buffer, reused for every piece.
          std::string piece(1 << 16, '\0');
          for (;;) {
            DWORD available = 0;
            // PeekNamedPipe fails once the pipe is empty and its writer has closed it.
            if (!::PeekNamedPipe(read.get(), nullptr, 0, nullptr, &available, nullptr)) break;  // ended
            if (available == 0) {
              // The deadline is checked only while nothing is waiting, so output already in the
              // pipe is still read.
              if (std::chrono::steady_clock::now() > deadline) break;
              ::Sleep(1);
              continue;
            }
            DWORD got = 0;
            // Reading no more than is available keeps ReadFile from blocking; a true from the
            // reader stops the loop.
            if (!::ReadFile(read.get(), piece.data(), std::min<DWORD>(available, static_cast<DWORD>(piece.size())),
                            &got, nullptr) ||
                reader(std::string_view(piece.data(), got))) {
              break;
            }
          }
          // Closes the reading end before the wait, so a child still writing gets a broken pipe,
          // as under `head`.
          read.reset();
        },
        outcome);
  }
  outcome.Err = ReadWholeFile(errPath);
  return outcome;
}

// Windows reports no peak memory here.
long ParentPeakKiB() { return -1; }

#else

namespace {

// Starts the program, its standard output into the file or, where
// `pipeRead` is given, into a pipe whose reading end it receives.
pid_t Start(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& outPath,
            const fs::path& errPath, int* pipeRead) {
  // argv[0] is the program's path. The arguments are copied because posix_spawn takes non-const
  // char*, and the copies live until the spawn ends.
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  std::vector<std::string> copies(arguments);
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int pipeEnds[2] = {-1, -1};
  // O_CLOEXEC keeps both ends out of the child; dup2 onto STDOUT_FILENO gives the child a
  // descriptor without that flag.
  if (pipeRead != nullptr && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot make a pipe: error " << errno;
    // A pid of 0 is the failure value for the callers.
    return 0;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (pipeRead != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // The path is used as given, with no PATH search; the result is an error number, not errno.
  const int started = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The writing end is closed, and the reading end handed back, even when the spawn failed; the
  // caller closes it.
  if (pipeRead != nullptr) {
    ::close(pipeEnds[1]);  // the child holds the only writing end: its end is the pipe's end
    *pipeRead = pipeEnds[0];
  }
  if (started != 0) {
    ADD_FAILURE() << "cannot start " << program << ": error " << started;
    return 0;
  }
  return pid;
}

// Polls wait4 every 5 ms for up to 120 s; on timeout the child is killed and reaped so no zombie
// stays.
void WaitForEnd(pid_t pid, const fs::path& program, ChildOutcome& outcome) {
  int status = 0;
  rusage usage{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  pid_t ended = 0;
  // wait4 returns -1 on error, which also ends the loop; then `ended` differs from `pid` and the
  // outcome is left unchanged.
  while ((ended = wait4(pid, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << program << " did not end within 120 s";
    return;
  }
  // Only a normal exit sets ExitCode; a child ended by a signal keeps -1.
  if (ended == pid && WIFEXITED(status)) outcome.ExitCode = WEXITSTATUS(status);
  if (ended == pid) outcome.PeakKiB = usage.ru_maxrss;  // kilobytes on Linux
}

}  // namespace

ChildOutcome RunChild(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder) {
  const fs::path outPath = folder / "child-out", errPath = folder / "child-err";
  ChildOutcome outcome;
  const pid_t pid = Start(program, arguments, outPath, errPath, nullptr);
  // Start has already recorded why it failed.
  if (pid == 0) return outcome;
  WaitForEnd(pid, program, outcome);
  outcome.Out = ReadWholeFile(outPath);
  outcome.Err = ReadWholeFile(errPath);
  return outcome;
}

ChildOutcome RunChildReading(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder,
                             const OutputReader& reader) {
  const fs::path errPath = folder / "child-err";
  ChildOutcome outcome;
  int readEnd = -1;
  const pid_t pid = Start(program, arguments, {}, errPath, &readEnd);
  // readEnd is set whenever the pipe was made, even when the spawn failed, so it is closed on both
  // paths.
  if (readEnd >= 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::string piece(1 << 16, '\0');
    pollfd ready{readEnd, POLLIN, 0};
    // The loop ends on the deadline, a poll error, end of file or a read error (got <= 0), or a
    // true from the reader.
    while (pid != 0 && std::chrono::steady_clock::now() < deadline && ::poll(&ready, 1, 100) >= 0) {
      // A poll that timed out after 100 ms returns to the deadline check.
      if (ready.revents == 0) continue;
      const ssize_t got = ::read(readEnd, piece.data(), piece.size());
      if (got <= 0 || reader(std::string_view(piece.data(), static_cast<std::size_t>(got)))) break;
    }
    ::close(readEnd);
  }
  if (pid == 0) return outcome;
  WaitForEnd(pid, program, outcome);
  outcome.Err = ReadWholeFile(errPath);
  return outcome;
}

// The value the child's count starts from, since a spawned child first counts its parent's peak.
long ParentPeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

#endif

}  // namespace marbelo::test
