#pragma once

#include <cstdint>
#include <memory>

// An owned byte block that always keeps a 0 byte after its contents, so it can
// also be read as a NUL-terminated text. It grows in 4-byte steps and never
// shrinks; only Free gives the storage back.
class TByteBuffer {
public:
  TByteBuffer() = default;
  TByteBuffer(const TByteBuffer&) = delete;
  TByteBuffer& operator=(const TByteBuffer&) = delete;

  uint8_t* Data() { return data_.get(); }
  const uint8_t* Data() const { return data_.get(); }
  uint32_t Allocated() const { return allocated_; }
  uint32_t Size() const { return size_; }

  // Makes room for n bytes plus the terminating 0. The old contents are not
  // kept: every caller fills the buffer right after resizing it.
  void Resize(uint32_t n);
  void Free();

private:
  std::unique_ptr<uint8_t[]> data_;
  uint32_t allocated_ = 0;
  uint32_t size_ = 0;
};
