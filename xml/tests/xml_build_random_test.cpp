// Long random runs of building and cursor moves. The table must stay sound
// after every step, and for well-formed names without bare start tags the
// built table must be the one a parse of the built text gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "xml/tests/xml_invariants.h"
#include "xml/xml_doc.h"

namespace {

const char* const kGoodNames[] = {"a", "b", "e", "r", "Job", "x1", "n.m", "\xD6\xD0"};  // 中
const char* const kBadNames[] = {"a b", "a>b", "x=y", "", "a/", "<", "q'"};
const char* const kAttrNames[] = {"k", "id", "Job", "a", "ScreenNo"};
const char* const kWellFormedStarts[] = {
    "",
    "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n",
    "<r>text<a/><!-- <c/> --><b k='1'>x</b><e></e><f /></r>",
    "<r>\r\n  <a k=v />\r\n</r>\r\ntail",
};
const char* const kIllFormedStarts[] = {"<a><b></a>", "<a><b><d/></b2></a>", "<r/>junk<x>", "<a k=></a"};

// One element as a parse sees it: place, extent, nesting and flags.
struct TShape {
  int32_t Offset, TotalLen, HeadLen, TailLen, Level;
  uint32_t Flags;
  int ParentPos;  // position of the parent in document order, -1 at the top level
};

std::string Describe(const TShape& s) {
  return "Offset " + std::to_string(s.Offset) + " TotalLen " + std::to_string(s.TotalLen) + " HeadLen " +
         std::to_string(s.HeadLen) + " TailLen " + std::to_string(s.TailLen) + " Level " +
         std::to_string(s.Level) + " flags " + std::to_string(s.Flags) + " parent #" +
         std::to_string(s.ParentPos);
}

// The elements in document order, walked through the links.
std::vector<TShape> Shapes(const TXmlDoc& doc) {
  std::vector<TShape> shapes;
  std::vector<std::pair<int32_t, int>> pending;  // record, its parent's position
  auto pushChildren = [&](int32_t parent, int pos) {
    const size_t mark = pending.size();
    for (int32_t c = doc.RecordAt(parent).FirstChild; c != 0; c = doc.RecordAt(c).NextSib)
      pending.emplace_back(c, pos);
    std::reverse(pending.begin() + mark, pending.end());
  };
  pushChildren(0, -1);
  while (!pending.empty()) {
    const auto [index, parentPos] = pending.back();
    pending.pop_back();
    const TXmlElemPos& e = doc.RecordAt(index);
    shapes.push_back({e.Offset, e.TotalLen, e.HeadLen(), e.TailLen(), e.Level(),
                      e.FlagsLevel & ~uint32_t(EP_LEVEL_MAX), parentPos});
    pushChildren(index, int(shapes.size()) - 1);
  }
  return shapes;
}

// "" when a parse of the document's text indexes the same elements.
std::string CompareWithParse(const TXmlDoc& built) {
  TXmlDoc parsed;
  parsed.SetText(built.DocText.c_str());
  if (parsed.RecordAt(0).HasFlag(EP_DOC_ILL_FORMED)) return "text ill-formed: " + parsed.ParseMessage;
  const std::vector<TShape> want = Shapes(parsed), got = Shapes(built);
  for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
    const std::string w = Describe(want[i]), g = Describe(got[i]);
    if (w != g) return "element #" + std::to_string(i) + " parsed " + w + ", built " + g;
  }
  if (want.size() != got.size())
    return std::to_string(want.size()) + " elements parsed, " + std::to_string(got.size()) + " built";
  return "";
}

class TRandomRun {
public:
  // `general`: the builder's state dropped before every operation, so that
  // every edit takes the path that reads the text.
  TRandomRun(uint32_t seed, bool goodNames, bool unended, bool general = false)
      : Rng(seed), GoodNames(goodNames), Unended(unended), General(general) {}

