#include "xml/xml_open_tags.h"

#include <algorithm>
#include <utility>

#include "xml/xml_inline.h"

// The tree holds the spelling of each open name: for each of its bytes and
// for the NUL after it, two symbols below 16, the byte's high and low four
// bits. A name's NUL ends its spelling, so none begins another, and a walk of
// a token's spelling, one hop for each byte at most, reaches every open name
// that the token begins. Whether one of those continues with a byte at which
// a form may end (EndsForm) is then read off the few slots such bytes occupy.
// Each insertion adds a leaf and at most one node (where it splits an edge),
// and since tags close in the reverse order of opening, a close undoes its
// insertion with one slot write.

namespace {

// Byte `i` of the `length` bytes at `name`, its NUL at `length`.
unsigned char ByteAt(const char* name, int32_t length, int32_t i) {
  return i < length ? static_cast<unsigned char>(name[i]) : 0;
}

// Symbol `d` of the spelling of the `length` bytes at `name`.
int Symbol(const char* name, int32_t length, int32_t d) {
  const unsigned char c = ByteAt(name, length, d >> 1);
  return d & 1 ? c & 15 : c >> 4;
}

// The first depth in [from, to) at which the spellings of a and b differ, or
// `to`. The walk reached `from` along both, so at the byte that holds it a
// difference lies in its symbol or the next: the first byte that differs
// tells the depth.
inline int32_t Diverge(const char* a, int32_t la, const char* b, int32_t lb, int32_t from, int32_t to) {
  for (int32_t i = from >> 1; 2 * i < to; ++i) {
    const unsigned x = ByteAt(a, la, i) ^ ByteAt(b, lb, i);
    if (x != 0) return std::min(x > 15 ? 2 * i : 2 * i + 1, to);
  }
  return to;
}

// Whether the spellings of a token at `a`, which holds no NUL and reaches
// depth `to` at least, and of the `lb` bytes at `b` agree in [from, to): the
// bytes between compared whole, the halves at either end alone. The walk
// reached `from` along both, so `b` cannot have ended before it.
inline bool SameSpelling(const char* a, const char* b, int32_t lb, int32_t from, int32_t to) {
  if (from >= to) return true;
  int32_t i = from >> 1;
  if ((from & 1) != 0) {
    if (((static_cast<unsigned char>(a[i]) ^ ByteAt(b, lb, i)) & 15) != 0) return false;
    ++i;
  }
  // Bytes [i, whole) whole, then the high half of byte `whole` if `to` is
  // odd. Where b's NUL falls among the whole ones, a holds another byte.
  const int32_t whole = to >> 1;
  if (whole > i && (whole > lb || !SameBytes(a + i, b + i, size_t(whole - i)))) return false;
  return (to & 1) == 0 || ((static_cast<unsigned char>(a[whole]) ^ ByteAt(b, lb, whole)) >> 4) == 0;
}

// For each high four bits, the low four bits (one bit each) of the bytes at
// which a form may end.
struct TFormLows {
  uint16_t Lows[16];
  constexpr TFormLows() : Lows() {
    for (unsigned c = 0; c < 256; ++c)
      if (XmlChar::Table.Class[c] & XmlChar::MATCH_TERM) Lows[c >> 4] |= uint16_t(1u << (c & 15));
  }
};
constexpr TFormLows kFormLows;

}  // namespace

void TXmlOpenTags::Start(const char* text) {
  Text = text;
  Count = 0;
  if (InFilter > 0) Forms.Clear();  // a pass cut short by an exception left its names in
  InFilter = 0;
  InTree = 0;
  Nodes.clear();
  Trim();  // a pass cut short by an exception did not trim
  if (!Entries) {
    Entries.reset(new TEntry[6]);
    RoomCount = 6;
  }
}

