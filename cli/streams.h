#pragma once
#include <exception>
#include <string_view>
#include <system_error>

namespace marbelo::cli {

// The program's standard output and error, so that a run can be driven
// without a process.
class Streams {
 public:
  virtual ~Streams() = default;
  // The bytes as they are; throws EWriteError when they are not all
  // written, OutputClosed when nothing reads them any more.
  virtual void WriteOut(std::string_view bytes) = 0;
  // A UTF-8 text for the user.
  virtual void WriteErr(std::string_view text) = 0;
  virtual bool OutIsTerminal() const = 0;
  virtual bool ErrIsTerminal() const = 0;
};

// Whether a write failed because its pipe's reader went away: EPIPE, and on
// Windows the errors the system (and Wine, for a host's pipe) gives then,
// which the system's error category takes for the same condition.
inline bool IsClosedByItsReader(const std::error_code& failure) { return failure == std::errc::broken_pipe; }

// The reader of standard output has gone, as `head` goes once it has its
// lines: the run ends at once and says nothing.
class OutputClosed : public std::exception {
 public:
  const char* what() const noexcept override { return "standard output closed"; }
};

}  // namespace marbelo::cli
