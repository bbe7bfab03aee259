/*
 * Tests the simulate command, which plays the monitor: it takes a client's request, applies it to
 * a wall kept in a JSON state file, and writes a reply. Requests mostly come from the compose
 * command and replies are read with decode --json, so the tests follow the same path as a client.
 * The state file is the one thing that carries over between runs; it is created with defaults when
 * it does not exist, and tests also write or inspect it directly. Commands that cannot be followed
 * give messages but no failure, whereas an unreadable request or state does fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "cli/tests/run_tool.h"
#include "cli/tests/temp_dir.h"

namespace {

using TJson = nlohmann::ordered_json;

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The request body that a client composes for these compose arguments.
std::string Request(std::vector<std::string> args) {
  // `args` is taken by value because the command name is put in front of it.
  args.insert(args.begin(), "compose");
  return RunTool(args).Out;
}

// What a client reads from a reply: the one entry of decode --json.
TJson Decoded(const std::string& reply) { return TJson::parse(RunTool({"decode", "--json", "-"}, reply).Out)[0]; }

// GoogleTest builds a new fixture object for each test, so each starts with its own directory and
// without a state file. Runs within one test share the state.
class Simulate : public ::testing::Test {
protected:
  TToolRun Answer(const std::string& request, std::vector<std::string> options = {}) {
    std::vector<std::string> args{"simulate", "--state", State};
    args.insert(args.end(), options.begin(), options.end());
    // The "-" comes last, as the request operand, after the options a test adds; the request
    // itself goes in on standard input.
    args.push_back("-");
    return RunTool(args, request);
  }

  TTempDir Dir;
  // Must stay below Dir: members are initialised in the order of their declaration, and this one
  // calls Dir.Path. It only names the file and does not create it.
  const std::string State = Dir.Path("monitor.json");
};

// The runs build on each other, so their order matters: the layout goes from 9 windows to 4 and
// then to 1, each run starting from the state that the last one left.
TEST_F(Simulate, KeepsTheWallBetweenRequests) {
  const TToolRun first = Answer(Request({"--naming", "1001:192.0.2.10:7", "--screen-count", "9", "--full-screen", "2"}));
  EXPECT_EQ(first.Status, kExitOk);
  EXPECT_EQ(first.Err, "");
  const TJson wall = Decoded(first.Out);
  EXPECT_EQ(wall["error"]["value"], "0x0000000000000000");
  EXPECT_EQ(wall["screenCount"], 9);
  EXPECT_EQ(wall["fullScreenNo"], 2);
  ASSERT_EQ(wall["windows"].size(), 9u);
  // The default cameras are numbered from 1 and the windows from 0, so window 8 shows 通道9.
  EXPECT_EQ(wall["windows"][8], TJson::parse(R"({"window": 8, "cameraNaming": "通道9", "status": 1,
      "statusText": "实时", "videoState": "正常", "reported": true})"));
  EXPECT_EQ(wall["cpuUtilization"], "12%");

  // The state file was made with the defaults and holds the new layout.
  const TJson state = TJson::parse(ReadWhole(State));
  EXPECT_EQ(state["screenCount"], 9);
  EXPECT_EQ(state["fullScreenNo"], 2);
  // The state keeps its 16 windows although the layout shows 9; the layout limits what is
  // answered, not what is stored.
  EXPECT_EQ(state["windows"].size(), 16u);

  // A request that sets nothing sees the same wall; a smaller layout leaves full-screen.
  EXPECT_EQ(Decoded(Answer(Request({"--naming", "1001"})).Out)["screenCount"], 9);
  const TJson four = Decoded(Answer(Request({"--naming", "1001", "--screen-count", "4"})).Out);
  // Window 2 still exists among windows 0 to 3, so full-screen stays. With a single window only
  // number 0 is left, and full-screen falls back to -1.
  EXPECT_EQ(four["screenCount"], 4);
  EXPECT_EQ(four["fullScreenNo"], 2);
  const TJson one = Decoded(Answer(Request({"--naming", "1001", "--screen-count", "1"})).Out);
  EXPECT_EQ(one["fullScreenNo"], -1);
  EXPECT_EQ(Decoded(Answer(Request({"--naming", "1001", "--full-screen", "-1"})).Out)["fullScreenNo"], -1);
}

// The state file is the tester's to edit: cameras, statuses, figures and the status word.
TEST_F(Simulate, AnswersFromAnEditedState) {
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before the tool reads it.
  std::ofstream(State) << R"({"statusWord": 5, "screenCount": 4, "fullScreenNo": -1,
      "windows": [{"window": 0, "cameraNaming": "东门", "status": 2, "videoState": "信号弱"},
                  {"window": 5, "cameraNaming": "not shown"}],
      "cpuUtilization": "99%", "memUtilization": "90%", "totalMem": "1GB"})";
  const TToolRun run = Answer(Request({"--naming", "1001"}));
  EXPECT_EQ(run.Status, kExitOk);
  const TJson wall = Decoded(run.Out);
  EXPECT_EQ(wall["error"]["value"], "0x3000003C00000005");
  EXPECT_EQ(wall["windows"][0]["cameraNaming"], "东门");
  EXPECT_EQ(wall["windows"][0]["videoState"], "信号弱");
  // Window 1 is inside the 4-window layout but not in the state, so it is answered without data.
  // Window 5 is in the state but outside the layout and is not sent.
  EXPECT_EQ(wall["windows"][1]["reported"], false);
  EXPECT_EQ(wall["windows"].size(), 4u);
  EXPECT_EQ(wall["totalMem"], "1GB");
}

TEST_F(Simulate, CommandsForAnotherDisplayAreNotApplied) {
  // The simulated display is "1001" unless --display-id says otherwise. Commands for another
  // display are reported one by one, in the order of the request, and the run still succeeds.
  const TToolRun run = Answer(Request({"--naming", "2002", "--screen-count", "9", "--full-screen", "1"}));
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Err,
            "kirumsg simulate: -: SetSplit for display \"2002\" passed over: this is display \"1001\"\n"
            "kirumsg simulate: -: FullScreen for display \"2002\" passed over: this is display \"1001\"\n"
            "kirumsg simulate: -: QueryScreen for display \"2002\" passed over: this is display \"1001\"\n");
  const TJson reply = Decoded(run.Out);
  // The screen query was passed over too, so the reply has no window layout and the count reads 0.
  // The state file, read below, shows the default of 4, not the requested 9.
  EXPECT_EQ(reply["screenCount"], 0);
  EXPECT_EQ(reply["cpuUtilization"], "12%");  // System names no display
  EXPECT_EQ(TJson::parse(ReadWhole(State))["screenCount"], 4);

  // The same state file now serves another display: the identifier comes from the option, and a
  // name outside ASCII has to match as well.
  const TToolRun other = Answer(Request({"--naming", "监控2", "--screen-count", "9"}), {"--display-id", "监控2"});
  EXPECT_EQ(other.Err, "");
  EXPECT_EQ(Decoded(other.Out)["screenCount"], 9);
}

TEST_F(Simulate, CommandsThatNoWallCanFollow) {
  // Written by hand to hold values that no wall has. "4x" must not be read as 4, and ScreenNo 7 is
  // checked against the layout in force, whose windows are 0 to 3. The QueryScreen at the end is
  // still answered, with the unchanged wall.
  const std::string request =
      "<Message><SetSplit DisplayID=\"1001\" Count=\"5\"/><SetSplit DisplayID=\"1001\" Count=\"4x\"/>"
      "<FullScreen DisplayID=\"1001\" ScreenNo=\"7\"/><QueryScreen DisplayID=\"1001\" ScreenNo=\"-1\"/></Message>";
  const TToolRun run = Answer(request);
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Err,
            "kirumsg simulate: -: SetSplit Count \"5\" is no split count\n"
            "kirumsg simulate: -: SetSplit Count \"4x\" is no split count\n"
            "kirumsg simulate: -: FullScreen ScreenNo \"7\" is no window of the 4-window layout\n");
  const TJson reply = Decoded(run.Out);
  EXPECT_EQ(reply["screenCount"], 4);
  EXPECT_EQ(reply["fullScreenNo"], -1);
  EXPECT_EQ(reply["cpuUtilization"], "未知");  // no System asked for
}

// A request that is no "Message" document is answered with status word 1 and
// an empty "Message"; the state stays as it was.
TEST_F(Simulate, RequestsThatAreNoMessageDocument) {
  // The first reason gives offset 9 because "<Message>" takes the characters 0 to 8. The last
  // request begins with a NUL, so its length is passed explicitly, 1 + 10 = 11; without it the
  // string would end before its first character.
  const struct {
    std::string request;
    std::string why;
  } cases[] = {
      {"<Message><QueryScreen DisplayID=\"1001\"", "Element tag at offset 9 unterminated"},
      {"<Request/>", "Root element 'Request' is not 'Message'"},
      {"", "Empty document"},
      {std::string("\0<Message/>", 11), "Empty document"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const TToolRun run = Answer(c.request);
    // The run fails and yet writes a reply, since a client waiting for an answer has to get one.
    // The first 20 bytes skipped below are the header.
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err, "kirumsg simulate: -: not a well-formed \"Message\" document: " + c.why +
                           "; answered with status word 1\n");
    EXPECT_EQ(run.Out.substr(20), "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n<Message/>\r\n");
    EXPECT_EQ(Decoded(run.Out)["error"]["value"], "0x3000003C00000001");
    // Checked in each round, as the cases share one path: a bad request must not even create the
    // state file.
    EXPECT_FALSE(std::filesystem::exists(State));
  }
}

TEST_F(Simulate, RefusesAStateFileThatIsNoDescription) {
  // A state has the format of a reply description, except that "body" is refused. The unfinished
  // text is 17 characters long, so its end is reported at column 18.
  const struct {
    std::string state;
    std::string problem;
  } cases[] = {
      {"{\"screenCount\": 4", "not JSON: parse error at line 1, column 18: syntax error while parsing object - "
                              "unexpected end of input; expected '}'"},
      {"{\"split\": 4}", "unknown field \"split\""},
      {"{\"body\": \"<Message/>\"}", "a monitor's state holds no \"body\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // Opening the stream truncates the file, so each case replaces the state of the one before,
    // and it is closed again before the run.
    std::ofstream(State) << c.state;
    const TToolRun run = Answer(Request({"--naming", "1001"}));
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "kirumsg simulate: state " + State + ": " + c.problem + "\n");
    // The refused file must keep its contents, so that an editing mistake does not cost the tester
    // the state.
    EXPECT_EQ(ReadWhole(State), c.state);
  }
  // Calls RunTool directly because Answer always passes the fixture's own state path.
  const TToolRun directory = RunTool({"simulate", "--state", Dir.Path(""), "-"}, Request({"--naming", "1001"}));
  EXPECT_EQ(directory.Status, kExitFailure);
  EXPECT_EQ(directory.Err, "kirumsg simulate: state " + Dir.Path("") + ": cannot read: Is a directory\n");
}

TEST_F(Simulate, WritesTheReplyToAFile) {
  const std::string reply = Dir.Path("reply.bin");
  const TToolRun run = Answer(Request({"--naming", "1001"}), {"-o", reply});
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(Decoded(ReadWhole(reply))["screenCount"], 4);
  EXPECT_EQ(Answer(Request({"--naming", "1001"}), {"-o", "/dev/full"}).Err,
            "kirumsg simulate: /dev/full: cannot write: No space left on device\n");

  // A state that cannot be kept is a failure, and nothing is answered.
  const std::string lost = Dir.Path("gone/monitor.json");
  const TToolRun unkept = RunTool({"simulate", "--state", lost, "-"}, Request({"--naming", "1001"}));
  EXPECT_EQ(unkept.Status, kExitFailure);
  EXPECT_EQ(unkept.Out, "");
  EXPECT_EQ(unkept.Err, "kirumsg simulate: state " + lost + ": cannot open for writing: No such file or directory\n");
  // The state is replaced whole, through a file beside it that does not stay.
  EXPECT_TRUE(std::filesystem::exists(State));
  EXPECT_FALSE(std::filesystem::exists(State + ".part"));
}

// A plain TEST needs a suite name other than that of the fixture, as GoogleTest does not allow
// TEST and TEST_F in one suite. No directory is needed: the arguments are refused before
// request.xml or s.json would be opened.
TEST(SimulateUsage, Errors) {
  EXPECT_EQ(RunTool({"simulate", "--help"}).Out.find("Usage: kirumsg simulate --state FILE"), 0u);
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"simulate", "request.xml"}, "--state is required"},
      {{"simulate", "--state", "s.json"}, "no request given"},
      {{"simulate", "--state", "-", "request.xml"}, "--state needs a file, which is written back"},
      {{"simulate", "--state", "s.json", "--display-id", "ก", "-"},
       "--display-id: \"ก\" has no code in code page 936 (GB2312)"},
  };
  for (const auto& c : cases) {
    const TToolRun run = RunTool(c.args);
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_EQ(run.Err, "kirumsg simulate: " + c.problem + "\nTry 'kirumsg simulate --help'.\n");
  }
}

}  // namespace
