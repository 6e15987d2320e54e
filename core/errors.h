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

  // A temporary file the failed save could not take away (UTF-8), or empty.
  const std::string& LeftTemporary() const noexcept { return leftTemporary_; }
  void SetLeftTemporary(std::string path) { leftTemporary_ = std::move(path); }

 private:
  std::string leftTemporary_;
};

// Fewer bytes reached the file than were written to it. The message is
// always the same; what the system said and what is left are beside it.
class EWriteError : public Error {
 public:
  // What the failed save left at the page's path.
  enum class Left {
    EarlierPage,        // the page that was there before, if any, whole
    IncompletePage,     // the page was written in place and is now incomplete
    IncompleteNewFile,  // a new file made through a link to nothing, written in place, now incomplete
    UnflushedNewPage,   // the new page, whole, but not known to be on the disk
  };

  EWriteError() : Error("Stream write error") {}
  explicit EWriteError(std::error_code cause, Left left = Left::EarlierPage, std::string page = {})
      : Error("Stream write error"), cause_(cause), left_(left), page_(std::move(page)) {}

  const std::error_code& Cause() const noexcept { return cause_; }
  Left WhatIsLeft() const noexcept { return left_; }
  // The page's path (UTF-8), where what is left is not the earlier page.
  const std::string& Page() const noexcept { return page_; }

 private:
  std::error_code cause_;
  Left left_ = Left::EarlierPage;
  std::string page_;
};

class EOutOfMemory : public Error {
 public:
  EOutOfMemory() : Error("Out of memory") {}
};

}  // namespace marbelo
