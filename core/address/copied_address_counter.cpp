#include "core/address/copied_address.h"
#include "core/ascii_classes.h"

#include <algorithm>
#include <string_view>

namespace marbelo {
namespace {

bool IsTimes(char c) { return c == 'x' || c == 'X'; }
char Lower(char c) { return IsLetter(c) ? static_cast<char>(c | 0x20) : c; }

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

// A run that no one counts, and the text that says so.
struct Mark {
  NotCounted Why;
  std::size_t Begin, End;
};

// The runs of a density ("@2x", "@1.5x") or a size ("1280x720") between
// `from` and `to`.
std::vector<std::optional<Mark>> DensitiesAndSizes(TextView address, const std::vector<Run>& runs, std::size_t from,
                                                   std::size_t to) {
  std::vector<std::optional<Mark>> marked(runs.size());
  const auto joined = [&](std::size_t i, char between) {
    return i + 1 < runs.size() && runs[i + 1].Begin == runs[i].End + 1 && address[runs[i].End] == between;
  };
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].Begin > from && address[runs[i].Begin - 1] == '@') {
      const std::size_t last = joined(i, '.') ? i + 1 : i;
      const std::size_t after = runs[last].End;
      if (after < to && IsTimes(address[after]) &&
          (after + 1 == to || !(IsLetter(address[after + 1]) || IsDigit(address[after + 1])))) {
        for (std::size_t j = i; j <= last; ++j) marked[j] = Mark{NotCounted::Density, runs[i].Begin - 1, after + 1};
      }
    }
    for (const char times : {'x', 'X'}) {
      if (joined(i, times) && IsSizeSide(address, runs[i]) && IsSizeSide(address, runs[i + 1])) {
        marked[i] = marked[i + 1] = Mark{NotCounted::Size, runs[i].Begin, runs[i + 1].End};
      }
    }
  }
  return marked;
}

// "v2", "V10", "v1.2": a "v" that is a word of its own, then the version's numbers.
std::optional<Mark> VersionOf(TextView address, const std::vector<Run>& runs, std::size_t i, std::size_t from) {
  std::size_t first = i;
  while (first > 0 && runs[first - 1].End + 1 == runs[first].Begin && address[runs[first].Begin - 1] == '.') --first;
  const std::size_t v = runs[first].Begin;
  if (v == from || (address[v - 1] != 'v' && address[v - 1] != 'V')) return std::nullopt;
  if (v - 1 > from && IsLetter(address[v - 2])) return std::nullopt;
  std::size_t last = i;
  while (last + 1 < runs.size() && runs[last].End + 1 == runs[last + 1].Begin && address[runs[last].End] == '.') ++last;
  return Mark{NotCounted::Version, v - 1, runs[last].End};
}

// The total of "1-of-20", "3_of_12", "2of5": the number of things, not one of them.
std::optional<Mark> TotalOf(TextView address, const std::vector<Run>& runs, std::size_t i) {
  if (i == 0) return std::nullopt;
  const auto separator = [&](std::size_t at, bool backwards) -> std::size_t {
    // A separator's length before (or after) `at`: one of "-_. +", "%20", or none.
    if (backwards) {
      if (at >= 3 && address.substr(at - 3, 3) == "%20") return 3;
      return at >= 1 && TextView("-_. +").find(address[at - 1]) != TextView::npos ? 1 : 0;
    }
    if (address.substr(at, 3) == "%20") return 3;
    return at < address.size() && TextView("-_. +").find(address[at]) != TextView::npos ? 1 : 0;
  };
  std::size_t at = runs[i].Begin;
  at -= separator(at, true);
  if (at < 2 || Lower(address[at - 2]) != 'o' || Lower(address[at - 1]) != 'f') return std::nullopt;
  at -= 2;
  const std::size_t before = at - separator(at, true);
  if (runs[i - 1].End != before && runs[i - 1].End != at) return std::nullopt;
  return Mark{NotCounted::Total, runs[i - 1].Begin, runs[i].End};
}

