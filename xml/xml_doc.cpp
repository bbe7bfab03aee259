/*
 * Grows the segmented element table, moves the cursor and reads tag names out of the text.
 * ReserveRecords swaps larger segments in beneath unchanged indexes when TakeRecord runs out of
 * room. EnterElement and LeaveElement shift the same three links one level down or up and keep
 * CurKind in step with CurIdx.
 */
#include "xml/xml_doc.h"

#include <cstring>
#include <utility>

#include "xml/xml_open_tags.h"
#include "xml/xml_token.h"

namespace {

using TSegment = std::unique_ptr<TXmlElemPos[]>;

// Records are plain values that whoever takes one fills in, so new segments
// are left uninitialised rather than cleared.
TSegment NewSegment(int32_t records) { return TSegment(new TXmlElemPos[size_t(records)]); }

void CopyRecords(TXmlElemPos* to, const TXmlElemPos* from, int32_t count) {
  if (count > 0) std::memcpy(to, from, size_t(count) * sizeof(TXmlElemPos));
}

}  // namespace

TXmlDoc::TXmlDoc() : OpenTags(new TXmlOpenTags) { SetText(nullptr); }

// Defaulted here because deleting OpenTags needs the complete TXmlOpenTags, which the header only
// declares.
TXmlDoc::~TXmlDoc() = default;

bool TXmlDoc::ReserveRecords(int32_t count) {
  constexpr int32_t S = SEGMENT_RECORDS;
  if (count == 0) count = UsedCount + UsedCount / 2;
  if (Capacity >= count) return true;
  const int32_t last = Capacity == 0 ? 0 : (Capacity - 1) >> 16;
  int32_t need = (count - 1) >> 16;
  if (need > last + 1) {
    need = last + 1;
    count = (last + 2) * S;
  }
  const int32_t inLast = Capacity - last * S;
  const int32_t inNew = count - need * S;

  // Every allocation comes first, so a failure leaves the table as it was.
  std::unique_ptr<TSegment[]> directory;
  if (SegmentSlots <= need) directory.reset(new TSegment[size_t(2 * need + 4)]);
  TSegment filled;
  // Index arithmetic needs every segment below the last to be full, so a partial one is replaced
  // before the next is added. Going from 1000 to 70000 records remakes segment 0 with 65536 and
  // gives segment 1 the other 4464.
  if (last < need && inLast < S) {
    filled = NewSegment(S);
    if (inLast > 0) CopyRecords(filled.get(), Segments[last].get(), inLast);
  }
  TSegment block = NewSegment(inNew);
  if (need == last && inLast > 0) CopyRecords(block.get(), Segments[last].get(), inLast);

  if (directory) {
    const int32_t inUse = Capacity == 0 ? 0 : last + 1;
    for (int32_t s = 0; s < inUse; ++s) directory[s] = std::move(Segments[s]);
    Segments = std::move(directory);
    SegmentSlots = 2 * need + 4;
  }
  if (filled) Segments[last] = std::move(filled);
  // This frees any partial segment it replaces, so a reference from RecordAt may dangle after
  // growth while its index stays valid.
  Segments[need] = std::move(block);
  Capacity = count;
  return true;
}

size_t TXmlDoc::HeldBytes() const {
  return DocText.capacity() + ParseMessage.capacity() + Scratch.capacity() +
         Attributes.capacity() * sizeof(TXmlAttrSpan) + size_t(Capacity) * sizeof(TXmlElemPos) +
         size_t(SegmentSlots) * sizeof(Segments[0]) + OpenTags->HeldBytes() +
         ElementlessText.capacity();
}

// The offsets in the table hold for the copy as they did for the text.
void TXmlDoc::CopyInPlaceText() {
  DocText.assign(InPlace);
  InPlace = {};
}

int32_t TXmlDoc::TakeRecord() {
  if (UsedCount == Capacity) ReserveRecords(0);
  return UsedCount++;
}

// Without a remembered child CurIdx becomes 0, and FindElement then starts at the parent's first
// child.
bool TXmlDoc::EnterElement() {
  if (CurIdx == 0 || CurKind != 1) return false;
  ParentIdx = CurIdx;
  CurIdx = ChildIdx;
  ChildIdx = 0;
  CurKind = CurIdx != 0 ? 1 : 0;
  return true;
}

// The element left becomes the remembered child, so EnterElement returns to it.
bool TXmlDoc::LeaveElement() {
  if (ParentIdx == 0) return false;
  ChildIdx = CurIdx;
  CurIdx = ParentIdx;
  ParentIdx = RecordAt(ParentIdx).Parent;
  CurKind = 1;
  return true;
}

std::string TXmlDoc::TagNameOf(int32_t index) const { return std::string(TagNameViewOf(index)); }

std::string_view TXmlDoc::TagNameViewOf(int32_t index) const {
  if (index == 0) return std::string_view();
  TXmlToken token(Text().data());
  token.Next = RecordAt(index).Offset + 1;
  if (!NextName(token)) return std::string_view();
  // End is the name's last byte, not one past it, hence the added 1.
  return std::string_view(token.Source + token.Start, size_t(token.End - token.Start + 1));
}
