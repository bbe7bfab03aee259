#include "message/screen_records.h"

#include <algorithm>

namespace {

// A text longer than this gives its storage back when its record is dropped
// or written again, so that one long reply does not leave its size held by
// the message.
constexpr size_t kKeptTextCapacity = 256;

void ReleaseIfLong(std::string& text) {
  if (text.capacity() > kKeptTextCapacity) std::string().swap(text);
}

void MakeDefault(TScreenState& record, const TScreenState& defaults) {
  ReleaseIfLong(record.CameraNaming);
  record.CameraNaming.clear();
  record.Status = defaults.Status;
  // Compared first: most records hold the default text already.
  if (record.StatusDesp != defaults.StatusDesp) record.StatusDesp = defaults.StatusDesp;
  ReleaseIfLong(record.VideoStatusDesp);
  record.VideoStatusDesp.clear();
}

}  // namespace

void TScreenRecords::BeginReport(int32_t n) {
  const size_t count = static_cast<size_t>(std::max(n, 0));
  // Allocated before anything changes, so a failure leaves the records as they were.
  if (records_.size() < count) records_.resize(count);
  if (reported_.size() < count) reported_.resize(count);
  for (size_t i = count; i < static_cast<size_t>(count_); ++i) MakeDefault(records_[i], Default());
  std::fill_n(reported_.begin(), count, uint8_t{0});
  count_ = static_cast<int32_t>(count);
}

// The record's long texts give their storage back before the caller writes it.
void TScreenRecords::FirstReported(int32_t i) {
  TScreenState& record = records_[static_cast<size_t>(i)];
  reported_[static_cast<size_t>(i)] = 1;
  ReleaseIfLong(record.CameraNaming);
  ReleaseIfLong(record.VideoStatusDesp);
}

void TScreenRecords::EndReport() {
  for (int32_t i = 0; i < count_; ++i)
    if (!reported_[static_cast<size_t>(i)]) MakeDefault(records_[static_cast<size_t>(i)], Default());
}

void TScreenRecords::Clear() {
  for (int32_t i = 0; i < count_; ++i) MakeDefault(records_[static_cast<size_t>(i)], Default());
  count_ = 0;
}
