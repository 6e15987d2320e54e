#include "access_list.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace marbelo::win {
namespace {

// A run of entries of one kind, as the system weighs them: within a run of
// allowing (or of denying) entries their order does not matter.
struct Run {
  BYTE type = 0;
  bool inherited = false;
  std::map<std::string, ACCESS_MASK> masks;  // by the account's SID, its bytes
  std::string other;                         // an entry of another kind, as it is

  bool operator==(const Run&) const = default;
};

std::string SidBytes(PSID sid) { return std::string(static_cast<const char*>(sid), ::GetLengthSid(sid)); }

std::vector<Run> RunsOf(const ACL* list) {
  std::vector<Run> runs;
  GENERIC_MAPPING file{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(const_cast<ACL*>(list), i, &entry)) break;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    // What a folder passes on to what is made in it: nothing to the file itself.
    if ((header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
    const bool inherited = (header->AceFlags & INHERITED_ACE) != 0;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE) {
      Run run;
      run.type = header->AceType;
      run.inherited = inherited;
      run.other.assign(static_cast<const char*>(entry), header->AceSize);
      runs.push_back(std::move(run));
      continue;
    }
    // Allowed and denied entries share one layout.
    const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    ACCESS_MASK mask = ace->Mask;
    ::MapGenericMask(&mask, &file);
    if (runs.empty() || runs.back().type != header->AceType || runs.back().inherited != inherited ||
        !runs.back().other.empty()) {
      Run run;
      run.type = header->AceType;
      run.inherited = inherited;
      runs.push_back(std::move(run));
    }
    runs.back().masks[SidBytes(const_cast<DWORD*>(&ace->SidStart))] |= mask;
  }
  return runs;
}

}  // namespace

bool SameAccess(const ACL* one, const ACL* other) {
  if (!one || !other) return one == other;
  return RunsOf(one) == RunsOf(other);
}

}  // namespace marbelo::win
