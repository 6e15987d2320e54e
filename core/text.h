#pragma once
#include <string>
#include <string_view>

namespace marbelo {

// Every text of the program: Windows-1251 bytes, one byte a character.
using Text = std::string;
using TextView = std::string_view;

}  // namespace marbelo
