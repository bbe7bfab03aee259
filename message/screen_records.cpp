#include "message/screen_records.h"

#include <algorithm>

void TScreenRecords::MakeDefault(TScreenState& record, const TScreenState& defaults) {
  ReleaseIfLong(record.CameraNaming);
  record.CameraNaming.clear();
  record.Status = defaults.Status;
  // Compared first: most records hold the default text already.
  if (record.StatusDesp != defaults.StatusDesp) record.StatusDesp = defaults.StatusDesp;
  ReleaseIfLong(record.VideoStatusDesp);
  record.VideoStatusDesp.clear();
}

void TScreenRecords::BeginReport(int32_t n) {
  const size_t count = static_cast<size_t>(std::max(n, 0));
  // Allocated before anything changes, so a failure leaves the records as they were.
  if (records_.size() < count) records_.resize(count);
  if (reported_.size() < count) reported_.resize(count);
  for (size_t i = count; i < static_cast<size_t>(count_); ++i) MakeDefault(records_[i], Default());
  std::fill_n(reported_.begin(), count, uint8_t{0});
  count_ = static_cast<int32_t>(count);
}

void TScreenRecords::EndReport() {
  for (int32_t i = 0; i < count_; ++i)
    if (!reported_[static_cast<size_t>(i)]) MakeDefault(records_[static_cast<size_t>(i)], Default());
}

void TScreenRecords::Clear() {
  for (int32_t i = 0; i < count_; ++i) MakeDefault(records_[static_cast<size_t>(i)], Default());
  count_ = 0;
}