void TXmlOpenTags::Trim() {
  if (RoomCount > KEPT_ROOM) {
    Entries.reset();
    RoomCount = 0;
  }
  if (Nodes.capacity() > KEPT_NODES) std::vector<TNode>().swap(Nodes);
  if (Path.capacity() > KEPT_NODES) std::vector<TStep>().swap(Path);
}

size_t TXmlOpenTags::HeldBytes() const {
  return size_t(RoomCount) * sizeof(TEntry) + Forms.HeldBytes() + Nodes.capacity() * sizeof(TNode) +
         Path.capacity() * sizeof(TStep);
}

void TXmlOpenTags::Push(int32_t index, int32_t mark) {
  TEntry& entry = Entries[Count];
  entry.Index = index;
  entry.Mark = mark;
  if (++Count == RoomCount) {
    const int32_t room = 2 * RoomCount + 6;
    std::unique_ptr<TEntry[]> grown(new TEntry[size_t(room)]);
    for (int32_t i = 0; i < Count; ++i) grown[i] = std::move(Entries[i]);
    Entries = std::move(grown);
    RoomCount = room;
  }
}

void TXmlOpenTags::Pop() {
  if (--Count >= InFilter) return;
  InFilter = Count;
  Forms.Remove(NameAt(Count), Entries[Count].Undo.Forms);
  if (Count >= InTree) return;
  InTree = Count;
  const TUndo& undo = Entries[Count].Undo;
  if (undo.Node < 0) return;
  Nodes[size_t(undo.Node)].Child[undo.Slot] = undo.Child;
  Nodes.resize(size_t(undo.NodesBefore));
}

TXmlOpenTags::TEdge TXmlOpenTags::EdgeOf(int32_t slot) const {
  if (slot >= 0) return Nodes[size_t(slot)].Edge;
  const TXmlMarkup& tag = Entries[~slot].Tag;
  return TEdge{2 * (tag.NameLength + 1), tag.Begin + 1, tag.NameLength};
}

// A start tag's name follows its '<' in the text, which stays unchanged, so
// the tree keeps only offsets. The pass refuses tags longer than a record can
// hold, so the spelling's depth stays far below the range of int32_t.
void TXmlOpenTags::AddToTree(int32_t pos) {
  TEntry& entry = Entries[pos];
  const char* name = Text + entry.Tag.Begin + 1;
  const int32_t length = entry.Tag.NameLength;
  const int32_t total = 2 * (length + 1);
  TUndo& undo = entry.Undo;
  undo.NodesBefore = int32_t(Nodes.size());
  undo.Node = -1;
  undo.Child = 0;
  // The walk starts at the deepest node of the last insertion's path that
  // this name passes too: the tree spells the last name up to each of them.
  if (Path.empty()) {
    Path.push_back(TStep{0, 0});
  } else {
    const TXmlMarkup& last = Entries[pos - 1].Tag;
    const int32_t shared = Diverge(name, length, Text + last.Begin + 1, last.NameLength, 0, total);
    while (Path.back().Depth > shared) Path.pop_back();
  }
  int32_t node = Path.back().Node;
  int32_t d = Path.back().Depth;
  for (;;) {
    const int slot = Symbol(name, length, d);
    const int32_t c = Nodes[size_t(node)].Child[slot];
    int32_t set = ~pos;
    if (c != 0) {
      const TEdge child = EdgeOf(c);
      const int32_t e = Diverge(name, length, Text + child.Source, child.Length, d + 1, std::min(child.Depth, total));
      // A name holds no NUL, so no spelling begins another: reaching the end
      // of this one means reaching the leaf of the same name, and reaching
      // the end of an edge short of it, a node.
      if (e == total) return;
      if (e == child.Depth) {
        node = c;
        d = e;
        Path.push_back(TStep{node, d});
        continue;
      }
      // The edge to the child splits where the spellings part.
      TNode split;
      split.Edge = TEdge{e, child.Source, child.Length};
      split.Child[Symbol(Text + child.Source, child.Length, e)] = c;
      split.Child[Symbol(name, length, e)] = ~pos;
      Nodes.push_back(split);
      Path.push_back(TStep{undo.NodesBefore, e});
      undo.Child = c;
      set = undo.NodesBefore;
    }
    undo.Node = node;
    undo.Slot = uint16_t(slot);
    Nodes[size_t(node)].Child[slot] = set;
    return;
  }
}

