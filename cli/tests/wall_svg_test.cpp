/*
 * Runs reply bytes through the whole path to a picture: they are decoded, converted to UTF-8,
 * written as SVG, checked by xmllint and rendered to PNG. The tests then search the SVG text for
 * exact wording and compare pixels with the palette's colours. Sampling window centres works
 * because the writer keeps its texts near the top and bottom edges. Each test owns a temporary
 * directory, in which successive pictures reuse one file name.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/tests/svg_check.h"
#include "cli/tests/temp_dir.h"
#include "cli/wall_palette.h"
#include "cli/wall_svg.h"
#include "message/tests/reply_builder.h"
#include "xml/xml_escape.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
// Repeats the page background that wall_svg.cpp keeps in its unnamed namespace, so the two values
// have to change together.
constexpr uint32_t kPage = 0x15181C;

uint32_t Fill(TWallStatus status) { return WallStatusStyle(status).Fill; }

// The picture of a reply message as decode writes it, checked and rendered.
struct TWallPicture {
  std::string Svg;
  bool WellFormed;
  TPngImage Png;
};

TWallPicture Picture(const TTempDir& dir, const std::vector<uint8_t>& reply) {
  std::ostringstream svg;
  WriteWallSvg(svg, ReplyToUtf8(DecodeReply(reply)));
  const std::string path = dir.Path("wall.svg");
  // The temporary stream is closed when this statement ends, so the file is complete before
  // xmllint and the renderer, which are separate processes, open it. A later call with the same
  // directory overwrites it.
  std::ofstream(path, std::ios::binary) << svg.str();
  return {svg.str(), XmllintAccepts(path), RenderSvg(path)};
}

// The naming goes into the attribute as it stands, so callers must escape markup themselves; this
// also lets a test send character references.
std::string Job(int screen, int status, const std::string& naming) {
  return "<Job ScreenNo=\"" + std::to_string(screen) + "\" Naming=\"" + naming + "\" VideoState=\"ok\" Status=\"" +
         std::to_string(status) + "\"/>";
}

std::string Body(int split, int fullScreen, const std::string& jobs, const std::string& system = "") {
  return "<Message><QueryScreenRet SplitCount=\"" + std::to_string(split) + "\" FullScreenNo=\"" +
         std::to_string(fullScreen) + "\">" + jobs + "</QueryScreenRet>" + system + "</Message>";
}

// The points of `area` whose pixel is not `colour`.
int PixelsOtherThan(const TPngImage& png, const TWallRect& area, uint32_t colour) {
  int count = 0;
  for (int y = area.Y; y < area.Y + area.Height; ++y)
    for (int x = area.X; x < area.X + area.Width; ++x) count += png.At(x, y) != colour;
  return count;
}

// In the smallest windows, 168 pixels high, the centre is at 84, between the camera name's
// baseline at 63 and the status line's at 134.
uint32_t CentreOf(const TPngImage& png, const TWallRect& r) { return png.At(r.X + r.Width / 2, r.Y + r.Height / 2); }

// Window n reports status code kCodes[n % 6]; the last kind sends no entry.
constexpr int kCodes[] = {1, 2, 3, 0, -1, -1};
// Matches kCodes index by index. Codes 0 and -1 are both Idle once an entry is sent, while index 5
// is Unreported because the test below skips its entry and never reads its code.
constexpr TWallStatus kClasses[] = {TWallStatus::Live, TWallStatus::Playback, TWallStatus::Cycling,
                                    TWallStatus::Idle, TWallStatus::Idle,     TWallStatus::Unreported};

TEST(WallSvg, EveryLayoutShowsEachWindowInItsStatusColour) {
  TTempDir dir;
  for (const TWallLayout& layout : WallLayouts()) {
    SCOPED_TRACE(layout.SplitCount);
    std::string jobs;
    for (int n = 0; n < layout.SplitCount; ++n)
      if (n % 6 != 5) jobs += Job(n, kCodes[n % 6], "cam" + std::to_string(n));
    const TWallPicture picture = Picture(dir, BuildReply(Body(layout.SplitCount, -1, jobs)));
    EXPECT_TRUE(picture.WellFormed);
    ASSERT_EQ(picture.Png.Width(), kWallPictureWidth) << picture.Png.Problem();
    ASSERT_EQ(picture.Png.Height(), kWallPictureHeight);
    for (size_t n = 0; n < layout.Cells.size(); ++n)
      EXPECT_EQ(CentreOf(picture.Png, WindowRect(layout, n, kWallArea)), Fill(kClasses[n % 6])) << "window " << n;
  }
}

TEST(WallSvg, FullScreenWindowCoversTheWall) {
  TTempDir dir;
  std::string jobs;
  for (int n = 0; n < 9; ++n) jobs += Job(n, n == 4 ? 2 : 1, "cam");
  const TWallPicture picture = Picture(dir, BuildReply(Body(9, 4, jobs)));
  EXPECT_TRUE(picture.WellFormed);
  EXPECT_NE(picture.Svg.find(">FULL SCREEN</text>"), std::string::npos);
  ASSERT_EQ(picture.Png.Width(), kWallPictureWidth) << picture.Png.Problem();
  // The centres of a 4 × 4 grid give sixteen points that between them lie over all nine windows of
  // the 3 × 3 layout. The translucent window mixes with what is behind it: over a dimmed Live
  // window, Playback's (47, 109, 181) becomes about (43, 102, 163), so the test asks for the
  // nearest palette colour instead of an exact match.
  const TWallLayout& sixteen = *FindWallLayout(16);
  for (size_t n = 0; n < sixteen.Cells.size(); ++n)
    EXPECT_EQ(NearestWallColour(CentreOf(picture.Png, WindowRect(sixteen, n, kWallArea))), Fill(TWallStatus::Playback))
        << "wall part " << n;
}

// Neither an out-of-range full-screen number nor a status word keeps the
// windows from being drawn; the title and the error line say what came.
TEST(WallSvg, WindowsAreDrawnBesideWhatTheTitleReports) {
  // Number 16 is decoded to -2, and a negative number leaves the windows drawn side by side.
  // Status word 5 appears in the error value, but the reply still counts as accepted.
  const struct {
    int fullScreen;
    uint32_t statusWord;
    std::string title;
    std::string errorLine;
  } cases[] = {
      {16, 0, "Monitor wall: 4 windows, no valid full-screen window in the reply (RetFullScreenNo -2)",
       "Error 0x0000000000000000: reply accepted"},
      {-1, 5, "Monitor wall: 4 windows, no full-screen window",
       "Error 0x3000003C00000005: reply accepted; the monitor reported status word 5"},
  };
  TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const TWallPicture picture = Picture(dir, BuildReply(Body(4, c.fullScreen, Job(0, 1, "a") + Job(3, 2, "b")),
                                                         c.statusWord));
    EXPECT_TRUE(picture.WellFormed);
    // The title is also written to the SVG's title element; the closing text tag in the search
    // makes sure that the visible line is found.
    EXPECT_NE(picture.Svg.find(">" + c.title + "</text>"), std::string::npos);
    EXPECT_NE(picture.Svg.find(">" + c.errorLine + "</text>"), std::string::npos);
    ASSERT_EQ(picture.Png.Width(), kWallPictureWidth) << picture.Png.Problem();
    const TWallLayout& four = *FindWallLayout(4);
    const TWallStatus expected[] = {TWallStatus::Live, TWallStatus::Unreported, TWallStatus::Unreported,
                                    TWallStatus::Playback};
    for (size_t n = 0; n < 4; ++n)
      EXPECT_EQ(CentreOf(picture.Png, WindowRect(four, n, kWallArea)), Fill(expected[n])) << "window " << n;
  }
}

// Control characters come as references, so that the body is well-formed.
TEST(WallSvg, CraftedTextsNeitherBreakTheFileNorLeaveTheirPlace) {
  std::string gbRun;
  for (int i = 0; i < 500; ++i) gbRun += "\xB6\xAB";  // 东
  // Parsing the reply turns the references into real characters. The markup ones must be escaped
  // again on output, and codes 1, 27 and 10 must come out as the visible \x01, \x1B and \x0A.
  const std::string name = "&lt;&amp;&quot;&#1;&#27;&#10;" + std::string(1000, 'W') + gbRun;
  const std::string body = Body(4, -1, Job(1, 1, name) + Job(2, 1, "") + Job(3, 1, ""),
                                "<SystemRet CPUUsage=\"5\" MemUsage=\"" + name + "\" TotalMem=\"" + name + "\"/>");
  TTempDir dir;
  const TWallPicture picture = Picture(dir, BuildReply(body));
  EXPECT_TRUE(picture.WellFormed);
  EXPECT_NE(picture.Svg.find(">&lt;&amp;&quot;\\x01\\x1B\\x0AWWW"), std::string::npos);
  ASSERT_EQ(picture.Png.Width(), kWallPictureWidth) << picture.Png.Problem();

  // The crafted window is the top right one: the name reaches its right edge,
  // and the page's right margin beside it, where the system figures would run
  // on as well, stays empty.
  const TWallRect crafted = WindowRect(*FindWallLayout(4), 1, kWallArea);
  // The sampled area covers x 1090 to 1235 and starts 4 pixels below the window's top, which keeps
  // the border out, so a differing pixel comes from the name's text.
  EXPECT_GT(PixelsOtherThan(picture.Png,
                            {crafted.X + crafted.Width * 3 / 4, crafted.Y + 4, crafted.Width / 4 - 4, crafted.Height / 2},
                            Fill(TWallStatus::Live)),
            0);
  // The wall ends at x 1240, and one more column is skipped, which leaves the 39 columns from 1241
  // over the picture's full height.
  const int right = kWallArea.X + kWallArea.Width;
  EXPECT_EQ(PixelsOtherThan(picture.Png, {right + 1, 0, kWallPictureWidth - right - 1, kWallPictureHeight}, kPage), 0);
}

TEST(WallSvg, AnEmptyWallSaysWhy) {
  struct Case {
    const char* what;
    std::vector<uint8_t> reply;
    std::string reason;
  } cases[] = {
      {"refused", BuildReply("<Message><QueryScreenRet SplitCount=\"4\">"),
       "reply refused: the body is not a well-formed XML document with the root \"Message\": "},
      {"too long", BuildHeader(16777217), "reply refused: the header's body length is above 16777216 bytes"},
      {"split count 5", BuildReply(Body(5, -1, Job(0, 1, "cam"))),
       "the reply gives no valid split count (RetScreenCount 0)"},
      {"no QueryScreenRet", BuildReply("<Message><SystemRet CPUUsage=\"5\"/></Message>"),
       "the reply gives no valid split count (RetScreenCount 0)"},
      {"full-screen window outside the layout", BuildReply(Body(4, 7, Job(0, 1, "cam"))),
       "the full-screen window 7 is not one of the layout's 4 windows"},
  };
  TTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TWallPicture picture = Picture(dir, c.reply);
    EXPECT_TRUE(picture.WellFormed);
    EXPECT_NE(picture.Svg.find(">No windows to draw</text>"), std::string::npos);
    // The reason is escaped as the writer escapes it, since some contain quotes or apostrophes. No
    // closing tag is searched for, because the refused reply's reason goes on with the decoder's
    // own detail.
    EXPECT_NE(picture.Svg.find(">" + EscapeText(c.reason.c_str(), XmlEscQuotes)), std::string::npos);
    ASSERT_EQ(picture.Png.Width(), kWallPictureWidth) << picture.Png.Problem();
    // These points lie at y 168, 336, 504 and 672, clear of the two message lines with baselines
    // at 404 and 444, so plain black is expected at each.
    const TWallLayout& sixteen = *FindWallLayout(16);
    for (size_t n = 0; n < sixteen.Cells.size(); ++n)
      EXPECT_EQ(CentreOf(picture.Png, WindowRect(sixteen, n, kWallArea)), kBlack) << "wall part " << n;
  }
}

}  // namespace
