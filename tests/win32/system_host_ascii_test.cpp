// Hosts in the ASCII form clients look them up by, through the system's
// IDNA: ICU's UTS #46 where Windows has it, else IdnToAscii, which refuses
// what it would convert otherwise than browsers do.
#include "win32/system_host_ascii.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/errors.h"
#include "core/page_file/page_file.h"
#include "core/address/copied_address.h"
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
}

// The same host as browsers and the native build's libidn2 give, or none:
// UTS #46's deviation characters (ß, ς, ZWNJ, ZWJ) are what transitional
// processing, IdnToAscii's, maps otherwise ("fass.de", another domain).
TEST(SystemHostAscii, GivesTheNonTransitionalFormOrRefusesTheDeviations) {
  const win::SystemHostAscii hosts;
  const std::pair<const char*, const char*> cases[] = {
      {"faß.de", "xn--fa-hia.de"},
      {"ς.example", "xn--3xa.example"},
      {"Faß.DE", "xn--fa-hia.de"},
  };
  for (const auto& [host, ascii] : cases) {
    const HostAscii::Result result = hosts.ToAscii(host);
    if (hosts.UsesIcu()) {
      EXPECT_EQ(result.Ascii, std::optional<std::string>(ascii)) << host << ": " << result.Refusal;
    } else {
      EXPECT_EQ(result.Ascii, std::nullopt) << host;
      EXPECT_NE(result.Refusal.find("write the host in its xn-- form"), std::string::npos) << result.Refusal;
    }
  }
  // A host without them is converted either way.
  EXPECT_EQ(hosts.ToAscii("bücher.example").Ascii, std::optional<std::string>("xn--bcher-kva.example"));
}

TEST(SystemHostAscii, TakesAPastedAddresssHostOrRefusesItWithTheSystemsReason) {
  const win::SystemHostAscii hosts;
  EXPECT_EQ(TakePastedAddress(" https://пример.испытание/фото/01.jpg\n", hosts),
            "https://xn--e1afmkfd.xn--80akhbyknj4f/фото/01.jpg");
  const std::string reason = hosts.UsesIcu()
                                 ? "a label is longer than 63 bytes"
                                 : std::string(WithoutClosingStop(win::SystemErrorText(ERROR_INVALID_NAME)));
  try {
    TakePastedAddress(Utf8Text("https://" + LabelTooLong() + "/1.jpg"), hosts);
    ADD_FAILURE() << "a label too long taken";
  } catch (const Error& error) {
    EXPECT_EQ(error.Message(), "the host '" + LabelTooLong() + "' is refused by IDNA: " + reason);
  }
  try {
    TakePastedAddress("https://faß.de/p/01.jpg", hosts);
    EXPECT_TRUE(hosts.UsesIcu()) << "a host with a deviation taken by IdnToAscii";
  } catch (const Error& error) {
    EXPECT_FALSE(hosts.UsesIcu()) << error.Message();
    EXPECT_EQ(error.Message(),
              "the host 'faß.de' is refused by IDNA: this system converts its U+00DF otherwise than browsers do (it "
              "has no ICU for UTS #46's non-transitional processing, only IdnToAscii): write the host in its xn-- "
              "form, as a browser's address bar shows it");
  }
}

}  // namespace
}  // namespace marbelo::test