// Whether some open name has the `length` bytes at `name` as a form: whether
// their spelling leads along the tree to a name whose byte after them is one
// at which a form may end. Only a node's edge reaches short of a name's NUL,
// which a token never holds, so the walk ends in a node or a leaf at `total`.
XML_ALWAYS_INLINE bool TXmlOpenTags::NamesAny(const char* name, int32_t length) const {
  const int32_t total = 2 * length;
  int32_t at = 0;
  for (int32_t d = 0; d < total;) {
    const unsigned char byte = static_cast<unsigned char>(name[d >> 1]);
    const int32_t c = Nodes[size_t(at)].Child[d & 1 ? byte & 15 : byte >> 4];
    if (c == 0) return false;
    // A leaf's name is the only one below it: the rule itself tells whether
    // the token is one of its forms, the bytes walked so far compared again.
    if (c < 0) return IsFormOf(name, size_t(length), NameAt(~c));
    const TEdge child = EdgeOf(c);
    const int32_t to = std::min(child.Depth, total);
    if (!SameSpelling(name, Text + child.Source, child.Length, d + 1, to)) return false;
    at = c;
    d = to;
  }
  return FollowsWithFormEnd(at, length);
}

// Whether a name below `slot`, whose names share their first `i` bytes, has
// at byte `i` one at which a form may end. A node branches at that byte's
// high or low bits, or lies beyond it and so holds one byte there, as a leaf
// always does.
bool TXmlOpenTags::FollowsWithFormEnd(int32_t slot, int32_t i) const {
  const TEdge edge = EdgeOf(slot);
  const unsigned char c = ByteAt(Text + edge.Source, edge.Length, i);
  if (edge.Depth > 2 * i + 1) return EndsForm(char(c));
  const TNode& n = Nodes[size_t(slot)];
  if (edge.Depth == 2 * i + 1) {
    for (uint32_t lows = kFormLows.Lows[c >> 4]; lows != 0; lows &= lows - 1)
      if (n.Child[__builtin_ctz(lows)] != 0) return true;
    return false;
  }
  for (int high = 0; high < 16; ++high) {
    if (kFormLows.Lows[high] == 0 || n.Child[high] == 0) continue;
    if (FollowsWithFormEnd(n.Child[high], i)) return true;  // one level down at most
  }
  return false;
}

int32_t TXmlOpenTags::FindInTree(const char* bytes, int32_t length, int32_t below) const {
  if (!NamesAny(bytes, length)) return -1;
  for (int32_t pos = below - 1; pos >= 0; --pos)
    if (IsFormOf(bytes, size_t(length), NameAt(pos))) return pos;
  return -1;
}

int32_t TXmlOpenTags::FindOuter(const char* bytes, int32_t length) {
  const int32_t tried = std::min(InTree, Count - 1);  // [tried, Count) are tried before the tree
  if (InTree < Count) {
    for (; InFilter < Count; ++InFilter) Entries[InFilter].Undo.Forms = Forms.Add(NameAt(InFilter));
    if (!Forms.MayName(bytes, length)) return -1;
    // Each of these is tried once before it enters the tree, or closes.
    for (int32_t pos = Count - 2; pos >= tried; --pos)
      if (IsFormOf(bytes, size_t(length), NameAt(pos))) return pos;
    if (Nodes.empty()) Nodes.emplace_back();
    Path.clear();  // a close since the last insertion may have taken its nodes back
    for (; InTree < Count; ++InTree) AddToTree(InTree);
  }
  return FindInTree(bytes, length, tried);
}
