// A byte stream decoded into building and navigation calls, AddElement with
// any flags among them, on an empty document, on the request's declaration or
// on parsed text. After every call the element table is sound and the call
// answered as its rules say. A document built from nothing or on well-formed
// parsed text parses back into the very table the builder kept. A second
// document takes the same calls with the builder's state dropped before each,
// so that every edit reads the text anew, and ends every call alike.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "xml/tests/xml_invariants.h"
#include "xml/xml_doc.h"

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n";

const int kFlagBits[] = {XmlAddCData,   XmlAddNoBreak,  XmlAddSpacedEmpty, XmlEscKeepEntities,
                         XmlAddUnended, XmlEscQuotes,   XmlAddBefore,      XmlAddAsChild};

int Flags(uint8_t bits) {
  int flags = 0;
  for (int k = 0; k < 8; ++k)
    if (bits & (1 << k)) flags |= kFlagBits[k];
  return flags;
}

// Names that begin like a name and hold no byte that would end one, so that
// the markup they make reads back as written.
std::string Name(TFuzzInput& in) {
  static const char kFirst[] = "abzAZ_:\xB0";
  static const char kNext[] = "abzAZ_:\xB0" "09-.";
  std::string name(1, kFirst[in.Byte() % (sizeof kFirst - 1)]);
  for (int n = in.Byte() % 4; n > 0; --n) name += kNext[in.Byte() % (sizeof kNext - 1)];
  return name;
}

// Now and then a name of any bytes that end names, attribute names or tag
// names, or none at all: the builder must answer for them as it always has.
std::string AnyName(TFuzzInput& in, bool& rough) {
  rough = in.Byte() % 8 == 0;
  if (!rough) return Name(in);
  static const char kAny[] = "ab[]= /!?'\"<>\t\\";
  std::string name;
  for (int n = in.Byte() % 5; n > 0; --n) name += kAny[in.Byte() % (sizeof kAny - 1)];
  return name;
}

// Compares the built table with the one a parse of its text gives. Building
// hands out indexes anywhere, so records are paired by document order.
void RequireReparsesAlike(const TXmlDoc& built) {
  TXmlDoc parsed;
  parsed.SetText(built.DocText.c_str());
  Require(parsed.UsedCount == built.UsedCount, "the built text parses into as many elements");
  std::vector<int32_t> rank(size_t(built.UsedCount), 0);  // built index to parsed index
  std::vector<int32_t> byOffset;
  for (int32_t i = 1; i < built.UsedCount; ++i) byOffset.push_back(i);
  std::sort(byOffset.begin(), byOffset.end(), [&](int32_t a, int32_t b) {
    return built.RecordAt(a).Offset < built.RecordAt(b).Offset;
  });
  for (size_t k = 0; k < byOffset.size(); ++k) rank[size_t(byOffset[k])] = int32_t(k + 1);
  for (int32_t i = 0; i < built.UsedCount; ++i) {
    const TXmlElemPos& b = built.RecordAt(i);
    const TXmlElemPos& p = parsed.RecordAt(rank[size_t(i)]);
    Require(b.Offset == p.Offset && b.TotalLen == p.TotalLen && b.TagLens == p.TagLens,
            "a built element has the extent its parse gives");
    Require(rank[size_t(b.Parent)] == p.Parent && rank[size_t(b.FirstChild)] == p.FirstChild &&
                rank[size_t(b.NextSib)] == p.NextSib && rank[size_t(b.PrevSib)] == p.PrevSib,
            "a built element has the links its parse gives");
    const uint32_t mask = i == 0 ? ~uint32_t(EP_DOC_ILL_FORMED | EP_BAD_CONTENT) : ~0u;
    Require((b.FlagsLevel & mask) == (p.FlagsLevel & mask), "a built element has the flags and level its parse gives");
  }
}

