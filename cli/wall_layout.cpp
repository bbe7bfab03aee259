#include "cli/wall_layout.h"

namespace {

// The cells of a plain n × n grid, row by row.
std::vector<TWallCell> Grid(int n) {
  std::vector<TWallCell> cells;
  for (int row = 0; row < n; ++row)
    for (int column = 0; column < n; ++column) cells.push_back({column, row, 1});
  return cells;
}

}  // namespace

const std::vector<TWallLayout>& WallLayouts() {
  static const std::vector<TWallLayout> layouts = {
      {1, 1, Grid(1)},
      {4, 2, Grid(2)},
      // One large window over 2 × 2 of a 3 × 3 grid, five small ones right and below.
      {6, 3, {{0, 0, 2}, {2, 0, 1}, {2, 1, 1}, {0, 2, 1}, {1, 2, 1}, {2, 2, 1}}},
      // Three quadrants, the bottom right one split in four.
      {7, 4, {{0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {2, 2, 1}, {3, 2, 1}, {2, 3, 1}, {3, 3, 1}}},
      // One large window over 3 × 3 of a 4 × 4 grid, seven small ones right and below.
      {8, 4, {{0, 0, 3}, {3, 0, 1}, {3, 1, 1}, {3, 2, 1}, {0, 3, 1}, {1, 3, 1}, {2, 3, 1}, {3, 3, 1}}},
      {9, 3, Grid(3)},
      // Two large windows over 2 × 2 each of a 4 × 4 grid, eight small ones below.
      {10, 4, {{0, 0, 2}, {2, 0, 2}, {0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1},
               {0, 3, 1}, {1, 3, 1}, {2, 3, 1}, {3, 3, 1}}},
      // One large window over the centre 2 × 2 of a 4 × 4 grid, twelve small ones around it.
      {13, 4, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {0, 1, 1}, {1, 1, 2}, {3, 1, 1},
               {0, 2, 1}, {3, 2, 1}, {0, 3, 1}, {1, 3, 1}, {2, 3, 1}, {3, 3, 1}}},
      {16, 4, Grid(4)},
  };
  return layouts;
}

const TWallLayout* FindWallLayout(int32_t splitCount) {
  for (const TWallLayout& layout : WallLayouts())
    if (layout.SplitCount == splitCount) return &layout;
  return nullptr;
}

TWallRect WindowRect(const TWallLayout& layout, size_t window, const TWallRect& wall) {
  const TWallCell& cell = layout.Cells[window];
  const auto edge = [&](int start, int length, int units) { return start + length * units / layout.GridSize; };
  const int left = edge(wall.X, wall.Width, cell.Column);
  const int top = edge(wall.Y, wall.Height, cell.Row);
  return {left, top, edge(wall.X, wall.Width, cell.Column + cell.Span) - left,
          edge(wall.Y, wall.Height, cell.Row + cell.Span) - top};
}
