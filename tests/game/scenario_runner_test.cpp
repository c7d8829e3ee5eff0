/*
 * Tests the scenario runner by feeding it scripts as text and checking its exit status and what it
 * writes. A malformed line or an out-of-range value stops the run with status 2, a failed expect
 * stops it with status 1, and 0 means every line held. RunText puts each script in a string stream
 * and returns the status together with both outputs. One test feeds the output of print back in as
 * a script, so print must write lines that the runner accepts and that hold against the state it
 * printed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/sim/Scenario.h"

using mabeluta::sim::RunScenario;

namespace {

struct Outcome {
  int status;
  std::string out, err;
};
// Every call gets fresh input and output streams, so one case's output never mixes into another's.
Outcome RunText(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = RunScenario(in, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace

TEST(ScenarioRunner, MalformedLinesAndValuesOutOfRangeStopWithTwoAndTheirLine) {
  struct Case {
    std::string script;
    const char* message;
  };
  std::string emptyRows;
  for (int row = 0; row < 11; ++row) emptyRows += ". . . . . .\n";
  // A message only has to appear somewhere in the error output, so several cases check just a
  // fragment of it.
  const Case cases[] = {
      {"seed 1\nfly\n", "line 2: unknown command 'fly'"},
      {"level 3\n", "line 1: level 3 is out of range 0..2"},
      {"layout x\n", "line 1: layout: 'x' is not a decimal integer"},
      {"wait -1\n", "out of range"},
      {"wait 99999999999999999999\n", "not a decimal integer"},
      {"key ab\n", "one character"},
      {"keys \xff\n", "UTF-8"},
      {"set SaiSai.Tag 21\n", "out of range"},
      {"set Timer2.Interval 0\n", "out of range"},
      {"set Nope 1\n", "unknown name 'Nope'"},
      {"fire Timer4\n", "Timer1, Timer2 or Timer3"},
      {"board\n. . . . . .\n", "the block needs 12 lines, found 1"},
      {"board\n" + emptyRows + "2147483648 . . . . .\n",
       "line 13: cell code 2147483648 is out of range"},
      {"board\n" + emptyRows + ". . . . . -2147483649\n",
       "line 13: cell code -2147483649 is out of range"},
      {"key escape\n", "one character or the word space or esc"},
      {"expect preview Box\n", "no preview box"},
      {"start extra\n", "takes 0 argument(s)"},
  };
  for (const Case& c : cases) {
    const Outcome r = RunText(c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " -> " << r.err;
  }
}

TEST(ScenarioRunner, AFailedExpectStopsWithOneShowingBothValues) {
  const Outcome r =
      RunText("seed 1\n# comment\n\nexpect SaiX 4  # trailing comment\nexpect bogus 1\n");
  EXPECT_EQ(r.status, 1);
  // At this point the runner reports SaiX as -1.
  EXPECT_EQ(r.err, "line 4: expect SaiX: expected '4', actual '-1'\n");
}

TEST(ScenarioRunner, PrintWritesAScriptThatHoldsAgainstTheSameState) {
  // The whole setup runs again before the printed lines, so they are checked against the same
  // state that produced them.
  const std::string setup = "seed 77\nlevel 2\nlayout 1\nstart\nwait 2500\nkeys 48zz\n";
  const Outcome printed = RunText(setup + "print\n");
  ASSERT_EQ(printed.status, 0) << printed.err;
  const Outcome replay = RunText(setup + printed.out);
  EXPECT_EQ(replay.status, 0) << replay.err;
  // The level set by the setup must come out under the name GameLebelRadioGroup.ItemIndex.
  EXPECT_NE(printed.out.find("expect GameLebelRadioGroup.ItemIndex 2"), std::string::npos);
}

// A caption value is the whole rest of the line, spaces included, so "12 34" matches only "12 34"
// and "1234" fails with status 1.
TEST(ScenarioRunner, CaptionsCompareAsTextIncludingSpaces) {
  EXPECT_EQ(RunText("set TopPointLabel.Caption 12 34\nexpect TopPointLabel.Caption 12 34\n").status,
            0);
  EXPECT_EQ(RunText("set TopPointLabel.Caption 12 34\nexpect TopPointLabel.Caption 1234\n").status,
            1);
}
