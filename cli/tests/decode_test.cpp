#include <gtest/gtest.h>

#include "cli/tests/run_tool.h"
#include "cli/tests/temp_dir.h"
#include "message/tests/reply_builder.h"

namespace {

const std::string kSample = TARNIK_SAMPLE_REPLY;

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
  EXPECT_EQ(run.Out, "[\n  {\n    \"file\": \"" + kSample + R"(",
    "error": {"value": "0x0000000000000000", "code": 0, "detail": 0, "meaning": "reply accepted"},
    "screenCount": 16,
    "fullScreenNo": 3,
    "windows": [
      {"window": 0, "cameraNaming": "东门入口", "status": 1, "statusText": "实时", "videoState": "正常"},
      {"window": 1, "cameraNaming": "西门入口", "status": 1, "statusText": "实时", "videoState": "正常"},
      {"window": 2, "cameraNaming": "大厅北侧", "status": 2, "statusText": "历史", "videoState": "正常"},
      {"window": 3, "cameraNaming": "一号电梯", "status": 1, "statusText": "实时", "videoState": "正常"},
      {"window": 4, "cameraNaming": "停车场A区", "status": 3, "statusText": "轮循", "videoState": "信号弱"},
      {"window": 5, "cameraNaming": "停车场B区", "status": 3, "statusText": "轮循", "videoState": "正常"},
      {"window": 6, "cameraNaming": "3107", "status": 1, "statusText": "实时", "videoState": "正常"},
      {"window": 7, "cameraNaming": "财务室", "status": 2, "statusText": "历史", "videoState": "正常"},
      {"window": 8, "cameraNaming": "机房", "status": 1, "statusText": "实时", "videoState": "正常"},
      {"window": 9, "cameraNaming": "仓库&装卸区", "status": 1, "statusText": "实时", "videoState": "正常"},
      {"window": 10, "cameraNaming": "南门岗亭", "status": 0, "statusText": "空闲", "videoState": "无信号"},
      {"window": 11, "cameraNaming": "二楼走廊", "status": 1, "statusText": "实时", "videoState": "正常"},
      {"window": 12, "cameraNaming": "三楼走廊", "status": 1, "statusText": "实时", "videoState": "正常"},
      {"window": 13, "cameraNaming": "周界西段", "status": 3, "statusText": "轮循", "videoState": "正常"},
      {"window": 14, "cameraNaming": "周界东段", "status": 3, "statusText": "轮循", "videoState": "正常"},
      {"window": 15, "cameraNaming": "食堂", "status": 0, "statusText": "空闲", "videoState": "无视频"}
    ],
    "cpuUtilization": "37%",
    "memUtilization": "62%",
    "totalMem": "4096MB"
  }
]
)");
}

TEST(Decode, RawKeepsCodePage936AndAlignsByBytes) {
  const TToolRun run = RunTool({"decode", "--raw", kSample});
  EXPECT_EQ(run.Status, kExitOk);
  // 东门入口, 实时, 正常: eight bytes take eight columns, as the header's 13 + 2.
  EXPECT_NE(run.Out.find("\n0       \xB6\xAB\xC3\xC5\xC8\xEB\xBF\xDA       1 \xCA\xB5\xCA\xB1  \xD5\xFD\xB3\xA3\n"),
            std::string::npos);
  EXPECT_NE(run.Out.find("RetTotalMem        4096MB\n"), std::string::npos);
}

TEST(Decode, JsonEscapesTextsAndKeepsEmptyWindows) {
  TTempDir dir;
  const std::string path = dir.Write(
      "escapes.bin", BuildReply("<Message><QueryScreenRet SplitCount=\"4\" FullScreenNo=\"-1\">"
                                "<Job ScreenNo=\"1\" Naming=\"a&quot;b\\c&#9;d\" VideoState=\"\" Status=\"9\"/>"
                                "</QueryScreenRet></Message>",
                                5));
  const TToolRun run = RunTool({"decode", "--json", path});
  EXPECT_EQ(run.Status, kExitOk);
  EXPECT_NE(run.Out.find(R"("error": {"value": "0x3000003C00000005", "code": 805306428, "detail": 5, )"
                         R"("meaning": "reply accepted; the monitor reported status word 5"},)"),
            std::string::npos);
  EXPECT_NE(run.Out.find(R"({"window": 0, "cameraNaming": "", "status": -1, "statusText": "未知", "videoState": ""},)"),
            std::string::npos);
  EXPECT_NE(run.Out.find(R"({"window": 1, "cameraNaming": "a\"b\\c\u0009d", "status": 9, "statusText": "空闲", )"),
            std::string::npos);
  EXPECT_NE(run.Out.find(R"("fullScreenNo": -1,)"), std::string::npos);
  EXPECT_NE(run.Out.find(R"("cpuUtilization": "未知",)"), std::string::npos);
}

