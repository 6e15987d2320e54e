// Hosts in the ASCII form clients look them up by, through libidn2.
#include "posix/host_ascii_idn2.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/address/copied_address.h"
#include "tests/support/host_ascii_cases.h"

namespace marbelo::test {
namespace {

// Every shared case's host must come out as its expected ASCII form. On a mismatch, the refusal
// text is printed beside the host to show why.
TEST(Idn2HostAscii, GivesTheFormsClientsLookUp) {
  const posix::Idn2HostAscii hosts;
  for (const HostAsciiCase& c : kHostAsciiCases) {
    const HostAscii::Result result = hosts.ToAscii(c.host);
    EXPECT_EQ(result.Ascii, std::optional<std::string>(c.ascii)) << c.host << ": " << result.Refusal;
  }
  // Non-transitional, as browsers now look it up: the "ß" stays.
  EXPECT_EQ(hosts.ToAscii("faß.de").Ascii, std::optional<std::string>("xn--fa-hia.de"));
}

// Each reason but the last is libidn2's own message. The NUL case is refused with a reason of the
// wrapper's own.
TEST(Idn2HostAscii, RefusesWhatIdnaForbidsInItsOwnWords) {
  const posix::Idn2HostAscii hosts;
  // The NUL case is built with an explicit length, so the embedded NUL is kept rather than ending
  // the string: "a" 1 + NUL 1 + "ä" 2 + ".example" 8 = 12 bytes.
  const std::pair<std::string, std::string> cases[] = {
      {LabelTooLong(), "punycode encoded data will be too large"},
      {"\u0301a.example", "string contains a forbidden leading combining character"},
      {"\u2603.example", "string contains a disallowed character"},
      {std::string("a\0\u00E4.example", 12), "the host holds a NUL character"},
  };
  for (const auto& [host, reason] : cases) {
    const HostAscii::Result result = hosts.ToAscii(Utf8Text(host));
    EXPECT_EQ(result.Ascii, std::nullopt) << host;
    EXPECT_EQ(result.Refusal, reason) << host;
  }
}

// The blank and line break around the paste are dropped, and only the host is converted; the path
// keeps its Unicode letters. A refused host surfaces as an Error naming the host and IDNA's
// reason.
TEST(Idn2HostAscii, TakesAPastedAddresssHost) {
  EXPECT_EQ(TakePastedAddress(" https://пример.испытание/фото/01.jpg\n", posix::Idn2HostAscii()),
            "https://xn--e1afmkfd.xn--80akhbyknj4f/фото/01.jpg");
  try {
    TakePastedAddress("https://\u2603.example/1.jpg", posix::Idn2HostAscii());
    ADD_FAILURE() << "a snowman's host taken";
  } catch (const Error& error) {
    EXPECT_EQ(error.Message(), "the host '\u2603.example' is refused by IDNA: string contains a disallowed character");
  }
}

}  // namespace
}  // namespace marbelo::test
