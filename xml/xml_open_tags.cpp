#include "xml/xml_open_tags.h"

#include <algorithm>
#include <utility>

#include "xml/xml_token.h"

// The tree holds the spelling of each open name: for each of its bytes and
// for the NUL after it, three symbols below 16, whether a form of the name may
// end before that byte (EndsForm), then the byte's high and low four bits. A
// token matches a name exactly when the token's bytes spelled so, then a 1,
// begin the name's spelling; so one walk of the token's length answers for
// every open name at once. Each insertion adds at most two nodes (a leaf and
// the node that splits an edge), and since tags close in the reverse order of
// opening, a close undoes its insertion with one slot write.

namespace {

// Symbol `d` of the spelling of the `length` bytes at `name`.
int Symbol(const char* name, int32_t length, int32_t d) {
  const int32_t i = d / 3;
  const unsigned char c = i < length ? static_cast<unsigned char>(name[i]) : 0;
  switch (d - 3 * i) {
    case 0: return EndsForm(char(c)) ? 1 : 0;
    case 1: return c >> 4;
    default: return c & 15;
  }
}

// The first depth in [from, to) at which the spellings of a and b differ, or
// `to`. Equal bytes spell alike, so whole bytes are compared as bytes.
int32_t Diverge(const char* a, int32_t la, const char* b, int32_t lb, int32_t from, int32_t to) {
  int32_t d = from;
  for (; d < to && d % 3 != 0; ++d)
    if (Symbol(a, la, d) != Symbol(b, lb, d)) return d;
  int32_t i = d / 3;
  const int32_t bytes = std::min({to / 3, la, lb});
  while (i < bytes && a[i] == b[i]) ++i;
  for (d = std::max(d, 3 * i); d < to; ++d)  // at most the three symbols of one byte
    if (Symbol(a, la, d) != Symbol(b, lb, d)) return d;
  return to;
}

}  // namespace

void TXmlOpenTags::Start(const char* text) {
  Text = text;
  Count = 0;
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
}

size_t TXmlOpenTags::HeldBytes() const {
  return size_t(RoomCount) * sizeof(TEntry) + Nodes.capacity() * sizeof(TNode);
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
  if (--Count >= InTree) return;
  InTree = Count;
  const TUndo& undo = Entries[Count].Undo;
  if (undo.Node < 0) return;
  Nodes[size_t(undo.Node)].Child[undo.Slot] = undo.Child;
  Nodes.resize(size_t(undo.NodesBefore));
}

// A start tag's name follows its '<' in the text, which stays unchanged, so
// the tree keeps only offsets. The pass refuses tags longer than a record can
// hold, so the spelling's depth stays far below the range of int32_t.
void TXmlOpenTags::AddToTree(TEntry& entry) {
  const int32_t source = entry.Tag.Begin + 1;
  const char* name = Text + source;
  const int32_t length = entry.Tag.NameLength;
  const int32_t total = 3 * (length + 1);
  TUndo& undo = entry.Undo;
  undo = TUndo{int32_t(Nodes.size()), -1, 0, 0};
  int32_t node = 0;
  int32_t d = 0;
  for (;;) {
    const int slot = Symbol(name, length, d);
    const int32_t c = Nodes[size_t(node)].Child[slot];
    TNode leaf;
    leaf.Depth = total;
    leaf.Source = source;
    leaf.Length = length;
    if (c == 0) {
      undo.Node = node;
      undo.Slot = slot;
      Nodes.push_back(leaf);
      Nodes[size_t(node)].Child[slot] = undo.NodesBefore;
      return;
    }
    const TNode child = Nodes[size_t(c)];
    const int32_t e = Diverge(name, length, Text + child.Source, child.Length, d + 1, std::min(child.Depth, total));
    // A name holds no NUL, so no spelling begins another: reaching the end
    // of this one means reaching the leaf of the same name.
    if (e == total) return;
    if (e < child.Depth) {
      TNode split;
      split.Depth = e;
      split.Source = child.Source;
      split.Length = child.Length;
      split.Child[Symbol(Text + child.Source, child.Length, e)] = c;
      split.Child[Symbol(name, length, e)] = undo.NodesBefore + 1;
      Nodes.push_back(split);
      Nodes.push_back(leaf);
      undo.Node = node;
      undo.Slot = slot;
      undo.Child = c;
      Nodes[size_t(node)].Child[slot] = undo.NodesBefore;
      return;
    }
    node = c;
    d = e;
  }
}

// Whether some open name has the `length` bytes at `name` as a form: whether
// their spelling, then a 1, leads along the tree. The NUL after the bytes
// supplies the 1, since a name's end ends a form.
bool TXmlOpenTags::NamesAny(const char* name, int32_t length) const {
  const int32_t total = 3 * length + 1;
  int32_t node = 0;
  for (int32_t d = 0; d < total;) {
    const int32_t c = Nodes[size_t(node)].Child[Symbol(name, length, d)];
    if (c == 0) return false;
    const TNode& child = Nodes[size_t(c)];
    const int32_t to = std::min(child.Depth, total);
    if (Diverge(name, length, Text + child.Source, child.Length, d + 1, to) < to) return false;
    node = c;
    d = to;
  }
  return true;
}

int32_t TXmlOpenTags::FindMatch(const TXmlToken& token) {
  if (Count > 0 && TokenMatches(token, NameAt(Count - 1))) return Count - 1;
  if (Nodes.empty()) Nodes.emplace_back();
  for (; InTree < Count; ++InTree) AddToTree(Entries[InTree]);
  if (!NamesAny(Text + token.Start, token.End - token.Start + 1)) return -1;
  for (int32_t pos = Count - 2; pos >= 0; --pos)  // the innermost was tried above
    if (TokenMatches(token, NameAt(pos))) return pos;
  return -1;
}
