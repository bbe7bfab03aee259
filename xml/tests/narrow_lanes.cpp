// Linked into a second run of a test program: the x86-64 code in 16-byte
// lanes (element pass, markup scanner, plain-tag masks) is what the processor
// picks without AVX2, so it must pass the same tests on a machine with it.

#include <gtest/gtest.h>

#include "xml/xml_markup.h"

namespace {

// Set before the first test and after every static initializer, the
// library's choice from the processor among them.
class TNarrowLanes : public testing::Environment {
 public:
  void SetUp() override { XmlWideLanesOn = false; }
};

const testing::Environment* const kNarrowLanes = testing::AddGlobalTestEnvironment(new TNarrowLanes);

TEST(NarrowLanes, TheProgramRunsThe16ByteLanes) { EXPECT_FALSE(XmlWideLanes()); }

}  // namespace