  // Runs `steps` random operations; returns the first problem or "".
  std::string Run(const char* start, int steps) {
    Doc.SetText(start);
    // Answers and values are predictable when names and the start are sound.
    Strict = GoodNames && !Doc.RecordAt(0).HasFlag(EP_DOC_ILL_FORMED);
    const bool compare = Strict && !Unended;
    // Start somewhere inside: the cursor only moves forward among siblings.
    for (int depth = Pick(4); depth > 0; --depth) {
      for (int n = Pick(3); n >= 0; --n) Doc.FindElement(nullptr);
      Doc.EnterElement();
    }
    for (int step = 0; step < steps; ++step) {
      std::string problem;
      if (General) Doc.DropBuildState();
      const int op = Pick(100);
      if (op < 45)
        problem = Add();
      else if (op < 65)
        problem = SetAttribute();
      else if (op < 75)
        Doc.EnterElement();
      else if (op < 85)
        Doc.LeaveElement();
      else
        Doc.FindElement(Pick(4) == 0 ? nullptr : Name());
      if (problem.empty()) problem = CheckXmlInvariants(Doc);
      if (problem.empty() && compare && (step % 20 == 19 || step == steps - 1))
        problem = CompareWithParse(Doc);
      if (!problem.empty()) return "step " + std::to_string(step) + ": " + problem;
    }
    return "";
  }

  TXmlDoc Doc;

private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Rng); }
  bool Chance(int percent) { return Pick(100) < percent; }

  const char* Name() {
    if (GoodNames || Chance(50)) return kGoodNames[Pick(int(std::size(kGoodNames)))];
    return kBadNames[Pick(int(std::size(kBadNames)))];
  }

  std::string Text() {
    static const char* const pieces[] = {"x", "<",  ">",    "&",        "&amp;", "&#65;", "'",
                                         "\"", "]]>", "]", " ", "\r\n", "\xCE\xC4", ";"};  // 文
    std::string text;
    for (int n = Pick(6); n > 0; --n) text += pieces[Pick(int(std::size(pieces)))];
    return text;
  }

  // A one-tag parent that a first child would open, whose name the markup
  // scanner reads otherwise ("<x=y/>" names "x=y"): the end tag written for
  // it would end nothing, so the builder declines.
  bool OpensUnreadableParent(int32_t parent) const {
    if (parent == 0) return false;
    const TXmlElemPos& p = Doc.RecordAt(parent);
    if (p.HeadLen() != p.TotalLen) return false;
    const char* name = Doc.DocText.c_str() + p.Offset + 1;
    return Doc.TagNameOf(parent) != std::string(name, std::strcspn(name, " \t\n\r/>"));
  }

  std::string Add() {
    static const int optional[] = {XmlAddCData,  XmlAddNoBreak, XmlAddSpacedEmpty, XmlEscKeepEntities,
                                   XmlEscQuotes, XmlAddBefore,  XmlAddAsChild};
    int flags = 0;
    for (int flag : optional)
      if (Chance(30)) flags |= flag;
    if (Unended && Chance(15)) flags |= XmlAddUnended;
    const int textKind = Pick(10);
    const std::string text = Text();
    const char* textArg = textKind < 5 ? nullptr : textKind < 6 ? "" : text.c_str();
    const char* name = Name();

    const std::string before(Doc.DocText.View());
    const int32_t used = Doc.UsedCount, parent = Doc.ParentIdx, cur = Doc.CurIdx, child = Doc.ChildIdx;
    const bool asChild = (flags & XmlAddAsChild) != 0;
    const bool declines = (asChild && cur == 0) || ((flags & XmlAddUnended) && textArg && *textArg) ||
                          OpensUnreadableParent(asChild ? cur : parent);
    const bool added = Doc.AddElement(name, textArg, flags);
    if (added == declines) return std::string("AddElement answered ") + (added ? "true" : "false");
    if (!added) {
      if (Doc.DocText.View() != before || Doc.UsedCount != used || Doc.ParentIdx != parent || Doc.CurIdx != cur ||
          Doc.ChildIdx != child)
        return "a declined AddElement changed the document";
      return "";
    }
    if (Doc.UsedCount != used + 1) return "AddElement did not take one record";
    const std::string open = std::string("<") + name;
    if (Doc.DocText.View().compare(size_t(Doc.RecordAt(used).Offset), open.size(), open) != 0)
      return "new element not at its Offset";
    if (asChild ? (Doc.CurIdx != cur || Doc.ChildIdx != used) : (Doc.CurIdx != used || Doc.ChildIdx != 0))
      return "cursor not on the new element";
    return "";
  }

  std::string SetAttribute() {
    const int32_t index = Chance(85) ? Doc.CurIdx : Pick(Doc.UsedCount + 1);
    const char* name = kAttrNames[Pick(int(std::size(kAttrNames)))];
    const bool asNumber = Chance(30);
    const int number = Pick(2001) - 1000;
    const std::string value = asNumber ? std::to_string(number) : Text();
    const std::string before(Doc.DocText.View());
    const bool set =
        asNumber ? Doc.SetAttribute(index, name, number) : Doc.SetAttribute(index, name, value.c_str());
    if (!set && Doc.DocText.View() != before) return "a declined SetAttribute changed the text";
    if (Strict) {
      const bool expected = index > 0 && index < Doc.UsedCount && Doc.CurKind == 1;
      if (set != expected) return std::string("SetAttribute answered ") + (set ? "true" : "false");
      if (set && Doc.GetAttributeAt(index, name) != value) return "the value set does not read back";
    }
    return "";
  }

  std::mt19937 Rng;
  bool GoodNames;
  bool Unended;
  bool General;
  bool Strict = false;
};

