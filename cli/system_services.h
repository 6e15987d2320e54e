#pragma once
#include "core/page_file/file_steps.h"
#include "core/address/host_ascii.h"
#include "core/series_end/address_probe.h"

#include <memory>

namespace marbelo::cli {

// What the program takes from the system it runs on: its file calls (and
// messages) and its conversion of hosts to ASCII.
FileSteps& SystemFileSteps();
const HostAscii& SystemHostAscii();
// The system's client that asks a web server whether an address exists
// (libcurl, WinHTTP), for one run.
std::unique_ptr<AddressProbe> SystemAddressProbe(const ProbeSettings& settings);

}  // namespace marbelo::cli
