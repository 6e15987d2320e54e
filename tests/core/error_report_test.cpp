/*
 * Checks that ErrorReportText appends a full stop only when the message's last byte has a code
 * above that of '.': '?' and '/' get one. '!', ')', '-', '"', a blank and '.' itself do not. An
 * empty message stays empty, and a final UTF-8 byte above 127 counts as above.
 */
#include "core/error_report.h"

#include <gtest/gtest.h>

#include <string>

namespace marbelo {
namespace {

TEST(ErrorReportText, AddsAFullStopOnlyAfterACharacterAboveIt) {
  struct Case {
    const char* message;
    const char* report;
  };
  for (const Case& c :
       {Case{"'' is not a valid integer value", "'' is not a valid integer value."}, Case{"Done.", "Done."},
        Case{"Why?", "Why?."}, Case{"path/", "path/."}, Case{"Stop!", "Stop!"}, Case{"(see above)", "(see above)"},
        Case{"a-", "a-"}, Case{"say \"x\"", "say \"x\""}, Case{"trailing ", "trailing "}, Case{"", ""},
        Case{"\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0",  // "ошибка" in UTF-8
             "\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0."}}) {
    EXPECT_EQ(ErrorReportText(c.message), c.report) << c.message;
  }
}

}  // namespace
}  // namespace marbelo
