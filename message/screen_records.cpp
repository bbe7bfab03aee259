#include "message/screen_records.h"

namespace {

// A text longer than this gives its storage back when its record is dropped,
// so that one long reply does not leave its size held by the message.
constexpr size_t kKeptTextCapacity = 256;

void ClearText(std::string& text) {
  if (text.capacity() > kKeptTextCapacity) {
    std::string().swap(text);
  } else {
    text.clear();
  }
}

}  // namespace

void TScreenRecords::AppendDefaults(int32_t n) {
  if (n <= 0) return;
  // The count grows only once the records are there, so a failed allocation
  // leaves the records as they were.
  const size_t count = static_cast<size_t>(count_) + static_cast<size_t>(n);
  if (records_.size() < count) records_.resize(count);
  count_ += n;
}

void TScreenRecords::Clear() {
  for (int32_t i = 0; i < count_; ++i) {
    TScreenState& record = records_[static_cast<size_t>(i)];
    ClearText(record.CameraNaming);
    record.Status = Default().Status;
    record.StatusDesp = Default().StatusDesp;
    ClearText(record.VideoStatusDesp);
  }
  count_ = 0;
}
