#include "copied_address.h"
#include "ascii_classes.h"

#include <algorithm>

namespace marbelo {
namespace {

bool IsTimes(char c) { return c == 'x' || c == 'X'; }

// Where the path starts: after "scheme:" and, when "//" follows, the host.
std::size_t PathStart(TextView address) {
  if (address.empty() || !IsLetter(address[0])) return 0;
  std::size_t at = 1;
  while (at < address.size() && (IsLetter(address[at]) || IsDigit(address[at]) || address[at] == '+' ||
                                 address[at] == '-' || address[at] == '.')) {
    ++at;
  }
  if (at == address.size() || address[at] != ':') return 0;
  ++at;
  if (address.substr(at, 2) != "//") return at;
  const std::size_t hostEnd = address.find_first_of("/?#", at + 2);
  return hostEnd == TextView::npos ? address.size() : hostEnd;
}

// Digits from Begin up to End.
struct Run {
  std::size_t Begin, End;
};

// The runs of digits from `from` up to `to`; the hex digits of a %XX escape
// are none.
std::vector<Run> DigitRuns(TextView address, std::size_t from, std::size_t to) {
  std::vector<Run> runs;
  for (std::size_t at = from; at < to;) {
    if (address[at] == '%' && at + 2 < to && IsHexDigit(address[at + 1]) && IsHexDigit(address[at + 2])) {
      at += 3;
    } else if (IsDigit(address[at])) {
      const std::size_t begin = at;
      while (at < to && IsDigit(address[at])) ++at;
      runs.push_back({begin, at});
    } else {
      ++at;
    }
  }
  return runs;
}

// Where the name's extension starts (its "."), or `end` when it has none:
// ".mp3" and ".7z" are extensions, ".001" (a part of a split file) is not.
std::size_t ExtensionStart(TextView address, std::size_t nameStart, std::size_t end) {
  const TextView name = address.substr(nameStart, end - nameStart);
  const std::size_t dot = name.rfind('.');
  if (dot == TextView::npos) return end;
  const TextView extension = name.substr(dot + 1);
  const bool fits = !extension.empty() && extension.size() <= 5 &&
                    std::all_of(extension.begin(), extension.end(), [](char c) { return IsLetter(c) || IsDigit(c); }) &&
                    std::any_of(extension.begin(), extension.end(), IsLetter<char>);
  return fits ? nameStart + dot : end;
}

// One side of a size such as 1280x720: 2 to 5 digits without a leading
// zero, so that a season and an episode ("1x02", "10x05") stay numbers.
bool IsSizeSide(TextView address, Run run) {
  const std::size_t length = run.End - run.Begin;
  return length >= 2 && length <= 5 && address[run.Begin] != '0';
}

// The runs of a density ("@2x", "@1.5x") or a size ("1280x720") between
// `from` and `to`: no one counts them.
std::vector<bool> DensitiesAndSizes(TextView address, const std::vector<Run>& runs, std::size_t from, std::size_t to) {
  std::vector<bool> marked(runs.size(), false);
  const auto joined = [&](std::size_t i, char between) {
    return i + 1 < runs.size() && runs[i + 1].Begin == runs[i].End + 1 && address[runs[i].End] == between;
  };
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].Begin > from && address[runs[i].Begin - 1] == '@') {
      const std::size_t last = joined(i, '.') ? i + 1 : i;
      const std::size_t after = runs[last].End;
      if (after < to && IsTimes(address[after]) &&
          (after + 1 == to || !(IsLetter(address[after + 1]) || IsDigit(address[after + 1])))) {
        for (std::size_t j = i; j <= last; ++j) marked[j] = true;
      }
    }
    for (const char times : {'x', 'X'}) {
      if (joined(i, times) && IsSizeSide(address, runs[i]) && IsSizeSide(address, runs[i + 1])) {
        marked[i] = marked[i + 1] = true;
      }
    }
  }
  return marked;
}

// The path's runs that may be the counter, from left to right.
std::vector<Run> PathCandidates(TextView address, std::size_t start, std::size_t end, std::size_t nameStart) {
  const std::vector<Run> runs = DigitRuns(address, start, end);
  const std::vector<bool> skipped = DensitiesAndSizes(address, runs, start, end);
  const std::size_t extension = ExtensionStart(address, nameStart, end);
  std::vector<Run> candidates;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!skipped[i] && runs[i].Begin < extension) candidates.push_back(runs[i]);
  }
  return candidates;
}

CounterParts CutAt(TextView address, Run counter) {
  return {Text(address.substr(0, counter.Begin)), Text(address.substr(counter.Begin, counter.End - counter.Begin)),
          Text(address.substr(counter.End))};
}

}  // namespace

std::optional<CounterParts> SplitAtCounter(TextView address) {
  const std::size_t start = PathStart(address);
  const std::size_t end = std::min(address.find_first_of("?#", start), address.size());
  const std::size_t slash = address.substr(start, end - start).rfind('/');
  const std::size_t nameStart = slash == TextView::npos ? start : start + slash + 1;

  const std::vector<Run> candidates = PathCandidates(address, start, end, nameStart);
  if (!candidates.empty()) {
    CounterParts parts = CutAt(address, candidates.back());
    for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
      const Run run = candidates[i];
      if (run.Begin >= nameStart) {
        parts.OtherCandidates.push_back({run.Begin, Text(address.substr(run.Begin, run.End - run.Begin))});
      }
    }
    return parts;
  }
  if (end < address.size() && address[end] == '?') {
    const std::vector<Run> query = DigitRuns(address, end + 1, std::min(address.find('#', end), address.size()));
    if (!query.empty()) return CutAt(address, query.back());
  }
  return std::nullopt;
}

std::size_t CopiedNumberWidth(TextView number) noexcept {
  return number.size() > 1 && number[0] == '0' ? number.size() : 1;
}

}  // namespace marbelo
