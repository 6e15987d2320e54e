#pragma once
#include <string>

namespace marbelo {

// The text of the default error report: a full stop is added when the
// message's last character has a code above that of ".".
std::string ErrorReportText(std::string message);

}  // namespace marbelo
