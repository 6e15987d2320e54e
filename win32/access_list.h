#pragma once
#include <windows.h>

namespace marbelo::win {

// Whether two access lists (DACLs) give every account the same access to
// a file: the same entries in the same order of allowing and denying runs,
// where the system's generic rights count as the file rights they stand
// for, one account's entries in a run count together, and entries that
// only folders pass on count for nothing. A list that is absent (null)
// lets everyone do everything; an empty one lets no one do anything.
bool SameAccess(const ACL* one, const ACL* other);

}  // namespace marbelo::win
