// Hosts in the ASCII form clients look them up by, through the system's
// IdnToAscii.
#include "win32/host_ascii.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/errors.h"
#include "core/page_file.h"
#include "core/copied_address.h"
#include "tests/support/host_ascii_cases.h"
#include "win32/error_text.h"

namespace marbelo::test {
namespace {

TEST(SystemHostAscii, GivesTheFormsClientsLookUp) {
  const win::SystemHostAscii hosts;
  for (const HostAsciiCase& c : kHostAsciiCases) {
    const HostAscii::Result result = hosts.ToAscii(c.host);
    EXPECT_EQ(result.Ascii, std::optional<std::string>(c.ascii)) << c.host << ": " << result.Refusal;
  }
  // Wine maps the "ß" to "ss", as IDNA 2003 and UTS #46's transitional
  // processing do, where browsers now keep it ("xn--fa-hia.de").
  EXPECT_EQ(hosts.ToAscii("faß.de").Ascii, std::optional<std::string>("fass.de"));
}

TEST(SystemHostAscii, TakesAPastedAddresssHostOrRefusesItWithTheSystemsReason) {
  EXPECT_EQ(TakePastedAddress(" https://пример.испытание/фото/01.jpg\n", win::SystemHostAscii()),
            "https://xn--e1afmkfd.xn--80akhbyknj4f/фото/01.jpg");
  const std::string reason(WithoutClosingStop(win::SystemErrorText(ERROR_INVALID_NAME)));
  try {
    TakePastedAddress("https://" + LabelTooLong() + "/1.jpg", win::SystemHostAscii());
    ADD_FAILURE() << "a label too long taken";
  } catch (const Error& error) {
    EXPECT_EQ(error.Message(), "the host '" + LabelTooLong() + "' is refused by IDNA: " + reason);
  }
}

}  // namespace
}  // namespace marbelo::test
