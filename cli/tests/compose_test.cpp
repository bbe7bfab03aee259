/*
 * Runs the tool with whole command lines and checks the exit status, standard output and standard
 * error, mostly as exact text, so that rewording a message means changing a test. One full request
 * covers the good case; the others leave options out, give values out of range or break the usage.
 * They keep apart values that are merely ignored, a naming that is refused (failure) and a line
 * that cannot be understood (usage).
 */
#include <gtest/gtest.h>

#include "cli/tests/run_tool.h"
#include "tarnik_version.h"
#include "xml/tests/worked_example.h"

namespace {

const std::string kFullBody = kWorkedExampleRequest;

// Options appear both as two arguments and joined by '=', so that this one request covers both
// spellings.
const std::vector<std::string> kFullRequest = {"compose",        "--naming",      "1001:192.0.2.10:7",
                                               "--src-id=C01",   "--screen-count", "4",
                                               "--full-screen",  "2"};

TEST(Compose, WritesTheRawBody) {
  const TToolRun run = RunTool(kFullRequest);
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, kFullBody);
  EXPECT_EQ(run.Out.size(), 259u);
}

TEST(Compose, SummaryShowsWhatAClientReads) {
  std::vector<std::string> args = kFullRequest;
  args.push_back("--summary");
  const TToolRun run = RunTool(args);
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Out, "BodySize  259\nDestID    1001\nMsgValid  1\n\n" + kFullBody);
}

// Three ways to the same minimal body: the options absent, the values 0 and -2, and values out of
// range. Only the last warns, and it still succeeds.
TEST(Compose, LeftOutAndOutOfRangeValuesLeaveTheirCommandOut) {
  const std::string minimal =
      "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n"
      "<Message ClientID=\"\">\r\n"
      "<Naming>1001</Naming>\r\n"
      "<QueryScreen DisplayID=\"1001\" ScreenNo=\"-1\"/>\r\n"
      "<System/>\r\n"
      "</Message>\r\n";
  const TToolRun plain = RunTool({"compose", "--naming", "1001"});
  EXPECT_EQ(plain.Status, kExitOk);
  EXPECT_EQ(plain.Out, minimal);

  // The values that mean "leave it out" are taken quietly.
  const TToolRun ignore = RunTool({"compose", "--naming", "1001", "--screen-count", "0", "--full-screen", "-2"});
  EXPECT_EQ(ignore.Out, minimal);
  EXPECT_EQ(ignore.Err, "");

  const TToolRun out = RunTool({"compose", "--naming", "1001", "--screen-count", "5", "--full-screen", "16"});
  EXPECT_EQ(out.Status, kExitOk);
  EXPECT_EQ(out.Out, minimal);
  EXPECT_EQ(out.Err,
            "kirumsg compose: warning: --screen-count 5 is no split count (1, 4, 6, 7, 8, 9, 10, 13, 16); "
            "the request sets no layout\n"
            "kirumsg compose: warning: --full-screen 16 is no window (0 to 15, or -1 for none); "
            "the request has no full-screen command\n");

  // Unlike -2, a full-screen value of -1 is a command of its own and must appear in the request.
  const TToolRun none = RunTool({"compose", "--naming", "1001", "--full-screen", "-1"});
  EXPECT_NE(none.Out.find("<FullScreen DisplayID=\"1001\" ScreenNo=\"-1\"/>\r\n"), std::string::npos);
}

// The raw output stays in code page 936, while the summary is turned back into UTF-8. The expected
// naming is split before its 1, because a hex escape takes in every hex digit that follows and
// \xD81 would be read as one escape.
TEST(Compose, TextsGoFromUtf8ToCodePage936) {
  const TToolRun raw = RunTool({"compose", "--naming", "监控1", "--src-id", "东门&😀"});
  EXPECT_EQ(raw.Status, kExitOk);
  // 东门, then '&' escaped and the character that code page 936 lacks as '?'.
  EXPECT_NE(raw.Out.find("<Message ClientID=\"\xB6\xAB\xC3\xC5&amp;?\">\r\n"), std::string::npos);
  // 监控
  EXPECT_NE(raw.Out.find("<Naming>\xBC\xE0\xBF\xD8" "1</Naming>\r\n"), std::string::npos);

  const TToolRun summary = RunTool({"compose", "--naming", "监控1", "--summary"});
  EXPECT_NE(summary.Out.find("DestID    监控1\n"), std::string::npos);
  EXPECT_NE(summary.Out.find("<Naming>监控1</Naming>\r\n"), std::string::npos);
}

