// The page request: each input its own member, each one read into the
// page, and the numbers read in the window's order.
#include "core/page/page_request.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/errors.h"
#include "core/page/link_page.h"
#include "core/page/page_lines.h"
#include "tests/core/recording_display.h"
#include "tests/support/page_request_of.h"

namespace marbelo {
namespace {

struct AnyRangeDisplay : ProgressDisplay {
  void SetProgress(std::int32_t) override {}
  void SetMaxValue(std::int32_t) override {}
};

TEST(PageRequest, EachInputIsAMemberOfItsOwn) {
  PageRequest request;
  std::set<const Cp1251Text*> members;
  for (const PageInput input : kPageInputs) members.insert(&request.Input(input));
  EXPECT_EQ(members.size(), kPageInputCount);
  std::set<std::string_view> names;
  for (const PageInput input : kPageInputs) names.insert(InputName(input));
  EXPECT_EQ(names.size(), kPageInputCount);
}

// An input the page does not read would be one a user types in vain: each
// one, given another text, gives another page.
TEST(PageRequest, EveryInputChangesThePage) {
  const PageRequest start = test::RequestOf("f/", "1", "3", "#", ".x");
  const auto pageOf = [](const PageRequest& request) {
    PageLines lines;
    AnyRangeDisplay display;
    BuildLinkPage(lines, request, display);
    return std::string(lines.Text());
  };
  const std::string startPage = pageOf(start);
  for (const PageInput input : kPageInputs) {
    SCOPED_TRACE(std::string(InputName(input)));
    PageRequest changed = start;
    // A text of each kind the input takes, other than the start's.
    changed.Input(input) = input == PageInput::First || input == PageInput::Last ? "2" : "00";
    EXPECT_NE(pageOf(changed), startPage);
  }
}

// The last number first, then the pad width, then the first number: the
// order in which the window says which of them is wrong.
TEST(PageRequest, TheNumbersAreReadLastFirst) {
  test::RecordingDisplay display;
  try {
    ReadPageNumbers(test::RequestOf("", "x", "y", "", ""), NumberRules::Window, display);
    ADD_FAILURE() << "read";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'y' is not a valid integer value");
  }
  const PageNumbers numbers = ReadPageNumbers(test::RequestOf("", "5", "9", "000", ""), NumberRules::Window, display);
  EXPECT_EQ((std::tuple{numbers.First, numbers.Last, numbers.PadWidth}), (std::tuple{5, 9, std::size_t{3}}));
  EXPECT_EQ(display.calls, (std::vector<std::string>{"progress 5", "max 9"}));
}

}  // namespace
}  // namespace marbelo
