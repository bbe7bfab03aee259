#include <algorithm>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "xml/xml_char_class.h"
#include "xml/xml_doc.h"
#include "xml/xml_element_name.h"
#include "xml/xml_escape.h"
#include "xml/xml_inline.h"
#include "xml/xml_token.h"
#include "xml/xml_wanted_names.h"

// Whether the tag name at `at` is a form of `name`, the name read byte by
// byte: a name of many forms, a short start tag, a name behind white space.
bool TXmlDoc::NamesAsRead(int32_t at, const char* name) const {
  const char* const text = Text().data();
  if (!XmlChar::Is(text[at], XmlChar::NAME_DELIM)) {
    // A name right behind the '<', the usual tag, compared while it is read:
    // the same as NextName and TokenMatches, which read all other forms.
    int32_t k = 0;
    while (name[k] == text[at + k] && !XmlChar::Is(text[at + k], XmlChar::NAME_DELIM)) ++k;
    return XmlChar::Is(text[at + k], XmlChar::NAME_DELIM) && EndsForm(name[k]);
  }
  TXmlToken token(text);
  token.Next = at;
  NextName(token);
  return TokenMatches(token, name);
}

// Whether the tag name of the element `e` is a form of `name`. The
// delimiters the usual find takes as ending a name are delimiters here.
static_assert(XmlChar::ClassOf(' ') & XmlChar::ClassOf('>') & XmlChar::ClassOf('/') & XmlChar::NAME_DELIM,
              "a name ends before ' ', '>' and '/'");
bool TXmlDoc::Names(const TXmlElemPos& e, const TXmlElementName& name) const {
  const char* const tag = Text().data() + e.Offset + 1;
  if (name.Decides(e.HeadLen())) {
    if (name.WordsMatch(tag) && XmlChar::Is(tag[name.Length()], XmlChar::NAME_DELIM)) return true;
    if (!XmlChar::Is(tag[0], XmlChar::NAME_DELIM)) return false;
  }
  return NamesAsRead(e.Offset + 1, name.Name());
}

bool TXmlDoc::HasTagName(int32_t index, const TXmlElementName& name) const {
  return index > 0 && index < UsedCount && !name.Empty() && Names(RecordAt(index), name);
}

bool TXmlDoc::FindElement(const char* name) { return FindElement(TXmlElementName(name)); }

std::string TXmlDoc::GetTagName() const { return TagNameOf(CurIdx); }

std::string TXmlDoc::GetAttribute(const char* name) const { return GetAttributeAt(CurIdx, name); }

std::string TXmlDoc::GetAttributeAt(int32_t index, const char* name) const {
  if (name == nullptr) return std::string();
  const std::string_view wanted(name);
  std::string_view value;
  GetAttributeViews(index, &wanted, 1, &value);
  return value.data() ? UnescapeText(value.data(), int(value.size())) : std::string();
}

void TXmlDoc::GetAttributeViews(int32_t index, const std::string_view* names, int32_t count,
                                std::string_view* values) const {
  for (int32_t k = 0; k < count; k += TXmlWantedNames::MAX_NAMES) {
    const int32_t part = std::min(count - k, TXmlWantedNames::MAX_NAMES);
    GetAttributeViews(index, TXmlWantedNames(names + k, part), values + k);
  }
}