// "IMG_0017 (1).jpg", "017(1).jpg": the mark a browser gives a second download.
std::optional<Mark> DuplicateMarkOf(TextView address, Run run, std::size_t from, std::size_t limit) {
  if (run.Begin <= from + 1 || address[run.Begin - 1] != '(' || run.End + 1 != limit || address[run.End] != ')') {
    return std::nullopt;
  }
  return Mark{NotCounted::DuplicateMark, run.Begin - 1, run.End + 1};
}

// A unit or a mark after the number, letters up to the end of its word:
// "1080p", "4k", "320kbps", "800w", "60fps" (where digits follow the
// letters, as in "s01e05", they are another number's name).
std::optional<Mark> UnitOf(TextView address, Run run, std::size_t limit) {
  std::size_t k = run.End;
  while (k < limit && IsLetter(address[k])) ++k;
  if (k == run.End || (k < limit && IsDigit(address[k]))) return std::nullopt;
  return Mark{NotCounted::Unit, run.Begin, k};
}

// The names of query parameters that count: a page, a part, a place in a series.
bool NameCounts(TextView name) {
  if (name.starts_with("amp;")) name.remove_prefix(4);  // after a pasted "&amp;"
  Text word;
  for (const char c : name) {
    if (IsLetter(c)) word += Lower(c);
  }
  static constexpr std::string_view kCounting[] = {
      "p",        "page",  "pg",       "pageno",  "pagenum", "pagenumber", "pagenr",  "n",     "num",
      "number",   "no",    "nr",       "i",       "idx",     "index",      "part",    "pt",    "chapter",
      "chap",     "ch",    "ep",       "episode", "start",   "offset",     "from",    "skip",  "pos",
      "position", "seq",   "sequence", "item",    "img",     "image",      "pic",     "photo", "slide",
      "frame",    "track", "vol",      "volume",  "issue",   "sheet",      "current", "cur"};
  return std::find(std::begin(kCounting), std::end(kCounting), word) != std::end(kCounting);
}

class Search {
 public:
  explicit Search(TextView address) : address_(address) {}

  CounterSearch Find() {
    const std::size_t start = PathStart(address_);
    const std::size_t pathEnd = std::min(address_.find_first_of("?#", start), address_.size());
    // A path parameter (";jsessionid=…") is no part of a name; a file's name may hold a ";".
    const bool parameters = !(address_.size() >= 5 && Lower(address_[0]) == 'f' && Lower(address_[1]) == 'i' &&
                              Lower(address_[2]) == 'l' && Lower(address_[3]) == 'e' && address_[4] == ':');
    std::vector<Run> segments;
    for (std::size_t from = start;;) {
      const std::size_t slash = std::min(address_.find('/', from), pathEnd);
      segments.push_back({from, slash});
      if (slash >= pathEnd) break;
      from = slash + 1;
    }
    // The file's name: the last segment; where the address ends in "/", the folder it names.
    std::size_t name = segments.size() - 1;
    if (segments[name].Begin == segments[name].End && name > 0 && segments[name - 1].Begin < segments[name - 1].End)
      --name;
    result_.FileName = Text(address_.substr(segments[name].Begin, segments[name].End - segments[name].Begin));
    if (name + 1 < segments.size()) result_.FileName += '/';

    std::vector<Run> names, folders;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const Run segment = segments[i];
      std::size_t end = segment.End;
      if (parameters) end = std::min(address_.find(';', segment.Begin), segment.End);
      const Place place = i == name ? Place::FileName : Place::Folder;
      Classify(segment.Begin, end, place, place == Place::FileName ? names : folders);
      for (const Run run : DigitRuns(address_, end, segment.End)) {
        Pass(run, place, NotCounted::PathParameter, end, segment.End);
      }
    }
    if (!names.empty()) return Counted(names);

