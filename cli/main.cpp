// marbelo-page: the window's page command from the command line.
#include <exception>
#include <string>

#include "process_io.h"
#include "run.h"

#ifdef _WIN32
#include "win32/page_file_store.h"
#else
#include <csignal>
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
    marbelo::win::Win32PageFileStore store;  // the window's own file services and messages
#else
    marbelo::StdioPageFileStore store;
#endif
    return marbelo::cli::RunMarbeloPage(marbelo::cli::CommandLineArguments(argc, argv), streams, store);
  } catch (const std::exception& failure) {
    streams.WriteErr(std::string("marbelo-page: ") + failure.what() + "\n");
    return marbelo::cli::kFailure;
  }
}