TEST(RandomBuilding, WellFormedRunsMatchAParseOfTheirText) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    for (const char* start : kWellFormedStarts) {
      TRandomRun run(seed, true, false);
      ASSERT_EQ(run.Run(start, 300), "") << "seed " << seed << ", start \"" << start << "\", text:\n"
                                         << run.Doc.Text();
    }
  }
}

TEST(RandomBuilding, AnyRunKeepsTheTableSound) {
  for (uint32_t seed = 100; seed < 140; ++seed) {
    std::vector<const char*> starts(std::begin(kWellFormedStarts), std::end(kWellFormedStarts));
    starts.insert(starts.end(), std::begin(kIllFormedStarts), std::end(kIllFormedStarts));
    for (const char* start : starts) {
      TRandomRun run(seed, seed % 2 == 0, true);
      ASSERT_EQ(run.Run(start, 300), "") << "seed " << seed << ", start \"" << start << "\", text:\n"
                                         << run.Doc.Text();
    }
  }
}

// The builder's own state, which knows where the element it wrote last takes
// its next attribute, child or sibling, writes what the general path writes.
TEST(RandomBuilding, TheBuildersStateWritesWhatTheGeneralPathWrites) {
  for (uint32_t seed = 200; seed < 240; ++seed) {
    std::vector<const char*> starts(std::begin(kWellFormedStarts), std::end(kWellFormedStarts));
    starts.insert(starts.end(), std::begin(kIllFormedStarts), std::end(kIllFormedStarts));
    for (const char* start : starts) {
      TRandomRun fast(seed, seed % 2 == 0, true), general(seed, seed % 2 == 0, true, true);
      ASSERT_EQ(fast.Run(start, 300), "");
      ASSERT_EQ(general.Run(start, 300), "");
      ASSERT_EQ(fast.Doc.DocText.View(), general.Doc.DocText.View()) << "seed " << seed << ", start \"" << start << "\"";
      ASSERT_EQ(fast.Doc.UsedCount, general.Doc.UsedCount);
      for (int32_t i = 0; i < fast.Doc.UsedCount; ++i)
        ASSERT_EQ(std::memcmp(&fast.Doc.RecordAt(i), &general.Doc.RecordAt(i), sizeof(TXmlElemPos)), 0)
            << "seed " << seed << ", record " << i;
      ASSERT_EQ(fast.Doc.CurIdx, general.Doc.CurIdx);
      ASSERT_EQ(fast.Doc.ChildIdx, general.Doc.ChildIdx);
    }
  }
}

}  // namespace
