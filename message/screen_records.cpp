#include "message/screen_records.h"

int32_t TScreenRecords::ClampBookmark(int32_t value) const {
  return value < 0 || value > Count() ? Count() : value;
}

const TScreenState& TScreenRecords::Shown(int32_t bookmark) const {
  static const TScreenState kDefault;
  return bookmark >= 0 && bookmark < Count() ? records_[static_cast<size_t>(bookmark)] : kDefault;
}

void TScreenRecords::AppendDefaults(int32_t n) {
  if (n > 0) records_.resize(records_.size() + static_cast<size_t>(n));
}
