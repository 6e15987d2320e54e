#pragma once
#include <string_view>
#include <system_error>

namespace marbelo::win {

// The names Windows keeps for its devices (CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9, COM¹ to COM³, LPT¹ to LPT³, as Microsoft's rules for
// naming files list them, and the console's own CONIN$ and CONOUT$): in
// any case, and followed by an extension or by blanks, a file name of one
// of them opens the device, not a file.

// The device a file name `name` (one part of a path) is taken for, with
// whatever follows the device's name, in the category DeviceNameErrors; or
// empty. A name that is a device's name alone ("NUL", "con") means the
// device, as it does to a shell's `>`, and is no such error.
std::error_code DeviceNamedAsAFile(std::wstring_view name);

// Its messages say which device the name means and how to name the device on purpose.
const std::error_category& DeviceNameErrors() noexcept;

}  // namespace marbelo::win
