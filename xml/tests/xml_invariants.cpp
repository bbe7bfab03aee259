/*
 * Verifies that a document's record table forms one consistent tree over its text and that the
 * cursor points into that tree. The root record is checked first, then a stack of pending parents
 * drives the walk: each child list is checked and its members are pushed as parents in turn. A
 * shared table of seen records catches loops during the walk and unreachable records after it. The
 * result is the first problem found, or an empty string, and range checks come before the accesses
 * that rely on them.
 */
#include "xml/tests/xml_invariants.h"

#include <cstdint>
#include <string>
#include <vector>

#include "xml/xml_doc.h"

namespace {

constexpr uint32_t ELEMENT_FLAGS = EP_FIRST_SIBLING | EP_NO_END_TAG | EP_BAD_CONTENT;
// EP_FIRST_SIBLING and EP_NO_END_TAG are errors on the root, just as EP_DOC_ILL_FORMED is on an
// element.
constexpr uint32_t ROOT_FLAGS = EP_DOC_ILL_FORMED | EP_BAD_CONTENT;

std::string At(int32_t index, const std::string& what) {
  return "record " + std::to_string(index) + ": " + what;
}

bool IsChildOf(const TXmlDoc& doc, int32_t child, int32_t parent) {
  // Index 0 stands for no element, so it is never accepted as a child.
  return child > 0 && child < doc.UsedCount && doc.RecordAt(child).Parent == parent;
}

// The record's own fields: extent within the text, tags at both ends, flags.
std::string CheckExtent(const TXmlDoc& doc, int32_t i) {
  const TXmlElemPos& e = doc.RecordAt(i);
  const std::string_view text = doc.Text();
  const int64_t size = int64_t(text.size());
  const int32_t head = e.HeadLen();
  const int32_t tail = e.TailLen();
  if (e.FlagsLevel & ~(ELEMENT_FLAGS | uint32_t(EP_LEVEL_MAX)))
    return At(i, "unexpected flag bits");
  // Added in 64 bits, because a corrupt Offset and TotalLen could overflow int32_t and pass as a
  // small sum.
  if (e.Offset < 0 || e.TotalLen < 0 || int64_t(e.Offset) + e.TotalLen > size)
    return At(i, "extent outside the text");
  // Together with the extent check this keeps the text accesses below in bounds.
  if (head <= 0 || head + tail > e.TotalLen)
    return At(i, "tag lengths do not fit the extent");
  if (text[e.Offset] != '<' || text[e.Offset + head - 1] != '>')
    return At(i, "start tag not delimited by '<' and '>'");
  const int32_t end = e.Offset + e.TotalLen;
  // A tail of 0 is valid. For "<a></a>" the head is 3, the tail 4 and end 7, so '<' is expected at
  // 3, '/' at 4 and '>' at 6.
  if (tail > 0 && (tail < 3 || text[end - tail] != '<' || text[end - tail + 1] != '/' ||
                   text[end - 1] != '>'))
    return At(i, "end tag not delimited by '</' and '>'");
  if (e.HasFlag(EP_NO_END_TAG) && (tail != 0 || e.TotalLen != head))
    return At(i, "EP_NO_END_TAG on an element with an end tag or content");
  return "";
}

// Walks the children of `parent` and checks their links, flags and order.
std::string CheckChildren(const TXmlDoc& doc, int32_t parent, std::vector<int32_t>& pending,
                          std::vector<bool>& seen) {
  const TXmlElemPos& p = doc.RecordAt(parent);
  const int32_t first = p.FirstChild;
  if (first == 0) return "";
  if (first < 0 || first >= doc.UsedCount) return At(parent, "FirstChild out of range");
  // The first sibling's PrevSib names the last one, not 0. It is only compared after the walk,
  // never used as an index.
  const int32_t last = doc.RecordAt(first).PrevSib;
  int32_t prev = 0;
  // Children must lie between the parent's tags: in "<r><e/></r>" that is from 3 to 7. The root
  // has no tags, so its range is the whole text.
  int32_t prevEnd = parent == 0 ? 0 : p.Offset + p.HeadLen();
  const int32_t parentEnd = parent == 0 ? int32_t(doc.Text().size())
                                        : p.Offset + p.TotalLen - p.TailLen();
  for (int32_t c = first; c != 0;) {
    if (c < 0 || c >= doc.UsedCount) return At(prev, "NextSib out of range");
    // Also ends the walk when corrupt links form a loop.
    if (seen[c]) return At(c, "reached twice");
    seen[c] = true;
    const TXmlElemPos& e = doc.RecordAt(c);
    if (e.Parent != parent) return At(c, "Parent does not name the list's owner");
    if (e.HasFlag(EP_FIRST_SIBLING) != (c == first)) return At(c, "EP_FIRST_SIBLING misplaced");
    if (c != first && e.PrevSib != prev) return At(c, "PrevSib does not name the preceding sibling");
    // A level deeper than parent plus one is accepted.
    if (parent != 0 && e.Level() < p.Level() + 1) return At(c, "Level not below the parent's");
    std::string extent = CheckExtent(doc, c);
    if (!extent.empty()) return extent;
    // Gaps are allowed, since text may stand between siblings; overlaps are not.
    if (e.Offset < prevEnd) return At(c, "begins before the preceding sibling's end");
    if (e.Offset + e.TotalLen > parentEnd) return At(c, "ends outside the parent's content");
    prevEnd = e.Offset + e.TotalLen;
    pending.push_back(c);
    prev = c;
    c = e.NextSib;
  }
  if (last != prev) return At(first, "PrevSib does not name the last sibling");
  return "";
}

}  // namespace

