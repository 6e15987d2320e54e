#include "cli/address_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/gauge_model.h"
#include "core/link_page.h"
#include "core/page_lines.h"

namespace marbelo::test {
namespace {

using cli::BuildAddressList;

// Takes any maximum, so that a range of negative numbers can be listed.
class AnyRangeDisplay : public ProgressDisplay {
 public:
  void SetProgress(std::int32_t) override {}
  void SetMaxValue(std::int32_t) override {}
};

// The addresses of the page's links, each followed by `end`.
std::string PageAddresses(const std::string& page, const std::string& end) {
  std::string list;
  const std::string open = "<a href=\"";
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
    at += open.size();
    list += page.substr(at, page.find("\">", at) - at) + end;
  }
  return list;
}

// Every range where number texts change their length, each pad width: the
// list names exactly the page's links, in the page's order.
TEST(BuildAddressList, NamesThePagesLinksInOrder) {
  const std::pair<std::int32_t, std::int32_t> ranges[] = {
      {5, 3}, {0, 0}, {-12, -8}, {-3, 3}, {8, 11}, {98, 101}, {999, 1001}, {INT32_MIN, INT32_MIN + 2},
      {INT32_MAX - 2, INT32_MAX},
  };
  for (const auto& [first, last] : ranges) {
    for (const std::size_t pad : {0u, 1u, 3u, 11u, 12u}) {
      for (const std::string end : {"\n", "\r\n"}) {
        SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last) + " pad " + std::to_string(pad));
        const std::string zeros(pad, '#'), firstText = std::to_string(first), lastText = std::to_string(last);
        PageLines page;
        AnyRangeDisplay pageDisplay, listDisplay;
        BuildLinkPage(page, "http://h/x/", firstText, lastText, zeros, ".jpeg", pageDisplay);
        EXPECT_EQ(BuildAddressList("http://h/x/", firstText, lastText, zeros, ".jpeg", end, listDisplay),
                  PageAddresses(std::string(page.Text()), end));
      }
    }
  }
}

// The list reads the texts and drives the gauge as the page build does, so
// its failures and the gauge it leaves behind are the page's own.
TEST(BuildAddressList, FailsWhereThePageFails) {
  const std::pair<const char*, const char*> cases[] = {
      {"x", "5"}, {"1", ""}, {"1", "5 "}, {"x", "y"}, {"50", "-1"}, {"-7", "-1"},
  };
  for (const auto& [first, last] : cases) {
    SCOPED_TRACE(std::string(first) + ".." + last);
    GaugeModel pageGauge, listGauge;
    std::string pageError, listError;
    try {
      PageLines page;
      BuildLinkPage(page, "f/", first, last, "#", ".e", pageGauge);
    } catch (const Error& error) {
      pageError = error.Message();
    }
    try {
      BuildAddressList("f/", first, last, "#", ".e", "\n", listGauge);
    } catch (const Error& error) {
      listError = error.Message();
    }
    EXPECT_NE(pageError, "");
    EXPECT_EQ(listError, pageError);
    EXPECT_EQ(listGauge.Progress(), pageGauge.Progress());
    EXPECT_EQ(listGauge.MaxValue(), pageGauge.MaxValue());
  }
}

}  // namespace
}  // namespace marbelo::test
