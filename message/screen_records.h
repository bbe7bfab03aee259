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
  // What a record's text was read from: the attribute text, where reading
  // changed it (it held references) and it was no longer than kReadFromMax,
  // else empty; and whether the text holds a '&'. A reply that repeats such
  // an attribute text is then known to read the same without reading it.
  static constexpr size_t kReadFromMax = 128;
  struct TSource {
    std::string Raw;
    bool HoldsAmpersand = false;
    // An emptied text holds no '&' and was read from nothing.
    void Forget() {
      Raw.clear();
      HoldsAmpersand = false;
    }
  };
  struct TReadFrom {
    TSource CameraNaming;
    TSource VideoStatusDesp;
  };

  int32_t Count() const { return count_; }

  // The bookmark value to store for a written value: itself when 0..count,
  // else the count (the position behind the last record).
  int32_t ClampBookmark(int32_t value) const { return value < 0 || value > count_ ? count_ : value; }

  // The record under a bookmark, or a default record when it addresses none.
  const TScreenState& Shown(int32_t bookmark) const {
    return bookmark >= 0 && bookmark < count_ ? records_[static_cast<size_t>(bookmark)].State : Default();
  }

  // A report of n windows (none when n <= 0): BeginReport, Reported(i) for
  // every window 0 <= i < n the report gives, which the caller writes whole,
  // then EndReport, which makes the windows not given default records. A
  // record written again keeps the texts it held until then, so that equal
  // texts in reply after reply need no copy; ReadFrom(i), after Reported(i),
  // is what they were read from, which the caller keeps up to date.
  void BeginReport(int32_t n);
  TScreenState& Reported(int32_t i) {
    TRecord& record = records_[static_cast<size_t>(i)];
    // The record's long texts give their storage back before the caller
    // writes it for the first time in the report.
    if (record.ReportedIn != report_) {
      record.ReportedIn = report_;
      ++reportedCount_;
      ReleaseIfLong(record.State.CameraNaming, record.From.CameraNaming);
      ReleaseIfLong(record.State.VideoStatusDesp, record.From.VideoStatusDesp);
    }
    return record.State;
  }
  TReadFrom& ReadFrom(int32_t i) { return records_[static_cast<size_t>(i)].From; }
  void EndReport();

  void Clear();

private:
  struct TRecord {
    TScreenState State;
    TReadFrom From;
    uint32_t ReportedIn = 0;  // the report that gave it last; numbered anew, a report clears no flags
  };
  static const TScreenState& Default() {
    static const TScreenState record;
    return record;
  }
  // A text longer than this gives its storage back when its record is
  // dropped or written again, so that one long reply does not leave its size
  // held by the message. What a text was read from never grows beyond it
  // (twice kReadFromMax at most), and is emptied with it.
  static constexpr size_t kKeptTextCapacity = 256;
  static_assert(2 * kReadFromMax <= kKeptTextCapacity, "a kept source text stays within the kept capacity");
  static void ReleaseIfLong(std::string& text, TSource& from) {
    if (text.capacity() > kKeptTextCapacity) {
      std::string().swap(text);
      from.Forget();
    }
  }
  void MakeDefault(TRecord& record);

  std::vector<TRecord> records_;  // the first count_ in use, the rest default records
  uint32_t report_ = 0;
  int32_t reportedCount_ = 0;  // records the current report gave
  int32_t count_ = 0;
};