namespace {

// The bytes of an entry's name of `length` bytes, 1 to MEMO_LENGTH, as two
// words that are equal for two names of one length exactly when the names
// are: two overlapping loads, read inside the name.
XML_ALWAYS_INLINE void EntryWords(const char* name, int32_t length, uint64_t& head, uint64_t& tail) {
  if (length >= 8) {
    std::memcpy(&head, name, 8);
    std::memcpy(&tail, name + length - 8, 8);
  } else if (length >= 4) {
    uint32_t h, t;
    std::memcpy(&h, name, 4);
    std::memcpy(&t, name + length - 4, 4);
    head = h;
    tail = t;
  } else {
    head = uint64_t(uint8_t(name[0])) | uint64_t(uint8_t(name[length / 2])) << 8;
    tail = uint8_t(name[length - 1]);
  }
}

// The value of entry `a`, given to every name in `gives`, which is never 0:
// the first store needs no test (the loop's test alone costs about 190
// instructions a small reply).
XML_ALWAYS_INLINE void Give(const char* text, const TXmlAttrSpan& a, uint32_t gives, std::string_view* values) {
  const std::string_view value(text + a.ValueStart, size_t(a.ValueEnd - a.ValueStart + 1));
  values[__builtin_ctz(gives)] = value;
  for (gives &= gives - 1; gives != 0; gives &= gives - 1) values[__builtin_ctz(gives)] = value;
}

// The first `quote` from `from` on, or a byte at `end` or past it when none
// stands before `end`, which lies within the text of `length` bytes: no read
// goes further than the tag it is asked for.
XML_ALWAYS_INLINE int32_t NextQuote(const char* text, int32_t from, char quote, int32_t end, int32_t length) {
#if defined(__SSE2__)
  const __m128i q = _mm_set1_epi8(quote);
  for (; from < end && from + 16 <= length; from += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    if (const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, q)))) return from + __builtin_ctz(m);
  }
#else
  (void)length;
#endif
  while (from < end && text[from] != quote) ++from;
  return from;
}

#if defined(__SSE2__)
// The bytes of the 16 at `text` that equal those at `held`, one bit each.
XML_ALWAYS_INLINE uint32_t SameLanes(const char* text, const char* held) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_load_si128(reinterpret_cast<const __m128i*>(held)))));
}
#endif

// The start tag from `p` (the byte after its '<') read by the skeleton that
// `memo` holds, the tag ending at the '>' at `gt`: every name is given its
// value when each segment's bytes stand at their place and each value ends
// at the next quote of its kind before that '>'. With `Blocks`, 16 bytes
// are read at a time, none more than 31 past the '>'. Returns the segments
// read so; fewer than all leave `p` where the first other one begins, the
// values of the names the ones read gave given and the others in no
// particular state.
template <bool Blocks>
XML_ALWAYS_INLINE int32_t ReadBySkeleton(const TXmlMatchMemo& memo, const char*& p, const char* gt,
                                         std::string_view* values) {
  const TXmlMatchMemo::TSegment* const end = memo.Segment + memo.Segments;
  for (const TXmlMatchMemo::TSegment* s = memo.Segment; s != end; ++s) {
    const char* const v = p + s->Length;  // the value's first byte
    size_t size;                          // and its length, once its closing quote is found
#if defined(__SSE2__)
    if constexpr (Blocks) {
      // p is at most the '>', so the block holds bytes of the text; a short
      // segment's value then starts at most 16 past it. A long one's Past
      // sends it to the compare of the rest.
      const uint32_t same = SameLanes(p, s->Bytes) | s->Past;
      if (same != 0xFFFF &&
          (same != 0x1FFFF || v >= gt || !SameBytes(memo.Longer + s->More, p + 16, size_t(v - p - 16))))
        return int32_t(s - memo.Segment);
      if (const uint32_t m = SameLanes(v, s->Quotes); __builtin_expect(m != 0, 1)) {
        size = uint32_t(__builtin_ctz(m));
      } else {
        size = 16;
        for (;; size += 16) {
          if (v + size >= gt) return int32_t(s - memo.Segment);
          if (const uint32_t later = SameLanes(v + size, s->Quotes)) {
            size += uint32_t(__builtin_ctz(later));
            break;
          }
        }
      }
    } else
#endif
    {
      const int32_t length = s->Length;
      if (v >= gt || !SameBytes(s->Bytes, p, size_t(length < 16 ? length : 16)) ||
          (length > 16 && !SameBytes(memo.Longer + s->More, p + 16, size_t(length - 16))))
        return int32_t(s - memo.Segment);
      for (size = 0; v + size < gt && v[size] != s->Quotes[0];) ++size;
    }
    if (v + size >= gt) return int32_t(s - memo.Segment);
    *reinterpret_cast<std::string_view*>(reinterpret_cast<char*>(values) + s->To) = std::string_view(v, size);
    p = v + size + 1;
  }
  for (uint32_t k = memo.After; k != 0; k &= k - 1) {
    const int32_t name = __builtin_ctz(k);
    const int32_t with = memo.SharedWith[name];
    values[name] = with < 0 ? std::string_view() : values[with];
  }
  return memo.Segments;
}