// Files that cannot be handed to a message: nothing is decoded from them.
TEST(Decode, FilesThatDisagreeWithTheirHeaderAreNotDecoded) {
  TTempDir dir;
  const std::vector<uint8_t> ten(10, 'x');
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

// Replies that the message refuses: a client reads the Error, and so does the user.
TEST(Decode, RefusedRepliesShowTheirErrorAndFail) {
  TTempDir dir;
  struct Case {
    std::string path;
    std::string errorLine;
    std::string problem;
  } cases[] = {
      {dir.Write("negative.bin", BuildHeader(0xFFFFFFFF)),
       "Error              0x0000003D00000000  code 0x0000003D, detail 0: ",
       "reply refused: the header's body length is negative"},
      {dir.Write("too-long.bin", BuildHeader(16777217)),
       "Error              0x0000004300000000  code 0x00000043, detail 0: ",
       "reply refused: the header's body length is above 16777216 bytes"},
      {dir.Write("broken.bin", BuildReply("<Message><QueryScreenRet SplitCount=\"4\">")),
       "Error              0x0000004000000000  code 0x00000040, detail 0: ",
       "reply refused: the body is not a well-formed XML document with the root \"Message\""},
      {dir.Write("other-root.bin", BuildReply("<Reply/>", 5)),
       "Error              0x0000004000000000  code 0x00000040, detail 0: ",
       "reply refused: the body is not a well-formed XML document with the root \"Message\""},
      {dir.Write("empty-body.bin", BuildReply("")),
       "Error              0x0000004000000000  code 0x00000040, detail 0: ",
       "reply refused: the body is not a well-formed XML document with the root \"Message\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const TToolRun run = RunTool({"decode", c.path});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_NE(run.Out.find("\n" + c.errorLine + c.problem + "\nRetScreenCount     0\n"), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("\nNo windows.\n"), std::string::npos);
    EXPECT_EQ(run.Err, "kirumsg decode: " + c.path + ": " + c.problem + "\n");
  }
}

TEST(Decode, GoesOnAfterABadFile) {
  TTempDir dir;
  const std::string missing = dir.Path("missing.bin");
  const TToolRun table = RunTool({"decode", missing, kSample, kSample});
  EXPECT_EQ(table.Status, kExitFailure);
  EXPECT_EQ(table.Out.find("File "), 0u);
  EXPECT_NE(table.Out.find("无视频\n\nFile "), std::string::npos);
  EXPECT_EQ(table.Err, "kirumsg decode: " + missing + ": cannot open: No such file or directory\n");

  const TToolRun json = RunTool({"decode", "--json", kSample, missing, kSample});
  EXPECT_EQ(json.Status, kExitFailure);
  EXPECT_EQ(json.Out.find("[\n  {\n"), 0u);
  EXPECT_NE(json.Out.find("\n  },\n  {\n    \"file\": "), std::string::npos);
  EXPECT_EQ(json.Out.substr(json.Out.size() - 7), "\n  }\n]\n");

  EXPECT_EQ(RunTool({"decode", "--json", missing}).Out, "[]\n");
}

TEST(Decode, Usage) {
  const TToolRun help = RunTool({"decode", "--help"});
  EXPECT_EQ(help.Status, kExitOk);
  EXPECT_EQ(help.Out.find("Usage: kirumsg decode [--json] [--raw] FILE...\n"), 0u);

  const struct {
    std::vector<std::string> args;
    std::string firstLine;
  } cases[] = {
      {{"decode"}, "kirumsg decode: no reply file given\n"},
      {{"decode", "--json"}, "kirumsg decode: no reply file given\n"},
      {{"decode", "--yaml", kSample}, "kirumsg decode: unknown option --yaml\n"},
      {{"decode", "--raw=yes", kSample}, "kirumsg decode: option --raw takes no value\n"},
  };
  for (const auto& c : cases) {
    const TToolRun run = RunTool(c.args);
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.firstLine + "Try 'kirumsg decode --help'.\n");
  }
}

}  // namespace
