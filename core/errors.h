#pragma once
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace marbelo {

// A failure that carries the text the user is shown. The text is UTF-8, so
// that a path outside the 8-bit code page survives into the message.
class Error : public std::runtime_error {
 public:
  explicit Error(std::string message) : std::runtime_error(message), message_(std::move(message)) {}
  // The whole message; what() stops at a NUL that a field's text may hold.
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

// A text that is no integer: "'%s' is not a valid integer value".
class EConvertError : public Error {
 public:
  using Error::Error;
};

// A progress display's maximum below its minimum.
class ERangeError : public Error {
 public:
  using Error::Error;
};

class EFCreateError : public Error {
 public:
  using Error::Error;
};

// Fewer bytes reached the file than were written to it. The message is
// always the same; what the system said and what is left are beside it.
class EWriteError : public Error {
 public:
  EWriteError() : Error("Stream write error") {}
  explicit EWriteError(std::error_code cause, std::string incompletePage = {})
      : Error("Stream write error"), cause_(cause), incompletePage_(std::move(incompletePage)) {}

  const std::error_code& Cause() const noexcept { return cause_; }
  // The path (UTF-8) of a page that was written in place and is now
  // incomplete; empty when the earlier page, if any, is still whole.
  const std::string& IncompletePage() const noexcept { return incompletePage_; }

 private:
  std::error_code cause_;
  std::string incompletePage_;
};

class EOutOfMemory : public Error {
 public:
  EOutOfMemory() : Error("Out of memory") {}
};

}  // namespace marbelo