    std::vector<Run> query;
    if (pathEnd < address_.size() && address_[pathEnd] == '?') {
      const std::size_t queryEnd = std::min(address_.find('#', pathEnd), address_.size());
      for (std::size_t from = pathEnd + 1; from <= queryEnd;) {
        const std::size_t end = std::min(address_.find('&', from), queryEnd);
        ClassifyParameter(from, end, query);
        from = end + 1;
      }
    }
    if (!query.empty()) return Counted(query);
    if (!folders.empty()) return Counted({folders.back()});
    std::sort(result_.Passed.begin(), result_.Passed.end(),
              [](const PassedRun& a, const PassedRun& b) { return a.Run.At < b.Run.At; });
    return std::move(result_);
  }

 private:
  void Pass(Run run, Place place, NotCounted why, std::size_t begin, std::size_t end) {
    result_.Passed.push_back({DigitRun{run.Begin, Text(address_.substr(run.Begin, run.End - run.Begin))}, place, why,
                              Text(address_.substr(begin, end - begin))});
  }

  // The runs of a name or a folder from `from` to `to`: those that may be the counter go to `candidates`.
  void Classify(std::size_t from, std::size_t to, Place place, std::vector<Run>& candidates) {
    const std::vector<Run> runs = DigitRuns(address_, from, to);
    const std::size_t extension = place == Place::FileName ? ExtensionStart(address_, from, to) : to;
    const std::vector<std::optional<Mark>> sized = DensitiesAndSizes(address_, runs, from, to);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const Run run = runs[i];
      std::optional<Mark> mark = sized[i];
      if (run.Begin >= extension) mark = Mark{NotCounted::Extension, extension, to};
      if (!mark) mark = VersionOf(address_, runs, i, from);
      if (!mark) mark = TotalOf(address_, runs, i);
      if (!mark) mark = DuplicateMarkOf(address_, run, from, extension);
      if (!mark) mark = UnitOf(address_, run, extension);
      if (mark) {
        Pass(run, place, mark->Why, mark->Begin, mark->End);
      } else {
        candidates.push_back(run);
      }
    }
  }

  // A query parameter from `from` to `to`: its number counts where its name says it counts.
  void ClassifyParameter(std::size_t from, std::size_t to, std::vector<Run>& candidates) {
    const TextView parameter = address_.substr(from, to - from);
    const std::size_t equals = parameter.find('=');
    const std::size_t valueStart = equals == TextView::npos ? to : from + equals + 1;
    const TextView value = address_.substr(valueStart, to - valueStart);
    const bool number = !value.empty() && std::all_of(value.begin(), value.end(), IsDigit<char>);
    if (number && NameCounts(parameter.substr(0, equals))) {
      candidates.push_back({valueStart, to});
      return;
    }
    for (const Run run : DigitRuns(address_, from, to)) {
      Pass(run, Place::Query, number ? NotCounted::QueryName : NotCounted::QueryText, from, to);
    }
  }

  CounterSearch Counted(const std::vector<Run>& candidates) {
    const Run counter = candidates.back();
    CounterParts parts{.Folder = Utf8Text(address_.substr(0, counter.Begin)),
                       .Number = Utf8Text(address_.substr(counter.Begin, counter.End - counter.Begin)),
                       .Extension = Utf8Text(address_.substr(counter.End))};
    for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
      const Run run = candidates[i];
      parts.OtherCandidates.push_back({run.Begin, Text(address_.substr(run.Begin, run.End - run.Begin))});
    }
    result_.Parts = std::move(parts);
    return std::move(result_);
  }

  TextView address_;
  CounterSearch result_;
};

}  // namespace

CounterSearch FindCounter(const Utf8Text& address) { return Search(address.Bytes()).Find(); }

std::optional<CounterParts> SplitAtCounter(const Utf8Text& address) { return FindCounter(address).Parts; }

std::size_t CopiedNumberWidth(TextView number) noexcept {
  return number.size() > 1 && number[0] == '0' ? number.size() : 1;
}

}  // namespace marbelo
