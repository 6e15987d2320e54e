#pragma once
// A run's standard output and error kept in memory, on a terminal or not.
#include <string>
#include <string_view>

#include "cli/streams.h"

namespace marbelo::test {

class RecordedStreams final : public cli::Streams {
 public:
  explicit RecordedStreams(bool terminal = false) : terminal_(terminal) {}
  void WriteOut(std::string_view bytes) override { out.append(bytes); }
  void WriteErr(std::string_view text) override { err.append(text); }
  bool OutIsTerminal() const override { return terminal_; }
  bool ErrIsTerminal() const override { return terminal_; }
  std::string out, err;

 private:
  bool terminal_;
};

}  // namespace marbelo::test
