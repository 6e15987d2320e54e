#pragma once
#include <string_view>

namespace marbelo::cli {

// The program's standard output and error, so that a run can be driven
// without a process.
class Streams {
 public:
  virtual ~Streams() = default;
  // The bytes as they are; throws EWriteError when they are not all written.
  virtual void WriteOut(std::string_view bytes) = 0;
  // A UTF-8 text for the user.
  virtual void WriteErr(std::string_view text) = 0;
  virtual bool ErrIsTerminal() const = 0;
};

}  // namespace marbelo::cli
