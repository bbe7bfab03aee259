#include <fstream>

#include <gtest/gtest.h>

#include "cli/tests/run_tool.h"
#include "cli/tests/svg_check.h"
#include "cli/tests/temp_dir.h"
#include "message/tests/reply_builder.h"

namespace {

const std::string kSample = TARNIK_SAMPLE_REPLY;

// The picture that the README and the guide show is what decode writes for the
// sample reply, to a file, to standard output, and from standard input.
TEST(DecodeSvg, SamplePictureIsTheDocumentedOne) {
  const std::string documented = ReadText(TARNIK_SAMPLE_WALL_PICTURE);
  ASSERT_FALSE(documented.empty());
  const char* const renew = "write it anew: kirumsg decode --svg -o docs/sample_wall.svg examples/data/sample_reply.bin";

  TTempDir dir;
  const std::string path = dir.Path("wall.svg");
  const TToolRun toFile = RunTool({"decode", "--svg", "-o", path, kSample});
  EXPECT_EQ(toFile.Status, kExitOk);
  EXPECT_EQ(toFile.Out, "");
  EXPECT_EQ(toFile.Err, "");
  EXPECT_TRUE(ReadText(path) == documented) << renew;

  EXPECT_TRUE(RunTool({"decode", "--svg", kSample}).Out == documented) << renew;
  EXPECT_TRUE(RunTool({"decode", "--svg", "-"}, ReadText(kSample)).Out == documented) << renew;
}

TEST(DecodeSvg, RefusedReplyStillGetsItsPictureAndFails) {
  TTempDir dir;
  const std::string reply = dir.Write("broken.bin", BuildReply("<Message><QueryScreenRet SplitCount=\"4\">"));
  const std::string path = dir.Path("wall.svg");
  const TToolRun run = RunTool({"decode", "--svg", "--output=" + path, reply});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err.find("kirumsg decode: " + reply + ": reply refused: "), 0u);
  EXPECT_TRUE(XmllintAccepts(path));
  EXPECT_NE(ReadText(path).find(">No windows to draw</text>"), std::string::npos);
}

// A file that gives no reply, or a picture that cannot be written: no file.
TEST(DecodeSvg, NoPictureWithoutAReplyOrAPlaceForIt) {
  TTempDir dir;
  const std::string missing = dir.Path("missing.bin");
  const std::string path = dir.Path("wall.svg");
  const TToolRun unread = RunTool({"decode", "--svg", "-o", path, missing});
  EXPECT_EQ(unread.Status, kExitFailure);
  EXPECT_EQ(unread.Err, "kirumsg decode: " + missing + ": cannot open: No such file or directory\n");
  EXPECT_FALSE(std::ifstream(path).good());

  const std::string nowhere = dir.Path("no-such-dir/wall.svg");
  const TToolRun unwritten = RunTool({"decode", "--svg", "-o", nowhere, kSample});
  EXPECT_EQ(unwritten.Status, kExitFailure);
  EXPECT_EQ(unwritten.Err, "kirumsg decode: " + nowhere + ": cannot open for writing: No such file or directory\n");
}

TEST(DecodeSvg, Usage) {
  EXPECT_NE(RunTool({"decode", "-h"}).Out.find("\n       kirumsg decode --svg [-o FILE] FILE\n"), std::string::npos);
  const struct {
    std::vector<std::string> args;
    std::string firstLine;
  } cases[] = {
      {{"decode", "--svg"}, "kirumsg decode: no reply file given\n"},
      {{"decode", "--svg", "--json", kSample}, "kirumsg decode: --svg draws one reply, without --json or --raw\n"},
      {{"decode", "--svg", "--raw", kSample}, "kirumsg decode: --svg draws one reply, without --json or --raw\n"},
      {{"decode", "--svg", kSample, kSample}, "kirumsg decode: --svg draws one reply file at a time\n"},
      {{"decode", "-o", "wall.svg", kSample}, "kirumsg decode: --output goes with --svg\n"},
  };
  for (const auto& c : cases) {
    const TToolRun run = RunTool(c.args);
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.firstLine + "Try 'kirumsg decode --help'.\n");
  }
}

}  // namespace
