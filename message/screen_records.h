#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "message/screen_state.h"

// The per-window records of a reply, addressed by window index from the front.
// Each report replaces them all. Records behind the count are default records,
// and every record's texts keep their storage for the next report.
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

  // A report of n windows (none when n <= 0): BeginReport, Reported(i) for
  // every window 0 <= i < n the report gives, which the caller writes whole,
  // then EndReport, which makes the windows not given default records. A
  // record written again keeps the texts it held until then, so that equal
  // texts in reply after reply need no copy.
  void BeginReport(int32_t n);
  TScreenState& Reported(int32_t i) {
    TScreenState& record = records_[static_cast<size_t>(i)];
    // The record's long texts give their storage back before the caller
    // writes it for the first time in the report.
    if (!reported_[static_cast<size_t>(i)]) {
      reported_[static_cast<size_t>(i)] = 1;
      ReleaseIfLong(record.CameraNaming);
      ReleaseIfLong(record.VideoStatusDesp);
    }
    return record;
  }
  void EndReport();

  void Clear();

private:
  static const TScreenState& Default() {
    static const TScreenState record;
    return record;
  }
  // A text longer than this gives its storage back when its record is
  // dropped or written again, so that one long reply does not leave its size
  // held by the message.
  static constexpr size_t kKeptTextCapacity = 256;
  static void ReleaseIfLong(std::string& text) {
    if (text.capacity() > kKeptTextCapacity) std::string().swap(text);
  }
  static void MakeDefault(TScreenState& record, const TScreenState& defaults);

  std::vector<TScreenState> records_;  // the first count_ in use, the rest default records
  std::vector<uint8_t> reported_;      // 1 for each of the first count_ the report gave
  int32_t count_ = 0;
};
