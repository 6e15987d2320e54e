// The save dialog's run: a starting name it refuses is dropped and the
// dialog opens once more without one; every other failure is reported.
#include <windows.h>

#include <cderr.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "window/controls/save_dialog.h"

namespace marbelo::test {
namespace {

using win::SaveDialog;

// Stands in for the system's dialog: gives the queued outcomes in turn and
// records the name each run was offered.
class ScriptedDialog {
 public:
  // One queued run: the system's outcome, and the name it writes back into the dialog's buffer,
  // which is used only when the outcome says a name was chosen.
  struct Turn {
    SaveDialog::Outcome outcome;
    const wchar_t* chosen = L"";
  };
  explicit ScriptedDialog(std::vector<Turn> turns) : turns_(std::move(turns)) {}

  // Each run first records the name it was offered, then takes the turn at that run's count. More
  // runs than queued turns make turns_.at throw. The lambda holds this, so the ScriptedDialog must
  // outlive every run of the returned runner.
  SaveDialog::Runner Runner() {
    return [this](OPENFILENAMEW& dialog) {
      offered.emplace_back(dialog.lpstrFile);
      const Turn turn = turns_.at(offered.size() - 1);
      // The copy is cut off at nMaxFile characters, terminator included, so it never writes past
      // the dialog's buffer.
      if (turn.outcome.chosen) ::lstrcpynW(dialog.lpstrFile, turn.chosen, static_cast<int>(dialog.nMaxFile));
      return turn.outcome;
    };
  }
  std::vector<std::wstring> offered;

 private:
  std::vector<Turn> turns_;
};

// The first run is refused with the given code and the second succeeds. The second run is offered
// an empty name, and the chosen name ends up in FileName.
TEST(SaveDialog, ARefusedStartingNameIsDroppedAndTheDialogOpensOnceMoreWithNone) {
  for (DWORD refusal : {DWORD{FNERR_INVALIDFILENAME}, DWORD{FNERR_BUFFERTOOSMALL}}) {
    ScriptedDialog system({{{false, refusal}}, {{true, 0}, L"C:\\Pages\\list.htm"}});
    SaveDialog dialog(system.Runner());
    dialog.FileName = L"C:\\Pages\\l<i>st";
    EXPECT_TRUE(dialog.Execute(nullptr)) << refusal;
    EXPECT_EQ(system.offered, (std::vector<std::wstring>{L"C:\\Pages\\l<i>st", L""})) << refusal;
    EXPECT_EQ(dialog.FileName, L"C:\\Pages\\list.htm") << refusal;
  }
}

// The first Execute takes two turns: the refusal, then a cancel, which leaves FileName empty. The
// second Execute takes the third turn and starts from that empty name.
TEST(SaveDialog, ACancelAfterARefusedNameLeavesNoNameSoTheNextClickStartsClean) {
  ScriptedDialog system({{{false, FNERR_INVALIDFILENAME}}, {{false, 0}}, {{false, 0}}});
  SaveDialog dialog(system.Runner());
  dialog.FileName = L"bad";
  EXPECT_FALSE(dialog.Execute(nullptr));
  EXPECT_EQ(dialog.FileName, L"");
  EXPECT_FALSE(dialog.Execute(nullptr));
  EXPECT_EQ(system.offered, (std::vector<std::wstring>{L"bad", L"", L""})) << "one retry, then the name stays empty";
}

// A failure that is not a refusal is reported after one run, with no retry. A refusal on the retry
// is reported after two runs. Either way the message carries the code in decimal.
TEST(SaveDialog, OtherFailuresAndASecondRefusalReachTheErrorReport) {
  struct Case {
    std::vector<ScriptedDialog::Turn> turns;
    std::size_t runs;
    std::string message;
  };
  const Case cases[] = {
      {{{{false, CDERR_INITIALIZATION}}}, 1, "The save dialog failed (error 2)"},
      {{{{false, FNERR_INVALIDFILENAME}}, {{false, FNERR_INVALIDFILENAME}}}, 2, "The save dialog failed (error 12290)"},
  };
  for (const Case& c : cases) {
    ScriptedDialog system(c.turns);
    SaveDialog dialog(system.Runner());
    dialog.FileName = L"kept";
    try {
      dialog.Execute(nullptr);
      // Reached only if Execute returned instead of throwing.
      ADD_FAILURE() << "no failure";
    } catch (const Error& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(system.offered.size(), c.runs) << c.message;
  }
}

}  // namespace
}  // namespace marbelo::test
