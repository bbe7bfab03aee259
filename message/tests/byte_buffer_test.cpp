/*
 * Checks how the buffer sizes its storage, when it keeps it, and that a 0 byte always stands
 * behind the contents. Resize is the driver: the tests compare the address and the allocated size
 * around it.
 */
#include "message/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ByteBuffer, StartsWithoutStorage) {
  TByteBuffer buffer;
  EXPECT_EQ(buffer.Data(), nullptr);
  EXPECT_EQ(buffer.Allocated(), 0u);
  EXPECT_EQ(buffer.Size(), 0u);
}

TEST(ByteBuffer, FirstResizeAllocatesNextMultipleOfFourAboveSize) {
  // The storage is (n / 4 + 1) * 4 bytes: 7 gives 8, but 8 gives 12, since the ending 0 byte needs
  // a ninth.
  const struct {
    uint32_t n, allocated;
  } cases[] = {{0, 4}, {1, 4}, {3, 4}, {4, 8}, {7, 8}, {8, 12}, {259, 260}, {16777236, 16777240}};
  for (const auto& c : cases) {
    TByteBuffer buffer;
    buffer.Resize(c.n);
    EXPECT_EQ(buffer.Allocated(), c.allocated) << "n = " << c.n;
    EXPECT_EQ(buffer.Size(), c.n) << "n = " << c.n;
    ASSERT_NE(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Data()[c.n], 0) << "n = " << c.n;
  }
}

TEST(ByteBuffer, KeepsStorageWhileSizeIsBelowAllocated) {
  TByteBuffer buffer;
  buffer.Resize(4);
  ASSERT_EQ(buffer.Allocated(), 8u);
  const uint8_t* storage = buffer.Data();

  buffer.Resize(7);
  EXPECT_EQ(buffer.Data(), storage);
  EXPECT_EQ(buffer.Allocated(), 8u);
  EXPECT_EQ(buffer.Size(), 7u);

  buffer.Resize(8);
  EXPECT_EQ(buffer.Allocated(), 12u);
  EXPECT_EQ(buffer.Size(), 8u);
}

TEST(ByteBuffer, NeverShrinksAndTerminatesEveryNewSize) {
  TByteBuffer buffer;
  buffer.Resize(100);
  // Byte 100, the old end, is overwritten too, so a 0 found at any new end was put there by
  // Resize.
  std::memset(buffer.Data(), 0xFF, 101);
  for (uint32_t n : {50u, 1u, 0u, 99u}) {
    buffer.Resize(n);
    EXPECT_EQ(buffer.Allocated(), 104u);
    EXPECT_EQ(buffer.Size(), n);
    EXPECT_EQ(buffer.Data()[n], 0) << "n = " << n;
  }
}

TEST(ByteBuffer, FreeReleasesStorageAndAllowsReuse) {
  TByteBuffer buffer;
  buffer.Resize(20);
  buffer.Free();
  EXPECT_EQ(buffer.Data(), nullptr);
  EXPECT_EQ(buffer.Allocated(), 0u);
  EXPECT_EQ(buffer.Size(), 0u);
  // Freeing an empty buffer must do nothing.
  buffer.Free();
  buffer.Resize(3);
  EXPECT_EQ(buffer.Allocated(), 4u);
  EXPECT_EQ(buffer.Data()[3], 0);
}

}  // namespace
