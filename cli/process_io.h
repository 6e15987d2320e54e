#pragma once
#include <vector>

#include "native_text.h"
#include "streams.h"

namespace marbelo::cli {

// The process's own standard output and error. Standard output is written
// with the system's own calls, bytes as they are, so that on Windows the
// page's CR LF and a list's LF reach the file unchanged. A pipe closed by
// its reader (IsClosedByItsReader; the signal is ignored) ends the run as
// OutputClosed.
class ProcessStreams : public Streams {
 public:
  ProcessStreams();
  void WriteOut(std::string_view bytes) override;
  void WriteErr(std::string_view text) override;
  bool OutIsTerminal() const override { return outIsTerminal_; }
  bool ErrIsTerminal() const override { return errIsTerminal_; }

 private:
  bool outIsTerminal_ = false, errIsTerminal_ = false;
};

// The arguments after the program's name: argv natively; on Windows the
// wide command line, as argv there holds only what the ANSI code page can.
// Throws Error.
std::vector<NativeString> CommandLineArguments(int argc, char** argv);

}  // namespace marbelo::cli