// Both documents answered alike and hold the same text, table and cursor.
void RequireAlike(const TXmlDoc& doc, const TXmlDoc& general, bool same, const char* what) {
  if (!same) {
    std::fprintf(stderr, "%s: ", what);
    Require(false, "the builder's state and the general path answer alike");
  }
  Require(doc.DocText.View() == general.DocText.View() && doc.ParseMessage == general.ParseMessage,
          "the builder's state and the general path write the same text");
  Require(doc.UsedCount == general.UsedCount && doc.ParentIdx == general.ParentIdx && doc.CurIdx == general.CurIdx &&
              doc.ChildIdx == general.ChildIdx && doc.CurKind == general.CurKind,
          "the builder's state and the general path leave the same cursor");
  for (int32_t i = 0; i < doc.UsedCount; ++i)
    Require(std::memcmp(&doc.RecordAt(i), &general.RecordAt(i), sizeof(TXmlElemPos)) == 0,
            "the builder's state and the general path leave the same table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzInput in(data, size);
  TXmlDoc doc, general;
  const uint8_t start = in.Byte() % 3;
  if (start == 1) {
    doc.SetText(kDeclaration);
    general.SetText(kDeclaration);
  }
  const std::string parsed = start == 2 ? in.Bytes(255) : std::string();
  const bool wellFormed = start == 2 && doc.SetText(parsed.c_str());
  if (start == 2) general.SetText(parsed.c_str());
  RequireSound(CheckXmlInvariants(doc), "SetText");
  // Each call on both documents, the general one first with its state dropped.
  const auto both = [&](const char* what, auto call) {
    general.DropBuildState();
    const auto expected = call(general);
    const auto answer = call(doc);
    RequireAlike(doc, general, answer == expected, what);
    return answer;
  };
  // From nothing or from a well-formed parsed text, with names that read
  // back, the text must parse into the same table, provided no bare start
  // tag was written: the builder declines what the scanner would read
  // otherwise.
  bool reparses = start != 2 || wellFormed;
  bool rough = false;  // a name that may read back otherwise was used

  for (int step = 0; step < 200 && !in.Done(); ++step) {
    const uint8_t op = in.Byte() % 8;
    const char* what = "";
    switch (op) {
      case 0:
      case 1: {
        what = "AddElement";
        const int flags = Flags(in.Byte());
        bool roughName = false;
        const std::string name = AnyName(in, roughName);
        rough = rough || roughName;
        const bool withText = in.Byte() & 1;
        const std::string text = withText ? in.Bytes(24) : std::string();
        const int32_t parentBefore = doc.ParentIdx, curBefore = doc.CurIdx;
        const size_t sizeBefore = doc.DocText.size();
        const bool expected = !((flags & XmlAddAsChild) && doc.CurIdx == 0) &&
                              !((flags & XmlAddUnended) && text.c_str()[0] != '\0');
        const bool added = both(what, [&](TXmlDoc& d) {
          return d.AddElement(name.c_str(), withText ? text.c_str() : nullptr, flags);
        });
        // Parsed text may hold a one-tag parent whose name the end tag written
        // for it would not match.
        Require(added == expected || ((start == 2 || rough) && !added), "AddElement declines exactly in its two cases");
        if (!added) {
          Require(doc.DocText.size() == sizeBefore && doc.CurIdx == curBefore, "a declined AddElement changes nothing");
          break;
        }
        const int32_t r = doc.UsedCount - 1;
        if (!roughName) Require(doc.TagNameOf(r) == name, "the new element has its name");
        if (flags & XmlAddAsChild) {
          Require(doc.ChildIdx == r && doc.CurIdx == curBefore && doc.ParentIdx == parentBefore,
                  "a new child is remembered, the cursor stays");
        } else {
          Require(doc.CurIdx == r && doc.ChildIdx == 0 && doc.CurKind == 1, "the new element is current");
        }
        if (flags & XmlAddUnended) reparses = false;
        break;
      }
      case 2:
      case 3: {
        what = "SetAttribute";
        const int32_t index = (in.Byte() & 3) ? doc.CurIdx : in.Byte() % doc.UsedCount;
        bool roughName = false;
        const std::string name = AnyName(in, roughName);
        rough = rough || roughName;
        std::string value;
        bool set;
        if (op == 2) {
          value = in.Bytes(16);
          set = both(what, [&](TXmlDoc& d) { return d.SetAttribute(index, name.c_str(), value.c_str()); });
          value = value.c_str();
        } else {
          const uint32_t high = in.Word();
          const int32_t number = int32_t(high << 16 | in.Word());
          set = both(what, [&](TXmlDoc& d) { return d.SetAttribute(index, name.c_str(), number); });
          value = std::to_string(number);
        }
        // Parsed text may hold a start tag that the attribute walk reads past.
        const bool possible = index != 0 && doc.CurKind == 1;
        Require(set ? possible : !possible || start == 2 || rough,
                "SetAttribute declines exactly without an element");
        if (set && start != 2 && !rough)
          Require(doc.GetAttributeAt(index, name.c_str()) == value, "an attribute reads back as set");
        break;
      }
      case 4: {
        what = "EnterElement";
        const int32_t cur = doc.CurIdx, child = doc.ChildIdx;
        Require(both(what, [](TXmlDoc& d) { return d.EnterElement(); }) == (cur != 0),
                "EnterElement needs a current element");
        if (cur != 0) Require(doc.ParentIdx == cur && doc.CurIdx == child, "entering makes the remembered child current");
        break;
      }
      case 5: {
        what = "LeaveElement";
        const int32_t parent = doc.ParentIdx;
        Require(both(what, [](TXmlDoc& d) { return d.LeaveElement(); }) == (parent != 0),
                "LeaveElement needs a level to leave");
        if (parent != 0) Require(doc.CurIdx == parent, "leaving makes the parent current");
        break;
      }
      default: {
        what = "FindElement";
        const bool named = in.Byte() & 1;
        const std::string name = named ? Name(in) : std::string();
        const int32_t cur = doc.CurIdx;
        if (both(what, [&](TXmlDoc& d) { return d.FindElement(named ? name.c_str() : nullptr); })) {
          Require(doc.CurIdx != cur, "FindElement moves on");
          if (named) Require(doc.TagNameOf(doc.CurIdx) == name, "FindElement finds the name");
        } else {
          Require(doc.CurIdx == cur, "a failed FindElement leaves the cursor");
        }
        break;
      }
    }
    RequireSound(CheckXmlInvariants(doc), what);
  }
  if (reparses && !rough) RequireReparsesAlike(doc);
  return 0;
}
