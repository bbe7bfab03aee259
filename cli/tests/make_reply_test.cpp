/*
 * Tests the make-reply command, which turns a JSON description into the bytes of a monitor's
 * reply, by running it in-process and comparing those bytes. MakeReply and DecodeJson form the
 * main path: a description goes in on standard input, the reply comes out, and decode --json reads
 * it back the way a client would. Building on that, the round-trip test feeds decode's output to
 * make-reply again and expects identical bytes. The remaining tests cover writing to a file, wrong
 * descriptions and wrong arguments.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "cli/tests/run_tool.h"
#include "cli/tests/temp_dir.h"

namespace {

using TJson = nlohmann::ordered_json;

// Binary mode keeps the CR LF pairs and other bytes as they are. A file that cannot be opened
// reads as an empty string.
std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The reply that make-reply writes for a description given on standard input.
std::string MakeReply(const std::string& description) {
  // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a function
  // that returns one. After a failure the caller goes on with whatever was written.
  const TToolRun run = RunTool({"make-reply", "-"}, description);
  EXPECT_EQ(run.Status, kExitOk) << run.Err;
  return run.Out;
}

// What decode --json says of a reply, its one entry.
TJson DecodeJson(const std::string& reply) {
  // The exit status is not checked here. Output that is not JSON makes parse throw, which fails
  // the calling test.
  const TToolRun run = RunTool({"decode", "--json", "-"}, reply);
  return TJson::parse(run.Out)[0];
}

// Ties the two example files together: a change to the description or to the writer must come with
// a regenerated binary file, byte for byte.
TEST(MakeReply, SampleIsWrittenFromItsDescription) {
  const TToolRun run = RunTool({"make-reply", TARNIK_SAMPLE_DESCRIPTION});
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, ReadWhole(TARNIK_SAMPLE_REPLY)) << "examples/data/sample_reply.bin is out of date: "
                                                        "regenerate it with kirumsg make-reply";
}

TEST(MakeReply, WritesTheHeaderAndGbBody) {
  const std::string reply = MakeReply(R"({"statusWord": 7, "screenCount": 4, "fullScreenNo": 2,
      "windows": [{"window": 1, "cameraNaming": "东门<1>", "status": 2, "videoState": "正常"},
                  {"window": 3, "cameraID": "cam7"}],
      "cpuUtilization": "37%", "totalMem": "4096MB"})");
  // Windows that the description leaves out get no Job; a listed window gets Naming, VideoState
  // and Status even when they were not given, but CameraID only when it was. "37%" loses its
  // percent sign while "4096MB" stays whole, and the absent memUtilization leaves no attribute.
  // The angle brackets of the name are escaped.
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n"
      "<Message>\r\n"
      "<QueryScreenRet SplitCount=\"4\" FullScreenNo=\"2\">\r\n"
      // 东门, 正常
      "<Job ScreenNo=\"1\" Naming=\"\xB6\xAB\xC3\xC5&lt;1&gt;\" VideoState=\"\xD5\xFD\xB3\xA3\" Status=\"2\"/>\r\n"
      "<Job ScreenNo=\"3\" Naming=\"\" CameraID=\"cam7\" VideoState=\"\" Status=\"0\"/>\r\n"
      "</QueryScreenRet>\r\n"
      "<SystemRet CPUUsage=\"37\" TotalMem=\"4096MB\"/>\r\n"
      "</Message>\r\n";
  // The header is 20 bytes: the body length starts at byte 4 and the status word 7 at byte 16,
  // both with the low byte first. A body of 300 bytes would give 0x2C, 0x01. Two length bytes are
  // enough while the body stays below 65536. The casts are needed because a braced list does not
  // allow narrowing of values that are not constants.
  const std::string header{0, 0, 0, 0, static_cast<char>(body.size() & 0xFF), static_cast<char>(body.size() >> 8),
                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0};
  EXPECT_EQ(reply, header + body);

  const TJson read = DecodeJson(reply);
  EXPECT_EQ(read["error"]["value"], "0x3000003C00000007");
  EXPECT_EQ(read["windows"][1]["cameraNaming"], "东门<1>");
  // Window 3 has an empty Naming, so its CameraID is read as the name.
  EXPECT_EQ(read["windows"][3]["cameraNaming"], "cam7");
  EXPECT_EQ(read["memUtilization"], "未知");

  // The least a description says: an empty "Message".
  EXPECT_EQ(MakeReply(R"({"fullScreenNo": -2})").substr(20),
            "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n<Message/>\r\n");
}

// decode --json | make-reply gives the same bytes back. Replies whose values a
// client reads the same from another body carry the body in the description.
TEST(MakeReply, DecodeJsonRoundTripsByteForByte) {
  // `bodyKept` says whether decode adds a "body" field, which it needs to do when the decoded
  // fields alone would give other bytes. With the camera identifier, "3107" is read as the
  // cameraNaming, and writing that back would produce Naming instead of CameraID. Windows listed
  // as 2, 0 would come back sorted. A body that is refused has no fields to rebuild it from.
  const struct {
    const char* name;
    std::string description;
    bool bodyKept;
  } cases[] = {
      {"sample", ReadWhole(TARNIK_SAMPLE_DESCRIPTION), false},
      {"status word, gaps", R"({"statusWord": 5, "screenCount": 9, "windows": [{"window": 8, "status": -1}]})",
       false},
      {"no query answer", R"({"fullScreenNo": -2, "cpuUtilization": "5%", "memUtilization": "1G"})", false},
      {"no system figure", R"({"fullScreenNo": -2, "memUtilization": "1G"})", true},
      {"no system answer", R"({"screenCount": 1, "fullScreenNo": 0, "windows": [{"window": 0}]})", false},
      {"camera identifier", R"({"screenCount": 4, "windows": [{"window": 0, "cameraID": "3107"}]})", true},
      {"out of order", R"({"screenCount": 4, "windows": [{"window": 2}, {"window": 0}]})", true},
      {"out of range", R"({"screenCount": 5, "fullScreenNo": 16, "cpuUtilization": "150%"})", true},
      {"not a document", R"({"statusWord": 3, "body": "<Message><Job>"})", true},
      {"other root", R"({"body": "<Reply/>"})", true},
      {"empty body", R"({"body": ""})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = MakeReply(c.description);
    // The status stays unchecked because the last cases are refused replies, for which decode
    // fails but still prints an entry.
    const TToolRun decoded = RunTool({"decode", "--json", "-"}, reply);
    EXPECT_EQ(TJson::parse(decoded.Out)[0].contains("body"), c.bodyKept) << decoded.Out;
    // decode's output goes in whole, so make-reply has to accept an array of one entry, along with
    // the fields that decode adds, such as "file" and "error".
    EXPECT_EQ(MakeReply(decoded.Out), reply);
  }
}

TEST(MakeReply, WritesToAFile) {
  TTempDir dir;
  const std::string path = dir.Path("reply.bin");
  const TToolRun run = RunTool({"make-reply", "-o", path, TARNIK_SAMPLE_DESCRIPTION});
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(ReadWhole(path), ReadWhole(TARNIK_SAMPLE_REPLY));

  // /dev/full can be opened, but writes to it fail with "no space left", which tests the write
  // error. The path below lies in a directory that does not exist and so fails earlier, on
  // opening.
  const TToolRun full = RunTool({"make-reply", "--output=/dev/full", TARNIK_SAMPLE_DESCRIPTION});
  EXPECT_EQ(full.Status, kExitFailure);
  EXPECT_EQ(full.Err, "kirumsg make-reply: /dev/full: cannot write: No space left on device\n");
  const TToolRun nowhere = RunTool({"make-reply", "-o", dir.Path("no/such/dir"), TARNIK_SAMPLE_DESCRIPTION});
  EXPECT_EQ(nowhere.Status, kExitFailure);
  EXPECT_EQ(nowhere.Err, "kirumsg make-reply: " + dir.Path("no/such/dir") +
                             ": cannot open for writing: No such file or directory\n");
}

// Each problem names the field, and nothing is written.
TEST(MakeReply, RefusesWrongDescriptions) {
  // Paths in the problems use the position in the array, counted from 0, not the window number:
  // "windows[0].window" is reported for an entry that has no number. Numbers are not converted, so
  // "4" and 4.5 are both refused. The status word is unsigned, with 4294967295 as its top, while
  // screenCount is a signed 32-bit number. In the first case the closing brace is the 19th
  // character, hence column 19.
  const struct {
    std::string description;
    std::string problem;
  } cases[] = {
      {R"({"screenCount": 4,})", "not JSON: parse error at line 1, column 19: syntax error while parsing object key - "
                                 "unexpected '}'; expected string literal"},
      {"", "not JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
           "expected '[', '{', or a literal"},
      {R"({"splitCount": 4})", "unknown field \"splitCount\""},
      {R"({"windows": [{"window": 0}, {"window": 1, "naming": "x"}]})", "unknown field \"windows[1].naming\""},
      {R"({"windows": [{"window": 0}, {"window": 1, "cameraNaming": "门😀"}]})",
       "windows[1].cameraNaming: \"😀\" (U+1F600) has no code in code page 936 (GB2312)"},
      {R"({"totalMem": "กข"})", "totalMem: \"ก\" (U+0E01) has no code in code page 936 (GB2312)"},
      {R"({"windows": [{"status": 1}]})", "windows[0].window: is required"},
      {R"({"screenCount": "4"})", "screenCount: needs an integer from -2147483648 to 2147483647"},
      {R"({"screenCount": 4.5})", "screenCount: needs an integer from -2147483648 to 2147483647"},
      {R"({"statusWord": -1})", "statusWord: needs an integer from 0 to 4294967295"},
      {R"({"statusWord": 4294967296})", "statusWord: needs an integer from 0 to 4294967295"},
      {R"({"windows": {"window": 0}})", "windows: needs an array"},
      {R"({"windows": [{"window": 0, "reported": 1}]})", "windows[0].reported: needs true or false"},
      {R"({"memUtilization": 62})", "memUtilization: needs a text"},
      {R"("reply")", "a reply description is a JSON object"},
      {R"([{}, {}])", "an array of 2 replies; one reply is made at a time"},
      {R"([{"file": "x.bin", "error": {"meaning": "cannot open: No such file or directory"}}])",
       "the entry is for a file that was not decoded: cannot open: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const TToolRun run = RunTool({"make-reply", "-"}, c.description);
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Out, "");
    // Standard input is named "-" in the message, just as it was given on the command line.
    EXPECT_EQ(run.Err, "kirumsg make-reply: -: " + c.problem + "\n");
  }
  EXPECT_EQ(RunTool({"make-reply", "/no/such.json"}).Err,
            "kirumsg make-reply: /no/such.json: cannot open: No such file or directory\n");
}

TEST(MakeReply, Usage) {
  EXPECT_EQ(RunTool({"make-reply", "-h"}).Out.find("Usage: kirumsg make-reply [-o FILE] DESCRIPTION\n"), 0u);
  // The arguments are judged before a file is opened, so a.json and b.json need not exist.
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"make-reply"}, "no description given"},
      {{"make-reply", "a.json", "b.json"}, "one description at a time"},
      {{"make-reply", "-o"}, "option -o needs a value"},
      {{"make-reply", "-x", "a.json"}, "unknown option -x"},
  };
  for (const auto& c : cases) {
    const TToolRun run = RunTool(c.args);
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_EQ(run.Err, "kirumsg make-reply: " + c.problem + "\nTry 'kirumsg make-reply --help'.\n");
  }
}

}  // namespace
