#include "message/byte_buffer.h"

#include <new>

void TByteBuffer::Resize(uint32_t n) {
  if (allocated_ <= n) {
    // The next multiple of 4 above n; a count this close to 4 GiB cannot be held.
    if (n > UINT32_MAX - 4) throw std::bad_alloc();
    Free();
    const uint32_t allocated = (n + 4) & ~uint32_t{3};
    data_.reset(new uint8_t[allocated]);
    allocated_ = allocated;
  }
  size_ = n;
  data_[n] = 0;
}

void TByteBuffer::Free() {
  data_.reset();
  allocated_ = 0;
  size_ = 0;
}
