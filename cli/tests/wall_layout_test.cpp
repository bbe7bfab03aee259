/*
 * Checks the split layouts as geometry: which counts have one, whether the square windows of a
 * layout cover its grid without gap or overlap, and whether scaling to pixels keeps neighbours
 * touching. The first two tests work in grid units; the last goes through WindowRect.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "cli/wall_layout.h"
#include "message/kiru_message.h"

namespace {

TEST(WallLayout, OneForEverySplitCountTheMessageAccepts) {
  for (int32_t count = -1; count <= 20; ++count) {
    const TWallLayout* layout = FindWallLayout(count);
    EXPECT_EQ(layout != nullptr, TKiruMessage::IsValidSplitCount(count)) << count;
    if (layout != nullptr) {
      EXPECT_EQ(layout->Cells.size(), static_cast<size_t>(count));
    }
  }
}

// Every unit of the grid belongs to exactly one window, and the windows are
// numbered in reading order of their top-left corners.
TEST(WallLayout, WindowsTileTheGridInReadingOrder) {
  for (const TWallLayout& layout : WallLayouts()) {
    SCOPED_TRACE(layout.SplitCount);
    // Holds the window covering each grid unit. A unit that is no longer -1 when claimed is an
    // overlap, and a -1 left at the end is a gap.
    std::vector<int> owner(layout.GridSize * layout.GridSize, -1);
    for (size_t n = 0; n < layout.Cells.size(); ++n) {
      const TWallCell& c = layout.Cells[n];
      // Stops the test here because a cell outside the grid would index past owner below.
      ASSERT_TRUE(c.Span >= 1 && c.Column >= 0 && c.Row >= 0 && c.Column + c.Span <= layout.GridSize &&
                  c.Row + c.Span <= layout.GridSize)
          << "window " << n;
      for (int row = c.Row; row < c.Row + c.Span; ++row)
        for (int column = c.Column; column < c.Column + c.Span; ++column) {
          int& unit = owner[row * layout.GridSize + column];
          EXPECT_EQ(unit, -1) << "windows " << unit << " and " << n << " overlap";
          unit = static_cast<int>(n);
        }
      if (n > 0) {
        const TWallCell& p = layout.Cells[n - 1];
        EXPECT_TRUE(p.Row < c.Row || (p.Row == c.Row && p.Column < c.Column)) << "window " << n;
      }
    }
    EXPECT_EQ(std::count(owner.begin(), owner.end(), -1), 0) << "units without a window";
  }
}

TEST(WallLayout, RectanglesShareEdgesOnAnyWallSize) {
  const TWallLayout& thirteen = *FindWallLayout(13);
  // The column edges round down to x 10, 260, 510, 760 and 1011, so windows 4, 5 and 6 are 250,
  // 500 and 251 wide: rounding changes widths but opens no gap.
  const TWallRect wall{10, 20, 1001, 603};  // divisible by no grid size
  const TWallRect big = WindowRect(thirteen, 5, wall);
  const TWallRect left = WindowRect(thirteen, 4, wall);
  const TWallRect right = WindowRect(thirteen, 6, wall);
  const TWallRect last = WindowRect(thirteen, 12, wall);
  EXPECT_EQ(left.X + left.Width, big.X);
  EXPECT_EQ(big.X + big.Width, right.X);
  EXPECT_EQ(last.X + last.Width, wall.X + wall.Width);
  EXPECT_EQ(last.Y + last.Height, wall.Y + wall.Height);
  EXPECT_EQ(big.Height, WindowRect(thirteen, 4, wall).Height + WindowRect(thirteen, 7, wall).Height);
}

}  // namespace
