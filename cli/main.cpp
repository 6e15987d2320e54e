// marbelo-page: the window's page command from the command line.
#include <exception>
#include <string>

#ifndef _WIN32
#include <csignal>
#endif

#include "core/page_file/page_file.h"
#include "interrupt_cleanup.h"
#include "process_io.h"
#include "run.h"
#include "system_services.h"

int main(int argc, char** argv) {
#ifndef _WIN32
  // A file-size limit is then a failed write, reported as a full disk is,
  // with the temporary file removed, instead of a signal that leaves it.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  marbelo::cli::ProcessStreams streams;
  try {
    marbelo::cli::InterruptCleanup steps(marbelo::cli::SystemFileSteps());
    marbelo::PageFileStore store(steps);
    marbelo::SleepingWaiter waiter;
    return marbelo::cli::RunMarbeloPage(marbelo::cli::CommandLineArguments(argc, argv), streams, store,
                                        marbelo::cli::SystemHostAscii(), marbelo::cli::SystemAddressProbe, waiter);
  } catch (const std::exception& failure) {
    streams.WriteErr(std::string("marbelo-page: ") + failure.what() + "\n");
    return marbelo::cli::kFailure;
  }
}
