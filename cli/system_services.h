#pragma once
#include "core/page_file/file_steps.h"
#include "core/address/host_ascii.h"

namespace marbelo::cli {

// What the program takes from the system it runs on: its file calls (and
// messages) and its conversion of hosts to ASCII.
FileSteps& SystemFileSteps();
const HostAscii& SystemHostAscii();

}  // namespace marbelo::cli
