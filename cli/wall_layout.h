#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where each window of a split layout sits on the wall, as most decoders draw
// it. A monitor's own geometry may differ; the split count is all a reply says.

// A square window on the layout's grid, in grid units from the top left.
struct TWallCell {
  int Column;
  int Row;
  int Span;  // the window covers Span × Span units
};

struct TWallLayout {
  int32_t SplitCount;
  int GridSize;                 // the wall is GridSize × GridSize units
  std::vector<TWallCell> Cells;  // window n is Cells[n]: reading order of the top-left corners
};

// The layout for a split count, or nullptr for a count that names none.
const TWallLayout* FindWallLayout(int32_t splitCount);

// Every layout, by split count.
const std::vector<TWallLayout>& WallLayouts();

// A rectangle in picture coordinates, whole pixels.
struct TWallRect {
  int X;
  int Y;
  int Width;
  int Height;
};

// Window n of the layout on a wall drawn in `wall`; neighbours share their edges
// exactly, so the windows tile the wall whatever its size.
TWallRect WindowRect(const TWallLayout& layout, size_t window, const TWallRect& wall);
