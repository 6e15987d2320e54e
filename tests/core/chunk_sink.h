#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/page/stream_lines.h"

namespace marbelo::test {

// Keeps every chunk a stream hands over, as it came.
struct ChunkSink : ByteSink {
  void Write(std::string_view bytes) override { chunks.emplace_back(bytes); }

  std::string Joined() const {
    std::string all;
    for (const std::string& chunk : chunks) all += chunk;
    return all;
  }

  // Full buffers only, and no empty chunk at the end.
  bool EveryChunkButTheLastHas(std::size_t size) const {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      if (chunks[i].empty() || (i + 1 < chunks.size() && chunks[i].size() != size)) return false;
    }
    return true;
  }

  std::vector<std::string> chunks;
};

}  // namespace marbelo::test