// Makes the skeleton of a tag read as the last one: entry k's name at
// names[k], its value closed by the quote at closes[k], for the first
// `count` entries of `memo`, the last of which gave the last name without
// a value, of the names `empty` leaves out; the first `keep` segments, the
// tag's bytes already, stay. Holds none when the segments' bytes past 16
// take more than its room.
void HoldSkeleton(TXmlMatchMemo& memo, std::string_view whole, int32_t start, const int32_t* names,
                  const int32_t* closes, int32_t count, uint32_t empty, int32_t keep) {
  const char* const text = whole.data();
  int32_t more = 0;
  const int32_t last = __builtin_ctz(memo.Entries[count - 1].Gives);
  memo.After = empty;
  for (uint32_t k = empty; k != 0; k &= k - 1) memo.SharedWith[__builtin_ctz(k)] = -1;
  for (int32_t k = 0; k < count; ++k) {
    TXmlMatchMemo::TSegment& s = memo.Segment[k];
    const uint32_t gives = memo.Entries[k].Gives;
    const int32_t to = gives != 0 ? __builtin_ctz(gives) : last;
    for (uint32_t rest = gives & (gives - 1); rest != 0; rest &= rest - 1) {
      memo.After |= rest & -rest;
      memo.SharedWith[__builtin_ctz(rest)] = int8_t(to);
    }
    if (k < keep) {
      if (s.Length > 16) more += s.Length - 16;
      continue;
    }
    const int32_t from = k == 0 ? start : closes[k - 1] + 1;
    const int32_t length = names[k] + memo.Entries[k].Length + 2 - from;
    if (length > 16) {
      if (more + length - 16 > TXmlMatchMemo::LONGER_BYTES) {
        memo.Segments = 0;
        return;
      }
      std::memcpy(memo.Longer + more, text + from + 16, size_t(length - 16));
      s.More = more;
      more += length - 16;
    }
    // The bytes of the block past a short segment are never compared.
    if (size_t(from) + 16 <= whole.size())
      std::memcpy(s.Bytes, text + from, 16);
    else
      std::memcpy(s.Bytes, text + from, size_t(length < 16 ? length : 16));
    std::memset(s.Quotes, text[from + length - 1], sizeof s.Quotes);
    s.Length = length;
    s.Past = length < 16 ? 0xFFFFu << length & 0xFFFF : length > 16 ? 0x10000 : 0;
    s.To = to * int32_t(sizeof(std::string_view));
  }
  memo.Segments = count;
  memo.Departed = false;
}

}  // namespace

// The memo slot that holds what `names` matched last, or MATCH_MEMOS.
XML_ALWAYS_INLINE int32_t TXmlDoc::MemoSlotOf(const TXmlWantedNames& names) const {
  int32_t slot = 0;
  while (slot < MATCH_MEMOS && Matched[slot].NamesId != names.Id()) ++slot;
  return slot;
}