// "A:B" has two parts, while the accepted forms have one, three or four. The raw output is then
// empty, but the summary still prints its three fields, with size 0 and no DestID.
TEST(Compose, RefusedNamingWritesNoBodyAndFails) {
  const std::string refused =
      "kirumsg compose: the naming \"A:B\" is refused (MsgValid 0): use DEVID, DEVID:IP:PLATID or "
      "DEVID:DEVID2:IP:PLATID, with identifiers of 1 to 31 bytes and an IPv4 address in dotted decimal\n";
  const TToolRun raw = RunTool({"compose", "--naming", "A:B"});
  EXPECT_EQ(raw.Status, kExitFailure);
  EXPECT_EQ(raw.Out, "");
  EXPECT_EQ(raw.Err, refused);

  const TToolRun summary = RunTool({"compose", "--naming", "A:B", "--summary"});
  EXPECT_EQ(summary.Status, kExitFailure);
  EXPECT_EQ(summary.Out, "BodySize  0\nDestID    \nMsgValid  0\n\n");
  EXPECT_EQ(summary.Err, refused);

  // An empty naming was given and is refused, so this is a failure; leaving the option out is a
  // usage error.
  EXPECT_EQ(RunTool({"compose", "--naming", ""}).Status, kExitFailure);
}

TEST(Compose, Usage) {
  const TToolRun help = RunTool({"compose", "--help"});
  EXPECT_EQ(help.Status, kExitOk);
  // Comparing find with 0 asks that the output begin with this text and leaves the rest of the
  // help free to change.
  EXPECT_EQ(help.Out.find("Usage: kirumsg compose --naming NAMING"), 0u);

  // "--s" fits --screen-count, --src-id and --summary alike, hence ambiguous, while "-s" is looked
  // up as a short option and is unknown. A lone "-" counts as an argument, not as standard input.
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"compose"}, "--naming is required"},
      {{"compose", "--naming"}, "option --naming needs a value"},
      {{"compose", "--naming", "1001", "extra"}, "unexpected argument \"extra\""},
      {{"compose", "--naming", "1001", "--count", "4"}, "unknown option --count"},
      {{"compose", "--naming", "1001", "--summary=no"}, "option --summary takes no value"},
      {{"compose", "--naming", "1001", "-s"}, "unknown option -s"},
      {{"compose", "--naming", "1001", "--s"}, "ambiguous option --s"},
      {{"compose", "--naming", "1001", "-"}, "unexpected argument \"-\""},
  };
  for (const auto& c : cases) {
    const TToolRun run = RunTool(c.args);
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "kirumsg compose: " + c.problem + "\nTry 'kirumsg compose --help'.\n");
  }

  // The last two values lie one outside the ends of a 32-bit integer, 2147483647 and -2147483648.
  // These errors come without the hint to try --help.
  for (const std::string bad : {"four", "4x", " 4", "", "2147483648", "-2147483649"}) {
    SCOPED_TRACE(bad);
    const TToolRun run = RunTool({"compose", "--naming", "1001", "--screen-count", bad});
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "kirumsg compose: --screen-count needs an integer, not \"" + bad + "\"\n");
  }
  // A leading plus sign is accepted, although a leading space is not.
  EXPECT_EQ(RunTool({"compose", "--naming", "1001", "--full-screen", "+3"}).Status, kExitOk);
}

TEST(Kirumsg, Commands) {
  EXPECT_EQ(RunTool({}).Status, kExitUsage);
  for (const char* help : {"--help", "-h", "help"}) {
    const TToolRun run = RunTool({help});
    EXPECT_EQ(run.Status, kExitOk);
    EXPECT_EQ(run.Out.find("Usage: kirumsg compose"), 0u);
  }
  const TToolRun version = RunTool({"--version"});
  EXPECT_EQ(version.Status, kExitOk);
  EXPECT_EQ(version.Out, std::string("kirumsg (tarnik) ") + kTarnikVersion + "\n");
  EXPECT_EQ(RunTool({"compose", "-h"}).Out.find("Usage: kirumsg compose --naming NAMING"), 0u);

  // The unknown command or option is named first, and the general usage follows it on standard
  // error.
  const TToolRun unknown = RunTool({"encode"});
  EXPECT_EQ(unknown.Status, kExitUsage);
  EXPECT_EQ(unknown.Err.find("kirumsg: unknown command \"encode\"\nUsage: kirumsg compose"), 0u);
  const TToolRun option = RunTool({"-j"});
  EXPECT_EQ(option.Status, kExitUsage);
  EXPECT_EQ(option.Err.find("kirumsg: unknown option \"-j\"\nUsage: kirumsg compose"), 0u);
}

}  // namespace
