#pragma once
#include <string>
#include <string_view>

namespace marbelo::cli {

// marbelo-page(1) in roff: NAME, SYNOPSIS, DESCRIPTION (the rules in full),
// OPTIONS from the option table, EXIT STATUS, EXAMPLES kept verbatim (a
// copied one is the command), SEE ALSO. `date` as the page's header shows it.
std::string ManualPage(std::string_view version, std::string_view date);

}  // namespace marbelo::cli