// The element's start tag read as the last tag the same names were matched
// on: while each entry the walk would make has the name of the remembered
// entry at its place and a quoted value ending before the tag's '>', it
// gives what that one gave, without listing the tag. True when every name
// had its value so; false leaves the values given so far, the ones the
// listing gives them too.
XML_ALWAYS_INLINE bool TXmlDoc::MatchAsLastTag(int32_t index, const TXmlWantedNames& names, std::string_view* values,
                                               int32_t from, int32_t at) const {
  const int32_t slot = MemoSlotOf(names);
  if (slot == MATCH_MEMOS) return false;
  TXmlMatchMemo& memo = Matched[slot];
  const std::string_view whole = Text();
  const char* const text = whole.data();
  const TXmlElemPos& e = RecordAt(index);
  // Every '>' before the one that ends the start tag lies before the walk's
  // limit, so a value that ends before it is the walk's.
  const int32_t gt = e.Offset + e.HeadLen() - 1;
  int32_t p = e.Offset + 1;
  uint32_t open = names.Wanted();
  int32_t starts[TXmlMatchMemo::ENTRIES], closes[TXmlMatchMemo::ENTRIES];
  int32_t j = 0;
  if (from > 0) {
    // The skeleton's first segments stood at their place: their entries
    // gave their names, and the next one begins behind the last one's
    // closing quote, where this walk stands after them.
    for (; j < from; ++j) open &= ~memo.Entries[j].Gives;
    for (uint32_t k = memo.After & names.Wanted() & ~open; k != 0; k &= k - 1)
      values[__builtin_ctz(k)] = values[memo.SharedWith[__builtin_ctz(k)]];
    closes[from - 1] = at - 1;
    p = at;
  } else {
    if (XmlChar::Is(text[p], XmlChar::ATTR_DELIM) || text[p] == '"' || text[p] == '\'') return false;
    p = XmlChar::SkipUntil(text, p, XmlChar::ATTR_DELIM);  // the tag's name, as the walk reads it
  }
  for (; j < memo.Count; ++j) {
    p = XmlChar::SkipUntil(text, p, XmlChar::NOT_SPACE);
    // The remembered names are the walk's, runs without a delimiter, so the
    // same bytes followed by '=' and a quote are read by the walk alike.
    const TXmlMatchMemo::TEntry& last = memo.Entries[j];
    const int32_t length = last.Length;
    if (length == 0 || p + length + 2 >= gt) return false;
    uint64_t head, tail;
    EntryWords(text + p, length, head, tail);
    const char quote = text[p + length + 1];
    if (head != last.Head || tail != last.Tail || text[p + length] != '=' || (quote != '"' && quote != '\''))
      return false;
    const int32_t q = NextQuote(text, p + length + 2, quote, gt, int32_t(whole.size()));
    if (q >= gt) return false;
    starts[j] = p;
    closes[j] = q;
    if (const uint32_t gives = last.Gives) {
      Give(text, TXmlAttrSpan{p, p + length - 1, p + length + 2, q - 1}, gives, values);
      open &= ~gives;
      if (open == 0) {
        // The next tag of these bytes is read by them. The bytes held give
        // way only to a second tag in a row that departs from them, so
        // that of tags of two shapes in turn one shape stays held.
        if (memo.Segments == 0 || memo.Departed)
          HoldSkeleton(memo, whole, e.Offset + 1, starts, closes, j + 1, names.Empty(), from);
        else
          memo.Departed = true;
        return true;
      }
    }
    p = q + 1;
  }
  return false;
}

// Entries in order, each against the names still without a value that its
// length allows, so that each name takes the first entry that matches it.
// Returns the names given a value.
XML_ALWAYS_INLINE uint32_t TXmlDoc::MatchAttributes(const TXmlWantedNames& names, std::string_view* values) const {
  const char* const text = Text().data();
  // A reader alternates between a few name sets (one per kind of element),
  // each remembered in a slot of its own; a new set takes the slot longest
  // unused.
  int32_t slot = MemoSlotOf(names);
  const bool known = slot < MATCH_MEMOS;
  if (!known) {
    slot = MatchedNext;
    MatchedNext = (MatchedNext + 1) % MATCH_MEMOS;
  }
  TXmlMatchMemo& memo = Matched[slot];
  const int32_t entries = int32_t(Attributes.size());
  uint32_t open = names.Wanted();
  int32_t j = 0;
  if (known) {
    // While every entry so far is the one at its place last time, the names
    // still open are the ones that were, and an entry of the same bytes gives
    // what it gave then.
    for (const int32_t same = std::min(entries, memo.Count); j < same; ++j) {
      const TXmlAttrSpan& a = Attributes[size_t(j)];
      const int32_t length = a.NameEnd - a.NameStart + 1;
      const TXmlMatchMemo::TEntry& last = memo.Entries[j];
      if (last.Length != length) break;
      uint64_t head, tail;
      EntryWords(text + a.NameStart, length, head, tail);
      if (last.Head != head || last.Tail != tail) break;
      const uint32_t gives = last.Gives;
      if (gives == 0) continue;
      Give(text, a, gives, values);
      open &= ~gives;
      if (open == 0) return names.Wanted();
    }
  } else {
    memo.NamesId = names.Id();
    memo.Count = 0;
    memo.Segments = 0;
  }
  if (j < entries && open != 0) open = MatchFrom(memo, j, names, values, open);
  return names.Wanted() & ~open;
}