std::string CheckXmlInvariants(const TXmlDoc& doc) {
  if (doc.UsedCount < 1 || doc.UsedCount > doc.Capacity)
    return "UsedCount " + std::to_string(doc.UsedCount) + " outside 1.." +
           std::to_string(doc.Capacity);
  const TXmlElemPos& root = doc.RecordAt(0);
  if (root.Offset != 0 || root.TotalLen != int32_t(doc.Text().size()))
    return At(0, "extent is not the whole text");
  if (root.TagLens != 0 || root.Parent != 0 || root.NextSib != 0 || root.PrevSib != 0)
    return At(0, "tag lengths or links not 0");
  // The level bits are not masked out, so the root's level must be 0 too.
  if (root.FlagsLevel & ~ROOT_FLAGS) return At(0, "flags other than the parse's");
  // Checked in one direction only: a message without the flag is accepted.
  if (root.HasFlag(EP_DOC_ILL_FORMED) && doc.ParseMessage.empty())
    return "ill-formed document without a parse message";

  std::vector<bool> seen(size_t(doc.UsedCount), false);
  std::vector<int32_t> pending{0};
  while (!pending.empty()) {
    const int32_t parent = pending.back();
    pending.pop_back();
    std::string problem = CheckChildren(doc, parent, pending, seen);
    if (!problem.empty()) return problem;
  }
  // Starts at 1 because the walk never marks the root as seen.
  for (int32_t i = 1; i < doc.UsedCount; ++i)
    if (!seen[i]) return At(i, "not reachable from the root record");

  if (doc.ParentIdx < 0 || doc.ParentIdx >= doc.UsedCount) return "ParentIdx out of range";
  if (doc.CurIdx != 0 && !IsChildOf(doc, doc.CurIdx, doc.ParentIdx))
    return "CurIdx is not a child of ParentIdx";
  // The test for CurIdx 0 is needed because IsChildOf with parent 0 would accept any top-level
  // element.
  if (doc.ChildIdx != 0 && (doc.CurIdx == 0 || !IsChildOf(doc, doc.ChildIdx, doc.CurIdx)))
    return "ChildIdx is not a child of CurIdx";
  if (doc.CurKind != (doc.CurIdx != 0 ? 1u : 0u)) return "CurKind does not follow CurIdx";
  return "";
}
