#pragma once

#include <cstdint>
#include <vector>

#include "message/screen_state.h"

// The per-window records of a reply, addressed by window index from the front.
// Records are only appended at the back or dropped all at once; their storage
// is kept for the next reply.
class TScreenRecords {
public:
  int32_t Count() const { return static_cast<int32_t>(records_.size()); }

  // The bookmark value to store for a written value: itself when 0..count,
  // else the count (the position behind the last record).
  int32_t ClampBookmark(int32_t value) const;

  // The record under a bookmark, or a default record when it addresses none.
  const TScreenState& Shown(int32_t bookmark) const;

  void AppendDefaults(int32_t n);
  TScreenState& At(int32_t i) { return records_[static_cast<size_t>(i)]; }
  void Clear() { records_.clear(); }

private:
  std::vector<TScreenState> records_;
};
