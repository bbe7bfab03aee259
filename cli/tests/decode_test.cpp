/*
 * Runs the decode command in-process through RunTool and compares exit status, standard output and
 * standard error with exact texts. The first tests pin the table, JSON and raw forms on one shared
 * sample reply; later ones build small replies, write them into a temporary directory and pass
 * their paths as arguments. Failures come in two kinds that the tests keep apart: a file whose
 * size disagrees with its header prints no table, while a reply that the message refuses is still
 * shown with its Error. Wrong arguments have a status of their own, kExitUsage.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "cli/tests/run_tool.h"
#include "cli/tests/temp_dir.h"
#include "message/tests/reply_builder.h"

namespace {

using TJson = nlohmann::ordered_json;

// The build has to define this macro as a string. The tests expect the path back in the output
// exactly as it was passed in.
const std::string kSample = TARNIK_SAMPLE_REPLY;

// The whole table is compared, so an added space or row fails here. Values start after the longest
// label, RetCPUUtilization: 17 characters plus 2 spaces. Window cells are padded by terminal
// columns, not by bytes or characters: 东门入口 is 4 characters and 12 UTF-8 bytes but takes 8
// columns, so 7 spaces fill up the 13 + 2 of "Camera naming".
TEST(Decode, SampleAsTable) {
  const TToolRun run = RunTool({"decode", kSample});
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, "File               " + kSample + R"(
Error              0x0000000000000000  code 0x00000000, detail 0: reply accepted
RetScreenCount     16
RetFullScreenNo    3
RetCPUUtilization  37%
RetMemUtilization  62%
RetTotalMem        4096MB

Window  Camera naming  Status  Video state
0       东门入口       1 实时  正常
1       西门入口       1 实时  正常
2       大厅北侧       2 历史  正常
3       一号电梯       1 实时  正常
4       停车场A区      3 轮循  信号弱
5       停车场B区      3 轮循  正常
6       3107           1 实时  正常
7       财务室         2 历史  正常
8       机房           1 实时  正常
9       仓库&装卸区    1 实时  正常
10      南门岗亭       0 空闲  无信号
11      二楼走廊       1 实时  正常
12      三楼走廊       1 实时  正常
13      周界西段       3 轮循  正常
14      周界东段       3 轮循  正常
15      食堂           0 空闲  无视频
)");
}

TEST(Decode, SampleAsJson) {
  const TToolRun run = RunTool({"decode", "--json", kSample});
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Err, "");
  const TJson files = TJson::parse(run.Out);
  // One file still gives an array. ASSERT ends the test on a wrong size, because indexing a const
  // JSON array past its end is undefined; the check of the 16 windows below guards indexes 9 and
  // 15 in the same way.
  ASSERT_EQ(files.size(), 1u);
  const TJson& reply = files[0];
  EXPECT_EQ(reply["file"], kSample);
  // An ordered_json object compares as a sequence of pairs, so the keys must also come in this
  // order, not just carry these values.
  EXPECT_EQ(reply["error"], TJson::parse(R"({"value": "0x0000000000000000", "code": 0, "detail": 0,
                                              "meaning": "reply accepted"})"));
  EXPECT_EQ(reply["statusWord"], 0);
  EXPECT_EQ(reply["screenCount"], 16);
  EXPECT_EQ(reply["fullScreenNo"], 3);
  ASSERT_EQ(reply["windows"].size(), 16u);
  EXPECT_EQ(reply["windows"][0], TJson::parse(R"({"window": 0, "cameraNaming": "东门入口", "status": 1,
      "statusText": "实时", "videoState": "正常", "reported": true})"));
  EXPECT_EQ(reply["windows"][9]["cameraNaming"], "仓库&装卸区");
  EXPECT_EQ(reply["windows"][15], TJson::parse(R"({"window": 15, "cameraNaming": "食堂", "status": 0,
      "statusText": "空闲", "videoState": "无视频", "reported": true})"));
  EXPECT_EQ(reply["cpuUtilization"], "37%");
  EXPECT_EQ(reply["memUtilization"], "62%");
  EXPECT_EQ(reply["totalMem"], "4096MB");
  // Keys in a fixed order, so that the output reads the same every time.
  EXPECT_EQ(run.Out.find("[\n  {\n    \"file\": "), 0u);
}

// The expected bytes are spelled in hex because the output is not UTF-8 here. The line feeds at
// both ends of the searched text make it match a whole row, so padding after the last cell would
// fail too.
TEST(Decode, RawKeepsCodePage936AndAlignsByBytes) {
  const TToolRun run = RunTool({"decode", "--raw", kSample});
  EXPECT_EQ(run.Status, kExitOk);
  // 东门入口, 实时, 正常: eight bytes take eight columns, as the header's 13 + 2.
  EXPECT_NE(run.Out.find("\n0       \xB6\xAB\xC3\xC5\xC8\xEB\xBF\xDA       1 \xCA\xB5\xCA\xB1  \xD5\xFD\xB3\xA3\n"),
            std::string::npos);
  EXPECT_NE(run.Out.find("RetTotalMem        4096MB\n"), std::string::npos);
}

// The layout has 4 windows but only window 1 has a Job. Window 0 must still get an entry, or
// window 1 would move away from index 1.
TEST(Decode, JsonEscapesTextsAndKeepsEmptyWindows) {
  TTempDir dir;
  const std::string path = dir.Write(
      "escapes.bin", BuildReply("<Message><QueryScreenRet SplitCount=\"4\" FullScreenNo=\"-1\">"
                                "<Job ScreenNo=\"1\" Naming=\"a&quot;b\\c&#9;d\" VideoState=\"\" Status=\"9\"/>"
                                "</QueryScreenRet></Message>",
                                5));
  const TToolRun run = RunTool({"decode", "--json", path});
  EXPECT_EQ(run.Status, kExitOk);
  // Searched in the output text before parsing, since parsing undoes the escapes. The XML parser
  // has already turned &quot; and &#9; into a quote and a tab, which JSON then writes as \" and
  // \t.
  EXPECT_NE(run.Out.find(R"("cameraNaming": "a\"b\\c\td")"), std::string::npos);
  const TJson reply = TJson::parse(run.Out)[0];
  // The upper 32 bits are the code and the lower 32 the detail: 0x3000003C is 805306428, and the
  // low half is the status word 5 given to BuildReply.
  EXPECT_EQ(reply["error"]["value"], "0x3000003C00000005");
  EXPECT_EQ(reply["error"]["code"], 805306428);
  EXPECT_EQ(reply["error"]["detail"], 5);
  EXPECT_EQ(reply["error"]["meaning"], "reply accepted; the monitor reported status word 5");
  EXPECT_EQ(reply["statusWord"], 5);
  // A window without a Job is told apart by status -1 and "reported" false; its empty texts alone
  // would not do, since a reported window may have them too.
  EXPECT_EQ(reply["windows"][0], TJson::parse(R"({"window": 0, "cameraNaming": "", "status": -1,
      "statusText": "未知", "videoState": "", "reported": false})"));
  EXPECT_EQ(reply["windows"][1]["cameraNaming"], "a\"b\\c\td");
  // Status 9 has no text of its own and reads as 空闲, the same as status 0, while 未知 is kept for a
  // window that was not reported.
  EXPECT_EQ(reply["windows"][1]["statusText"], "空闲");
  EXPECT_EQ(reply["windows"][1]["reported"], true);
  EXPECT_EQ(reply["fullScreenNo"], -1);
  // The body has no SystemRet, so the figure reads 未知 instead of being left out.
  EXPECT_EQ(reply["cpuUtilization"], "未知");
}

// Control characters from the monitor would reach the terminal: the table
// shows them as \xNN, and the rows stay whole.
TEST(Decode, TableEscapesControlCharacters) {
  TTempDir dir;
  const std::string path = dir.Write(
      "controls.bin", BuildReply("<Message><QueryScreenRet SplitCount=\"1\">"
                                 "<Job ScreenNo=\"0\" Naming=\"a&#27;[2Jb&#10;c\" VideoState=\"&#127;x\" "
                                 "Status=\"1\"/></QueryScreenRet><SystemRet MemUsage=\"&#13;\"/></Message>"));
  const TToolRun run = RunTool({"decode", path});
  EXPECT_EQ(run.Status, kExitOk);
  // An escape counts with its four visible characters: the naming comes to 14 columns, one more
  // than its header, so the column grows and two spaces still follow. DEL, 0x7F, is escaped like
  // the characters below 0x20.
  EXPECT_NE(run.Out.find("\n0       a\\x1B[2Jb\\x0Ac  1 实时  \\x7Fx\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\nRetMemUtilization  \\x0D\n"), std::string::npos);
  EXPECT_EQ(run.Out.find('\x1B'), std::string::npos);
}

// Files that cannot be handed to a message: nothing is decoded from them.
TEST(Decode, FilesThatDisagreeWithTheirHeaderAreNotDecoded) {
  TTempDir dir;
  const std::vector<uint8_t> ten(10, 'x');
  // The files are written while this array is initialised, so they exist before the loop runs.
  // "<Message/>" is 10 bytes, against the claimed 100 and 4. The header-only file claims 16777216
  // bytes, the largest length not refused as too long, so it gets as far as the comparison with
  // the bytes present. dir.Path("") is the directory itself, which can be opened but not read.
  struct Case {
    std::string path;
    std::string problem;
  } cases[] = {
      {dir.Path("missing.bin"), "cannot open: No such file or directory"},
      {dir.Write("empty.bin", {}), "0 bytes, too short for the 20-byte reply header"},
      {dir.Write("short.bin", std::vector<uint8_t>(12, 0)), "12 bytes, too short for the 20-byte reply header"},
      {dir.Write("claims-more.bin", WithLengthField(BuildReply("<Message/>"), 100)),
       "the header gives a body length of 100 bytes, but 10 bytes follow the header"},
      {dir.Write("claims-less.bin", WithLengthField(BuildReply("<Message/>"), 4)),
       "the header gives a body length of 4 bytes, but 10 bytes follow the header"},
      {dir.Write("header-only.bin", BuildHeader(16777216)),
       "the header gives a body length of 16777216 bytes, but 0 bytes follow the header"},
      {dir.Path(""), "cannot read: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const TToolRun run = RunTool({"decode", c.path});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "kirumsg decode: " + c.path + ": " + c.problem + "\n");
  }
}

// Replies that the message refuses: a client reads the Error, and so does the
// user, with the parser's reason for a body that is no "Message" document.
TEST(Decode, RefusedRepliesShowTheirErrorAndFail) {
  TTempDir dir;
  const std::string badDocument =
      "reply refused: the body is not a well-formed XML document with the root \"Message\"";
  // `code` holds the two hex digits in which the Error values differ. `why` is empty where the
  // header alone decides and no body is parsed. The reply with the root "Reply" carries status
  // word 5, yet its detail is expected to be 0: a refused reply does not pass its status word on.
  // In the broken body the start tag is at offset 11, after the 9 characters of "<Message>" and
  // the CR LF, so offsets count from 0.
  struct Case {
    std::string path;
    std::string code;
    std::string problem;
    std::string why;
  } cases[] = {
      {dir.Write("negative.bin", BuildHeader(0xFFFFFFFF)), "3D",
       "reply refused: the header's body length is negative", ""},
      {dir.Write("too-long.bin", BuildHeader(16777217)), "43",
       "reply refused: the header's body length is above 16777216 bytes", ""},
      {dir.Write("broken.bin", BuildReply("<Message>\r\n<SystemRet CPUUsage=\"4\"></Message>")), "40",
       badDocument, "End tag 'Message' at offset 36 does not match start tag 'SystemRet' at offset 11"},
      {dir.Write("other-root.bin", BuildReply("<Reply/>", 5)), "40", badDocument,
       "Root element 'Reply' is not 'Message'"},
      {dir.Write("empty-body.bin", BuildReply("")), "40", badDocument, "Empty document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const TToolRun run = RunTool({"decode", c.path});
    EXPECT_EQ(run.Status, kExitFailure);
    const std::string errorLine =
        "Error              0x000000" + c.code + "00000000  code 0x000000" + c.code + ", detail 0: " + c.problem;
    // The parser's reason has a line of its own, indented to the value column. Without a reason
    // there is no line at all, and RetScreenCount follows the Error directly.
    const std::string whyLine = c.why.empty() ? "" : "                   " + c.why + "\n";
    EXPECT_NE(run.Out.find("\n" + errorLine + "\n" + whyLine + "RetScreenCount     0\n"), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("\nNo windows.\n"), std::string::npos);
    EXPECT_EQ(run.Err, "kirumsg decode: " + c.path + ": " + c.problem + (c.why.empty() ? "" : ": " + c.why) + "\n");

    // The exit status of this second run is not looked at; a refused reply still has its entry in
    // the array.
    const TJson error = TJson::parse(RunTool({"decode", "--json", c.path}).Out)[0]["error"];
    EXPECT_EQ(error["meaning"], c.problem);
    // "why" is left out when there is no reason, not written as an empty text. The lookup below
    // needs its guard because reading a missing key of a const object is undefined.
    EXPECT_EQ(error.contains("why"), !c.why.empty());
    if (!c.why.empty()) {
      EXPECT_EQ(error["why"], c.why);
    }
  }
}

// Every file gets its entry in the JSON array, the ones that could not be
// read too, so that the entries line up with the arguments.
TEST(Decode, GoesOnAfterABadFile) {
  TTempDir dir;
  const std::string missing = dir.Path("missing.bin");
  const TToolRun table = RunTool({"decode", missing, kSample, kSample});
  EXPECT_EQ(table.Status, kExitFailure);
  // The missing file comes first and leaves nothing on standard output, not even the blank line
  // that separates two tables.
  EXPECT_EQ(table.Out.find("File "), 0u);
  // 无视频 is the last cell of the sample's table, so this finds the blank line between the two
  // decoded files.
  EXPECT_NE(table.Out.find("无视频\n\nFile "), std::string::npos);
  EXPECT_EQ(table.Err, "kirumsg decode: " + missing + ": cannot open: No such file or directory\n");

  const TToolRun json = RunTool({"decode", "--json", kSample, missing, kSample});
  EXPECT_EQ(json.Status, kExitFailure);
  const TJson files = TJson::parse(json.Out);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0]["screenCount"], 16);
  // The path is spliced into the JSON text unescaped, which holds as long as it has no quote or
  // backslash.
  EXPECT_EQ(files[1], TJson::parse(R"({"file": ")" + missing +
                                   R"(", "error": {"meaning": "cannot open: No such file or directory"}})"));
  EXPECT_EQ(files[2], files[0]);
}

TEST(Decode, DashReadsStandardInput) {
  std::ifstream file(kSample, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. The file is
  // opened as binary so that its bytes reach the tool unchanged.
  const std::string sample((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const TToolRun run = RunTool({"decode", "-"}, sample);
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_EQ(run.Out.find("File               -\nError              0x0000000000000000"), 0u);
  // The "File" lines differ, "-" against the path, so the comparison starts at RetScreenCount and
  // runs to the end.
  EXPECT_EQ(run.Out.substr(run.Out.find("\nRetScreenCount")), RunTool({"decode", kSample}).Out.substr(
                                                                   RunTool({"decode", kSample}).Out.find("\nRetScreenCount")));
  EXPECT_EQ(RunTool({"decode", "-"}, "").Err, "kirumsg decode: -: 0 bytes, too short for the 20-byte reply header\n");
}

TEST(Decode, Usage) {
  const TToolRun help = RunTool({"decode", "-h"});
  EXPECT_EQ(help.Status, kExitOk);
  EXPECT_EQ(help.Out.find("Usage: kirumsg decode [--json | --raw] FILE...\n"), 0u);
  EXPECT_EQ(RunTool({"decode", "--help"}).Out, help.Out);

  // Each of these is refused while the arguments are read, so nothing is decoded even where a good
  // sample file is named.
  const struct {
    std::vector<std::string> args;
    std::string firstLine;
  } cases[] = {
      {{"decode"}, "kirumsg decode: no reply file given\n"},
      {{"decode", "--json"}, "kirumsg decode: no reply file given\n"},
      {{"decode", "--yaml", kSample}, "kirumsg decode: unknown option --yaml\n"},
      {{"decode", "-j", kSample}, "kirumsg decode: unknown option -j\n"},
      {{"decode", "--raw=yes", kSample}, "kirumsg decode: option --raw takes no value\n"},
      {{"decode", "--json", "--raw", kSample},
       "kirumsg decode: --raw cannot be combined with --json, whose texts are UTF-8\n"},
  };
  for (const auto& c : cases) {
    const TToolRun run = RunTool(c.args);
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.firstLine + "Try 'kirumsg decode --help'.\n");
  }
  // The file after "--" is a file even when it looks like an option; a unique prefix of an option is the option.
  EXPECT_EQ(RunTool({"decode", "--", "-j"}).Err, "kirumsg decode: -j: cannot open: No such file or directory\n");
  EXPECT_EQ(RunTool({"decode", "--js", kSample}).Status, kExitOk);
}

}  // namespace
