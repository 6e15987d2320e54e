#pragma once
#include <cstdlib>

namespace marbelo {

// After a switch that names every value of its enum (the compiler checks
// that it does): a value outside them is a fault of the program, which
// ends it there rather than go on with a made-up answer.
[[noreturn]] inline void NotAValueOfItsEnum() noexcept { std::abort(); }

}  // namespace marbelo
