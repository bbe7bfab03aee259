#include "message/screen_records.h"

#include <algorithm>

void TScreenRecords::MakeDefault(TRecord& record) {
  const TScreenState& defaults = Default();
  TScreenState& state = record.State;
  ReleaseIfLong(state.CameraNaming, record.From.CameraNaming);
  ReleaseIfLong(state.VideoStatusDesp, record.From.VideoStatusDesp);
  state.CameraNaming.clear();
  record.From.CameraNaming.Forget();
  state.Status = defaults.Status;
  // Compared first: most records hold the default text already.
  if (state.StatusDesp != defaults.StatusDesp) state.StatusDesp = defaults.StatusDesp;
  state.VideoStatusDesp.clear();
  record.From.VideoStatusDesp.Forget();
}

void TScreenRecords::BeginReport(int32_t n) {
  const size_t count = static_cast<size_t>(std::max(n, 0));
  // Allocated before anything changes, so a failure leaves the records as they were.
  if (records_.size() < count) records_.resize(count);
  for (size_t i = count; i < static_cast<size_t>(count_); ++i) MakeDefault(records_[i]);
  if (++report_ == 0) {
    // Numbers come round again after 2^32 reports: every record is marked
    // as given by none of them.
    for (TRecord& record : records_) record.ReportedIn = 0;
    report_ = 1;
  }
  reportedCount_ = 0;
  count_ = static_cast<int32_t>(count);
}

void TScreenRecords::EndReport() {
  if (reportedCount_ == count_) return;
  for (int32_t i = 0; i < count_; ++i) {
    TRecord& record = records_[static_cast<size_t>(i)];
    if (record.ReportedIn != report_) MakeDefault(record);
  }
}

void TScreenRecords::Clear() {
  for (int32_t i = 0; i < count_; ++i) MakeDefault(records_[static_cast<size_t>(i)]);
  count_ = 0;
}
