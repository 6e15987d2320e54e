#pragma once
#include <vector>

#include "native_text.h"
#include "streams.h"

namespace marbelo::cli {

// The process's own standard output and error. Standard output is switched
// to binary, so that on Windows the page's CR LF and a list's LF reach the
// file unchanged.
class ProcessStreams : public Streams {
 public:
  ProcessStreams();
  void WriteOut(std::string_view bytes) override;
  void WriteErr(std::string_view text) override;
  bool ErrIsTerminal() const override { return errIsTerminal_; }

 private:
  bool errIsTerminal_ = false;
};

// The arguments after the program's name: argv natively; on Windows the
// wide command line, as argv there holds only what the ANSI code page can.
// Throws Error.
std::vector<NativeString> CommandLineArguments(int argc, char** argv);

}  // namespace marbelo::cli
