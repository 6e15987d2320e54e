#pragma once
// The page around its links as the program writes it, written out here once
// and apart from the code, so that a test predicts a page from this and
// never from what it tests.
#include <string>
#include <string_view>

namespace marbelo::test {

inline constexpr std::string_view kPageHead = "<html><title>:: Dazo MARBELO ::</title>\r\n<body><p>\r\n";
inline constexpr std::string_view kPageTail = "</p></html>\r\n</body>\r\n";

// One link line: the address and the text the page shows for it.
inline std::string PageLink(std::string_view target, std::string_view shown) {
  return "<a href=\"" + std::string(target) + "\">" + std::string(shown) + "</a><br>\r\n";
}

// The whole page around its link lines.
inline std::string Page(std::string_view links) {
  return std::string(kPageHead) + std::string(links) + std::string(kPageTail);
}

}  // namespace marbelo::test
