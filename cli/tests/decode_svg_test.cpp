#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/decoded_reply.h"
#include "cli/tests/run_tool.h"
#include "cli/tests/svg_check.h"
#include "cli/tests/temp_dir.h"
#include "cli/wall_palette.h"
#include "cli/wall_svg.h"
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

// The whole road from the shell: a request for 9 windows with window 4
// full-screen, the simulated monitor's answer, and its picture. Window 4 is in
// playback on a wall of live windows, so that its colour shows where it is drawn.
TEST(DecodeSvg, SimulatedWallOfNineWithWindowFourFullScreen) {
  TTempDir dir;
  const std::string state = dir.Path("monitor.json");
  const auto request = [](const std::vector<std::string>& layout) {
    std::vector<std::string> args{"compose", "--naming", "1001"};
    args.insert(args.end(), layout.begin(), layout.end());
    return RunTool(args).Out;
  };
  ASSERT_EQ(RunTool({"simulate", "--state", state, "-"}, request({})).Status, kExitOk);
  nlohmann::ordered_json monitor = nlohmann::ordered_json::parse(ReadText(state));
  monitor["windows"][4]["status"] = 2;
  std::ofstream(state) << monitor.dump();

  const TToolRun reply =
      RunTool({"simulate", "--state", state, "-"}, request({"--screen-count", "9", "--full-screen", "4"}));
  ASSERT_EQ(reply.Status, kExitOk) << reply.Err;
  const TDecodedReply decoded = DecodeReply(std::vector<uint8_t>(reply.Out.begin(), reply.Out.end()));
  ASSERT_EQ(decoded.ScreenCount, 9);
  ASSERT_EQ(decoded.FullScreenNo, 4);
  ASSERT_EQ(WallStatusOf(decoded.Windows[4]), TWallStatus::Playback);
  ASSERT_EQ(WallStatusOf(decoded.Windows[0]), TWallStatus::Live);

  const std::string path = dir.Path("wall.svg");
  ASSERT_EQ(RunTool({"decode", "--svg", "-o", path, "-"}, reply.Out).Status, kExitOk);
  EXPECT_TRUE(XmllintAccepts(path));
  const TPngImage png = RenderSvg(path);
  ASSERT_EQ(png.Width(), kWallPictureWidth) << png.Problem();
  // Where each of the nine windows would be, window 4 lies over it, its colour
  // nearer than any other though the dimmed ones show through faintly.
  const TWallLayout& nine = *FindWallLayout(9);
  for (size_t n = 0; n < nine.Cells.size(); ++n) {
    const TWallRect r = WindowRect(nine, n, kWallArea);
    EXPECT_EQ(NearestWallColour(png.At(r.X + r.Width / 2, r.Y + r.Height / 2)),
              WallStatusStyle(TWallStatus::Playback).Fill)
        << "window " << n;
  }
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
