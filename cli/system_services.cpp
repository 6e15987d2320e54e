/*
 * Chooses at compile time the Windows or POSIX implementation of each system service. File steps
 * and host conversion are shared objects returned by reference, while each address probe is a new
 * object owned by the caller.
 */
#include "system_services.h"

#ifdef _WIN32
#include "win32/system_host_ascii.h"
#include "win32/win32_file_steps.h"
#include "win32/winhttp_address_probe.h"
#else
#include "posix/curl_address_probe.h"
#include "posix/host_ascii_idn2.h"
#include "posix/posix_file_steps.h"
#endif

namespace marbelo::cli {

FileSteps& SystemFileSteps() {
#ifdef _WIN32
  return win::Win32FileSteps::System();  // the window's own files and messages
#else
  return posix::PosixFileSteps::System();
#endif
}

const HostAscii& SystemHostAscii() {
#ifdef _WIN32
  // A function-local static, built once on the first call with thread-safe initialization; every
  // later call returns the same object.
  static const win::SystemHostAscii hosts;
#else
  static const posix::Idn2HostAscii hosts;
#endif
  return hosts;
}

std::unique_ptr<AddressProbe> SystemAddressProbe(const ProbeSettings& settings) {
#ifdef _WIN32
  return std::make_unique<win::WinHttpAddressProbe>(settings);
#else
  return std::make_unique<posix::CurlAddressProbe>(settings);
#endif
}

}  // namespace marbelo::cli