void TXmlDoc::GetAttributeViews(int32_t index, const TXmlWantedNames& names, std::string_view* values) const {
  // A tag of the bytes that the last one read for these names had around
  // its values is read by those bytes alone.
  if (index > 0 && index < UsedCount && CurKind == 1 && AttributesOf != index) {
    // A reader mostly reads several tags in a row with one name set.
    if (MatchedLast->NamesId != names.Id()) {
      const int32_t slot = MemoSlotOf(names);
      if (slot < MATCH_MEMOS) MatchedLast = &Matched[slot];
    }
    TXmlMatchMemo& memo = *MatchedLast;
    if (memo.NamesId == names.Id() && memo.Segments != 0) {
      const std::string_view whole = Text();
      const TXmlElemPos& e = RecordAt(index);
      const char* p = whole.data() + e.Offset + 1;
      const char* const gt = whole.data() + (e.Offset + e.HeadLen() - 1);
#if defined(__SSE2__)
      const int32_t read = gt + 32 <= whole.data() + whole.size() ? ReadBySkeleton<true>(memo, p, gt, values)
                                                                  : ReadBySkeleton<false>(memo, p, gt, values);
#else
      const int32_t read = ReadBySkeleton<false>(memo, p, gt, values);
#endif
      if (read == memo.Segments) {
        memo.Departed = false;
        return;
      }
      // The rest read on from the first segment that departs.
      ReadAttributeViews(index, names, values, read, int32_t(p - whole.data()));
      return;
    }
  }
  ReadAttributeViews(index, names, values, 0, 0);
}

// The tag read as the last one was by its names, from the `from`-th entry
// on, which begins at `at`, or walked.
void TXmlDoc::ReadAttributeViews(int32_t index, const TXmlWantedNames& names, std::string_view* values, int32_t from,
                                 int32_t at) const {
  uint32_t given = 0;
  if (index > 0 && index < UsedCount && CurKind == 1) {
    // A tag read as the last one of its kind needs no walk; otherwise one
    // walk over the start tag serves every read of the element's attributes
    // until the element changes or the text does.
    if (AttributesOf != index && MatchAsLastTag(index, names, values, from, at)) {
      given = names.Wanted();
    } else {
      if (AttributesOf != index) {
        const TXmlElemPos& e = RecordAt(index);
        AttributesOf = 0;
        ListAttributes(Text().data(), e.Offset + 1, e.Offset + e.TotalLen - 1, Attributes);
        AttributesOf = index;
      }
      given = MatchAttributes(names, values);
    }
  }
  for (uint32_t k = names.All() & ~given; k != 0; k &= k - 1) values[__builtin_ctz(k)] = std::string_view();
}

// The matching name by name from entry j on, remembered for the next tag.
uint32_t TXmlDoc::MatchFrom(TXmlMatchMemo& memo, int32_t j, const TXmlWantedNames& names, std::string_view* values,
                           uint32_t open) const {
  const char* const text = Text().data();
  const int32_t entries = int32_t(Attributes.size());
  memo.Segments = 0;  // held for the entries rewritten here
  for (; j < entries && open != 0; ++j) {
    const TXmlAttrSpan& a = Attributes[size_t(j)];
    const int32_t length = a.NameEnd - a.NameStart + 1;
    const char* const entry = text + a.NameStart;
    uint32_t gives = 0;
    for (uint32_t maybe = names.MayMatch(length) & open; maybe != 0; maybe &= maybe - 1) {
      const int32_t k = __builtin_ctz(maybe);
      const std::string_view name = names.Name(k);
      if (name[0] == entry[0] &&
          (length < TXmlWantedNames::SHORT_LENGTHS ? SameBytes(name.data(), entry, size_t(length))
                                                   : IsFormOf(entry, size_t(length), name)))
        gives |= uint32_t{1} << k;
    }
    if (j < TXmlMatchMemo::ENTRIES) {
      TXmlMatchMemo::TEntry& last = memo.Entries[j];
      last.Length = length <= TXmlMatchMemo::MEMO_LENGTH ? length : 0;
      last.Gives = gives;
      if (last.Length) EntryWords(entry, length, last.Head, last.Tail);
      memo.Count = j + 1;
    }
    if (gives != 0) {
      Give(text, a, gives, values);
      open &= ~gives;
    }
  }
  return open;
}
