// marbelo-page: the window's page command from the command line.
#include <exception>
#include <string>

#include "core/page_file.h"
#include "interrupt_cleanup.h"
#include "process_io.h"
#include "run.h"

#ifdef _WIN32
#include "win32/win32_file_steps.h"
#else
#include <csignal>

#include "posix/posix_file_steps.h"
#endif

int main(int argc, char** argv) {
#ifndef _WIN32
  // A file-size limit is then a failed write, reported as a full disk is,
  // with the temporary file removed, instead of a signal that leaves it.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  marbelo::cli::ProcessStreams streams;
  try {
#ifdef _WIN32
    marbelo::FileSteps& system = marbelo::win::Win32FileSteps::System();  // the window's own files and messages
#else
    marbelo::FileSteps& system = marbelo::posix::PosixFileSteps::System();
#endif
    marbelo::cli::InterruptCleanup steps(system);
    marbelo::PageFileStore store(steps);
    return marbelo::cli::RunMarbeloPage(marbelo::cli::CommandLineArguments(argc, argv), streams, store);
  } catch (const std::exception& failure) {
    streams.WriteErr(std::string("marbelo-page: ") + failure.what() + "\n");
    return marbelo::cli::kFailure;
  }
}
