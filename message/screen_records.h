#pragma once

#include <cstdint>
#include <vector>

#include "message/screen_state.h"

// The per-window records of a reply, addressed by window index from the front.
// Records are only appended at the back or dropped all at once. Dropped
// records stay behind the count as default records, and their texts keep
// their storage for the next reply.
class TScreenRecords {
public:
  int32_t Count() const { return count_; }

  // The bookmark value to store for a written value: itself when 0..count,
  // else the count (the position behind the last record).
  int32_t ClampBookmark(int32_t value) const { return value < 0 || value > count_ ? count_ : value; }

  // The record under a bookmark, or a default record when it addresses none.
  const TScreenState& Shown(int32_t bookmark) const {
    return bookmark >= 0 && bookmark < count_ ? records_[static_cast<size_t>(bookmark)] : Default();
  }

  void AppendDefaults(int32_t n);
  TScreenState& At(int32_t i) { return records_[static_cast<size_t>(i)]; }
  void Clear();

private:
  static const TScreenState& Default() {
    static const TScreenState record;
    return record;
  }

  std::vector<TScreenState> records_;  // the first count_ in use, the rest default records
  int32_t count_ = 0;
};
