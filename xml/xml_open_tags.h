#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "xml/xml_form_filter.h"
#include "xml/xml_markup.h"
#include "xml/xml_token.h"

// The start tags still open during one element pass, innermost last; entry
// Depth() is where the next unit is scanned. Each open tag also carries its
// element record and a mark the pass uses for children it moved up.
//
// An end tag is first tried against the innermost open tag, which it names in
// every well-formed document. One that does not name it is asked of a filter
// of the open names' forms, which rejects most end tags that name no open tag
// at once, and then, where the filter may not, of a radix tree of the open
// names, so that one that names none of them is rejected in time
// proportional to its own length, whatever the names are. Filter and tree
// take the names opened since the last such lookup only when the next one
// comes, so a document whose end tags match adds nothing to them, and each
// open name enters each at most once; the names that the tree lacks are
// tried one by one before they enter it, which costs no more than entering
// them, and nothing when the match is among them. A match is searched
// innermost first, which costs no more than the elements that it closes.
//
// The document keeps one for all its parses, so that a parse allocates
// nothing here once the storage has grown; what a deep parse grew beyond
// a small table is given back when it ends.
class TXmlOpenTags {
public:
  TXmlOpenTags() = default;
  TXmlOpenTags(const TXmlOpenTags&) = delete;
  TXmlOpenTags& operator=(const TXmlOpenTags&) = delete;

  // Starts a pass over `text`, with no tag open.
  void Start(const char* text);
  // Gives back the storage above what is kept between passes.
  void Trim();
  size_t HeldBytes() const;

  int32_t Depth() const { return Count; }
  int32_t Room() const { return RoomCount; }
  TXmlMarkup& ScanSlot() { return Entries[Count].Tag; }
  const TXmlMarkup& TagAt(int32_t pos) const { return Entries[pos].Tag; }
  std::string_view NameAt(int32_t pos) const {
    return std::string_view(Text + Entries[pos].Tag.Begin + 1, size_t(Entries[pos].Tag.NameLength));
  }
  int32_t IndexAt(int32_t pos) const { return Entries[pos].Index; }
  int32_t MarkAt(int32_t pos) const { return Entries[pos].Mark; }
  int32_t InnermostIndex() const { return Count == 0 ? 0 : Entries[Count - 1].Index; }

  // The start tag in the scan slot becomes the innermost open tag.
  void Push(int32_t index, int32_t mark);
  void Pop();

  // Position of the innermost open tag that the end tag named by `token`
  // matches (TokenMatches against its name), or -1. Once a miss has filled
  // the filter with every open name, the filter answers most of the misses
  // that follow before even the innermost tag is tried.
  int32_t FindMatch(const TXmlToken& token) {
    const char* bytes = Text + token.Start;
    const int32_t length = token.End - token.Start + 1;
    if (InFilter == Count && !Forms.MayName(bytes, length)) return -1;
    if (Count == 0) return -1;
    // With every open tag in the tree, its walk answers for the innermost too.
    if (InTree == Count) return FindInTree(bytes, length, Count);
    if (IsFormOf(bytes, size_t(length), NameAt(Count - 1))) return Count - 1;
    return FindOuter(bytes, length);
  }

private:
  // What adding one name changed: in the filter, the kinds of form counted;
  // in the tree, the node from NodesBefore on, if any, was added, and one
  // slot, which held Child before, was set.
  struct TUndo {
    int32_t NodesBefore = 0;
    int32_t Node = -1;  // -1: the name was in the tree already
    int32_t Child = 0;
    uint16_t Slot = 0;
    TXmlFormFilter::TKinds Forms = 0;
  };
  struct TEntry {
    TXmlMarkup Tag;
    int32_t Index = 0;
    int32_t Mark = 0;
    TUndo Undo;
  };
  // The edge above a node or leaf: the symbols from the parent's depth up to
  // Depth of the spelling of the name at Source (Length bytes) in the text.
  struct TEdge {
    int32_t Depth = 0;
    int32_t Source = 0;
    int32_t Length = 0;
  };
  // A slot holds 0 when empty, a node's index, or for a leaf ~pos of the
  // open tag whose name it ends, which needs no node of its own.
  struct TNode {
    TEdge Edge;
    int32_t Child[16] = {};
  };

  // A node on the path of the last insertion, and its depth.
  struct TStep {
    int32_t Node;
    int32_t Depth;
  };

  // FindMatch past the innermost open tag.
  int32_t FindOuter(const char* bytes, int32_t length);
  // FindMatch among the open tags [0, below), all of them in the tree: the
  // usual state when end tags miss one after another, in a frame of its own,
  // far smaller than that of the insertions.
  int32_t FindInTree(const char* bytes, int32_t length, int32_t below) const;
  TEdge EdgeOf(int32_t slot) const;
  void AddToTree(int32_t pos);
  bool NamesAny(const char* name, int32_t length) const;
  bool FollowsWithFormEnd(int32_t slot, int32_t i) const;

  // Kept between passes: tags open at once in any usual document.
  static constexpr int32_t KEPT_ROOM = 70;
  static constexpr size_t KEPT_NODES = 64;

  const char* Text = nullptr;
  std::unique_ptr<TEntry[]> Entries;
  int32_t RoomCount = 0;
  int32_t Count = 0;
  TXmlFormFilter Forms;      // of open tags [0, InFilter)
  int32_t InFilter = 0;
  std::vector<TNode> Nodes;  // empty until the first end tag that missed; then [0] is the root
  int32_t InTree = 0;        // open tags [0, InTree) are in the tree, InTree <= InFilter
  std::vector<TStep> Path;   // of the insertion of open tag InTree - 1, from the root on
};
