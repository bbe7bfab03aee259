// Allocation failure stepped over every allocation of a run of document
// operations: parses (well-formed, ill-formed with implicit closes, large
// enough to grow the table), additions of every shape and attribute edits.
// An edit that fails leaves the document exactly as it was; a parse that
// fails leaves an empty document. Either way the table stays sound, and the
// operation, done again, gives what it gives without any failure.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "message/tests/alloc/failing_allocator.h"
#include "xml/tests/xml_invariants.h"
#include "xml/xml_doc.h"

namespace {

// Everything observable of a document: text, message, cursor, records.
std::string Snapshot(const TXmlDoc& doc) {
  std::string s = std::string(doc.DocText.View()) + '|' + doc.ParseMessage + '|';
  for (int32_t v : {doc.ParentIdx, doc.CurIdx, doc.ChildIdx, doc.UsedCount, int32_t(doc.CurKind)})
    s += std::to_string(v) + ',';
  for (int32_t i = 0; i < doc.UsedCount; ++i) {
    const TXmlElemPos& e = doc.RecordAt(i);
    s.append(reinterpret_cast<const char*>(&e), sizeof e);
  }
  return s;
}

std::string Nested(int depth) {
  std::string s;
  for (int d = 0; d < depth; ++d) s += "<e" + std::to_string(d % 7) + " k='" + std::to_string(d) + "'>";
  return s + "<x/>";  // never closed: the parse closes them all implicitly
}

struct TOperation {
  const char* What;
  bool Edit;  // an edit is all or nothing; a parse leaves an empty document
  std::function<void(TXmlDoc&)> Run;
};

std::vector<TOperation> Operations() {
  static const std::string nested = Nested(300);
  return {
      {"SetText well-formed", false,
       [](TXmlDoc& d) { d.SetText("<?xml version=\"1.0\"?>\r\n<r><a k='1'/><b>t</b><c></c><d /></r>\r\n"); }},
      {"FindElement r", false, [](TXmlDoc& d) { d.FindElement("r"); }},
      {"SetAttribute new", true, [](TXmlDoc& d) { d.SetAttribute(d.CurIdx, "id", "a<b&c>\"'"); }},
      {"EnterElement", false, [](TXmlDoc& d) { d.EnterElement(); }},
      {"FindElement a", false, [](TXmlDoc& d) { d.FindElement("a"); }},
      {"SetAttribute replace", true, [](TXmlDoc& d) { d.SetAttribute(d.CurIdx, "k", -12345); }},
      {"AddElement child of one-tag", true, [](TXmlDoc& d) { d.AddElement("n", "x<y", XmlAddAsChild); }},
      {"FindElement c", false, [](TXmlDoc& d) { d.FindElement("c"); }},
      {"AddElement child of open empty", true,
       [](TXmlDoc& d) { d.AddElement("m", "z", XmlAddAsChild | XmlAddCData); }},
      {"AddElement before", true, [](TXmlDoc& d) { d.AddElement("p", nullptr, XmlAddBefore | XmlAddSpacedEmpty); }},
      {"AddElement unended", true, [](TXmlDoc& d) { d.AddElement("u", nullptr, XmlAddUnended); }},
      {"AddElement child of unended", true, [](TXmlDoc& d) { d.AddElement("v", "w", XmlAddAsChild); }},
      {"SetText ill-formed", false, [](TXmlDoc& d) { d.SetText("<r><a><b></a><c></r></q>"); }},
      {"SetText nested", false, [](TXmlDoc& d) { d.SetText(nested.c_str()); }},
      {"FindElement e0", false, [](TXmlDoc& d) { d.FindElement("e0"); }},
      {"AddElement after", true, [](TXmlDoc& d) { d.AddElement("after", "text", 0); }},
  };
}

// The run without failures, one snapshot after each operation.
std::vector<std::string> Reference(const std::vector<TOperation>& ops) {
  TXmlDoc doc;
  std::vector<std::string> after;
  for (const TOperation& op : ops) {
    op.Run(doc);
    after.push_back(Snapshot(doc));
  }
  return after;
}

TEST(XmlAllocationFailure, EveryStepOfEveryOperation) {
  const std::vector<TOperation> ops = Operations();
  const std::vector<std::string> reference = Reference(ops);
  TXmlDoc doc;
  for (size_t k = 0; k < ops.size(); ++k) {
    const std::string before = Snapshot(doc);
    FailingAllocator::FailAt(0);
    {
      TXmlDoc probe;  // the same state, to count the operation's allocations
      for (size_t j = 0; j < k; ++j) ops[j].Run(probe);
      FailingAllocator::FailAt(0);
      ops[k].Run(probe);
    }
    const int64_t steps = FailingAllocator::Counted();
    for (int64_t n = 1; n <= steps; ++n) {
      SCOPED_TRACE(std::string(ops[k].What) + ", allocation " + std::to_string(n) + " of " +
                   std::to_string(steps) + " fails");
      const int64_t live = FailingAllocator::Live();
      {
        TXmlDoc trial;
        for (size_t j = 0; j < k; ++j) ops[j].Run(trial);
        FailingAllocator::FailAt(n);
        bool threw = false;
        try {
          ops[k].Run(trial);
        } catch (const std::bad_alloc&) {
          threw = true;
        }
        EXPECT_TRUE(FailingAllocator::Failed());
        FailingAllocator::FailAt(0);
        EXPECT_EQ(CheckXmlInvariants(trial), "");
        if (threw) {
          if (ops[k].Edit) {
            EXPECT_EQ(Snapshot(trial), before) << "a failed edit changes nothing";
          } else {
            EXPECT_EQ(trial.DocText.View(), "");
            EXPECT_EQ(trial.UsedCount, 1);
            EXPECT_NE(trial.ParseMessage, "");
          }
          ops[k].Run(trial);
        }
        EXPECT_EQ(Snapshot(trial), reference[k]) << "done again, the operation gives what it gives";
      }
      EXPECT_EQ(FailingAllocator::Live(), live) << "nothing leaks";
    }
    ops[k].Run(doc);
  }
}

// A document parses again without allocating once its storage has grown, and
// after a deep parse too, which leaves it holding no more than the deep
// text and its records.
TEST(XmlAllocationFailure, ParsesAgainWithoutAllocating) {
  const std::string small = "<?xml version=\"1.0\"?>\r\n<r><a><b/></a></r>";
  std::string deep = Nested(300);  // closed here, so that no message is put together
  for (int d = 299; d >= 0; --d) deep += "</e" + std::to_string(d % 7) + ">";
  TXmlDoc doc;
  doc.SetText(small.c_str());
  FailingAllocator::FailAt(0);
  doc.SetText(small.c_str());
  EXPECT_EQ(FailingAllocator::Counted(), 0);
  const size_t held = doc.HeldBytes();

  ASSERT_TRUE(doc.SetText(deep.c_str()));
  doc.SetText(small.c_str());
  FailingAllocator::FailAt(0);
  EXPECT_TRUE(doc.SetText(small.c_str()));
  EXPECT_EQ(FailingAllocator::Counted(), 0);
  EXPECT_LE(doc.HeldBytes(), held + deep.size() + size_t(doc.Capacity) * sizeof(TXmlElemPos));
}

}  // namespace
