/*
 * Tests the record table and the cursor of TXmlDoc through its public fields: how the table grows,
 * how a new parse reuses it, and how the cursor moves between levels. Index 0 is the root record,
 * so elements start at 1, and a CurIdx or ChildIdx of 0 means none. Where a current element is
 * needed, CurIdx and CurKind are set together by hand, and CheckXmlInvariants then returns an
 * empty string if table and cursor agree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "xml/tests/xml_invariants.h"
#include "xml/xml_doc.h"

namespace {

TEST(XmlDoc, NewDocumentIsEmptyWithEightRecords) {
  TXmlDoc doc;
  EXPECT_EQ(doc.GetParseMessage(), "Empty document");
  EXPECT_EQ(doc.Capacity, 8);
  EXPECT_EQ(doc.UsedCount, 1);
  EXPECT_EQ(doc.SegmentSlots, 4);
  EXPECT_EQ(doc.GetText(), "");
  EXPECT_EQ(doc.ParentIdx, 0);
  EXPECT_EQ(doc.CurIdx, 0);
  EXPECT_EQ(doc.ChildIdx, 0);
  EXPECT_EQ(doc.CurKind, 0u);
  EXPECT_FALSE(doc.EnterElement());
  EXPECT_FALSE(doc.LeaveElement());
  EXPECT_EQ(CheckXmlInvariants(doc), "");
}

TEST(XmlDoc, TakingRecordsGrowsByHalf) {
  TXmlDoc doc;
  std::vector<int32_t> capacities;
  // The root holds index 0, so these 134 calls end with a table that is exactly full at 135.
  // Growth rounds down: 27 becomes 27 + 13 = 40.
  for (int32_t expected = 1; expected < 135; ++expected) {
    ASSERT_EQ(doc.TakeRecord(), expected);
    if (capacities.empty() || capacities.back() != doc.Capacity) capacities.push_back(doc.Capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{8, 12, 18, 27, 40, 60, 90, 135}));
  EXPECT_EQ(doc.UsedCount, 135);
}

TEST(XmlDoc, ReserveAddsAtMostOneSegmentPerCall) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.ReserveRecords(200000));
  // The call fills segment 0 up to 65536 and adds one more, so it returns true with the capacity
  // still below the request. Reaching 200000 takes repeated calls.
  EXPECT_EQ(doc.Capacity, 131072);
  EXPECT_EQ(doc.SegmentSlots, 4);
  ASSERT_TRUE(doc.ReserveRecords(200000));
  EXPECT_EQ(doc.Capacity, 3 * 65536);
  ASSERT_TRUE(doc.ReserveRecords(200000));
  EXPECT_EQ(doc.Capacity, 200000);  // the last segment holds exactly the rest
  ASSERT_TRUE(doc.ReserveRecords(100));  // never shrinks
  EXPECT_EQ(doc.Capacity, 200000);
  EXPECT_EQ(doc.SegmentSlots, 4);
  ASSERT_TRUE(doc.ReserveRecords(6 * 65536));
  // Segment 3 held only 200000 - 196608 = 3392 records; it is completed before segment 4 is added.
  EXPECT_EQ(doc.Capacity, 5 * 65536);
  EXPECT_EQ(doc.SegmentSlots, 12);  // 2 x segment 4 + 4
}

TEST(XmlDoc, RecordsKeepTheirContentsAcrossTheSegmentBoundary) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.ReserveRecords(60000));
  for (int32_t i = 1; i < 60000; ++i) {
    ASSERT_EQ(doc.TakeRecord(), i);
    doc.RecordAt(i).Offset = i;
  }
  // Full at 60000: growing to 90000 fills segment 0 and starts segment 1.
  for (int32_t i = 60000; i <= 65537; ++i) {
    ASSERT_EQ(doc.TakeRecord(), i);
    doc.RecordAt(i).Offset = i;
  }
  EXPECT_EQ(doc.Capacity, 90000);
  EXPECT_EQ(&doc.RecordAt(65535), &doc.Segments[0][65535]);
  EXPECT_EQ(&doc.RecordAt(65536), &doc.Segments[1][0]);
  for (int32_t i = 1; i <= 65537; ++i) ASSERT_EQ(doc.RecordAt(i).Offset, i) << i;
}

TEST(XmlDoc, SecondParseReusesTheTableFromIndexOne) {
  TXmlDoc doc;
  ASSERT_FALSE(doc.SetText("<a><b/><c/><d/></a><x/>"));
  // Five elements and the root need 6 of the 8 records, so no growth comes between taking this
  // address and comparing it.
  const TXmlElemPos* first = &doc.RecordAt(1);
  ASSERT_TRUE(doc.SetText("<r/>"));
  EXPECT_EQ(&doc.RecordAt(1), first);
  EXPECT_EQ(doc.UsedCount, 2);
  EXPECT_EQ(doc.Capacity, 8);
  const TXmlElemPos& root = doc.RecordAt(0);
  EXPECT_EQ(root.FlagsLevel, 0u);  // the first parse's EP_DOC_ILL_FORMED is gone
  EXPECT_EQ(root.TotalLen, 4);
  EXPECT_EQ(root.FirstChild, 1);
  EXPECT_EQ(doc.GetParseMessage(), "");
  EXPECT_EQ(CheckXmlInvariants(doc), "");
}

TEST(XmlDoc, EnterAndLeaveMoveTheCursorOneLevel) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText("<a><b><c/></b></a>"));
  // Top level: nothing current, so nothing to enter or leave.
  EXPECT_FALSE(doc.EnterElement());
  EXPECT_FALSE(doc.LeaveElement());

  doc.CurIdx = 1;  // a, as FindElement would leave it
  doc.CurKind = 1;
  ASSERT_TRUE(doc.EnterElement());  // no remembered child: before the first child
  EXPECT_EQ(doc.ParentIdx, 1);
  EXPECT_EQ(doc.CurIdx, 0);
  EXPECT_EQ(doc.CurKind, 0u);
  // Element a has a child, but entering needs a current element and CurIdx is 0.
  EXPECT_FALSE(doc.EnterElement());

  doc.CurIdx = 2;  // b
  doc.CurKind = 1;
  ASSERT_TRUE(doc.EnterElement());
  doc.CurIdx = 3;  // c
  doc.CurKind = 1;
  // Every index moves up a level: parent 2 and current 3 become parent 1 and current 2, and the 3
  // is remembered in ChildIdx for the next EnterElement.
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.ParentIdx, 1);
  EXPECT_EQ(doc.CurIdx, 2);
  EXPECT_EQ(doc.ChildIdx, 3);
  EXPECT_EQ(CheckXmlInvariants(doc), "");
  ASSERT_TRUE(doc.EnterElement());  // back to the child that was left
  EXPECT_EQ(doc.ParentIdx, 2);
  EXPECT_EQ(doc.CurIdx, 3);
  EXPECT_EQ(doc.ChildIdx, 0);
  EXPECT_EQ(doc.CurKind, 1u);

  ASSERT_TRUE(doc.LeaveElement());
  ASSERT_TRUE(doc.LeaveElement());  // from a's children to the top level
  EXPECT_EQ(doc.ParentIdx, 0);
  EXPECT_EQ(doc.CurIdx, 1);
  EXPECT_EQ(doc.ChildIdx, 2);
  EXPECT_EQ(doc.CurKind, 1u);
  EXPECT_FALSE(doc.LeaveElement());
  EXPECT_EQ(CheckXmlInvariants(doc), "");
}

TEST(XmlDoc, TagNameOfReadsTheNameOutOfTheText) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText("<Message><Job ScreenNo='1'/><x:y\t/></Message>"));
  EXPECT_EQ(doc.TagNameOf(0), "");
  EXPECT_EQ(doc.TagNameOf(1), "Message");
  EXPECT_EQ(doc.TagNameOf(2), "Job");
  // The colon belongs to the name, and the tab ends it.
  EXPECT_EQ(doc.TagNameOf(3), "x:y");
}

}  // namespace
