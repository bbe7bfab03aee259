#include "xml/xml_open_tags.h"

#include <cstring>
#include <utility>

#include "xml/xml_elem_pos.h"
#include "xml/xml_token.h"

namespace {

// An end tag's name is shorter than the longest end tag a record can hold, so
// longer keys are never looked up and need not be counted.
constexpr int32_t MAX_KEY = EP_TAIL_LEN_MAX - 3;

constexpr uint32_t HASH_START = 2166136261u;
uint32_t HashStep(uint32_t h, char c) { return (h ^ static_cast<unsigned char>(c)) * 16777619u; }

bool EndsKey(char c) { return c == '\0' || c == '=' || c == '[' || c == ']'; }

// The bytes that may follow a form within a name, in byte order. A tag's name
// holds no blank and no '/', the other bytes that end a form for TokenMatches.
constexpr char kFormEnds[] = {'=', '[', ']'};

}  // namespace

TXmlOpenTags::TXmlOpenTags(const char* text) : Text(text), Entries(new TEntry[6]) {}

void TXmlOpenTags::Push(int32_t index, int32_t mark) {
  TEntry& entry = Entries[Count];
  entry.Index = index;
  entry.Mark = mark;
  entry.Ordered = FormsBetween.end();
  if (Indexed) AddToIndex(entry);
  if (++Count == RoomCount) {
    const int32_t room = 2 * RoomCount + 6;
    std::unique_ptr<TEntry[]> grown(new TEntry[size_t(room)]);
    for (int32_t i = 0; i < Count; ++i) grown[i] = std::move(Entries[i]);
    Entries = std::move(grown);
    RoomCount = room;
  }
}

void TXmlOpenTags::Pop() {
  --Count;
  TEntry& entry = Entries[Count];
  if (!Indexed) return;
  CountKeys(entry.Tag, -1);
  if (entry.Ordered != FormsBetween.end()) FormsBetween.erase(entry.Ordered);
}

void TXmlOpenTags::AddToIndex(TEntry& entry) {
  if (CountKeys(entry.Tag, +1)) {
    // A form is at most MAX_KEY bytes; the byte after it decides the rest.
    const size_t length = entry.Tag.Label.size();
    const size_t kept = length <= size_t(MAX_KEY) ? length : size_t(MAX_KEY) + 1;
    entry.Ordered = FormsBetween.emplace(Text + entry.Tag.Begin + 1, kept);
  }
}

// A start tag's name follows its '<' in the text, so the text holds the keys:
// the name's shortest form and the whole name. True when forms lie between.
bool TXmlOpenTags::CountKeys(const TXmlMarkup& tag, int32_t step) {
  const int32_t offset = tag.Begin + 1;
  const int32_t length = int32_t(tag.Label.size());
  const int32_t limit = length < MAX_KEY ? length : MAX_KEY;
  uint32_t h = HASH_START;
  bool counted = false, between = false;
  for (int32_t k = 1; k <= limit; ++k) {
    h = HashStep(h, Text[offset + k - 1]);
    if (k == length || EndsKey(Text[offset + k])) {
      if (counted && k < length) {
        between = true;
      } else if (step > 0) {
        AddKey(h, offset, k);
      } else {
        DropKey(h, offset, k);
      }
      counted = true;
    }
  }
  return between;
}

// The names that begin with `form` lie together in byte order, ordered by the
// byte that follows it there; one lookup per byte that may end a form.
bool TXmlOpenTags::AnyFormBetween(std::string_view form) {
  Probe.assign(form.data(), form.size());
  Probe += kFormEnds[0];
  for (char end : kFormEnds) {
    Probe.back() = end;
    const TNames::const_iterator it = FormsBetween.lower_bound(Probe);
    if (it == FormsBetween.end() || it->compare(0, form.size(), form) != 0) return false;
    const char next = (*it)[form.size()];  // not below `end`
    if (next == '=' || next == '[' || next == ']') return true;
    if (static_cast<unsigned char>(next) > ']') return false;
  }
  return false;
}

const TXmlOpenTags::TKeySlot* TXmlOpenTags::FindKey(uint32_t hash, int32_t offset,
                                                    int32_t length) const {
  if (!Keys) return nullptr;
  for (uint32_t i = hash & KeyMask;; i = (i + 1) & KeyMask) {
    const TKeySlot& slot = Keys[i];
    if (slot.Length == 0) return nullptr;
    if (slot.Hash == hash && slot.Length == length &&
        std::memcmp(Text + slot.Offset, Text + offset, size_t(length)) == 0)
      return &slot;
  }
}

void TXmlOpenTags::AddKey(uint32_t hash, int32_t offset, int32_t length) {
  if (!Keys || int64_t(KeysFilled + 1) * 4 > int64_t(KeyMask + 1) * 3) RebuildKeys();
  TKeySlot* reuse = nullptr;
  uint32_t i = hash & KeyMask;
  for (;; i = (i + 1) & KeyMask) {
    TKeySlot& slot = Keys[i];
    if (slot.Length == 0) break;
    if (slot.Hash == hash && slot.Length == length &&
        std::memcmp(Text + slot.Offset, Text + offset, size_t(length)) == 0) {
      if (slot.Count++ == 0) ++KeysLive;
      return;
    }
    if (slot.Count == 0 && !reuse) reuse = &slot;
  }
  if (!reuse) {
    reuse = &Keys[i];
    ++KeysFilled;
  }
  *reuse = TKeySlot{hash, offset, length, 1};
  ++KeysLive;
}

void TXmlOpenTags::DropKey(uint32_t hash, int32_t offset, int32_t length) {
  TKeySlot* slot = const_cast<TKeySlot*>(FindKey(hash, offset, length));
  if (--slot->Count == 0) --KeysLive;
}

// Sized for the live keys alone, so keys of closed tags do not pile up.
void TXmlOpenTags::RebuildKeys() {
  uint32_t size = 16;
  while (size < uint32_t(KeysLive + 1) * 4) size *= 2;
  std::unique_ptr<TKeySlot[]> keys(new TKeySlot[size]());
  const uint32_t mask = size - 1;
  if (Keys) {
    for (uint32_t j = 0; j <= KeyMask; ++j) {
      const TKeySlot& slot = Keys[j];
      if (slot.Count == 0) continue;
      uint32_t i = slot.Hash & mask;
      while (keys[i].Length != 0) i = (i + 1) & mask;
      keys[i] = slot;
    }
  }
  Keys = std::move(keys);
  KeyMask = mask;
  KeysFilled = KeysLive;
}

int32_t TXmlOpenTags::FindMatch(const TXmlToken& token) {
  if (Count > 0 && TokenMatches(token, Entries[Count - 1].Tag.Label.c_str())) return Count - 1;
  if (!Indexed) {
    Indexed = true;
    for (int32_t pos = 0; pos < Count; ++pos) AddToIndex(Entries[pos]);
  }
  const int32_t length = token.End - token.Start + 1;
  if (length <= MAX_KEY) {
    uint32_t h = HASH_START;
    bool inner = false;  // the form holds a '=', '[' or ']': it may lie between
    for (int32_t k = 0; k < length; ++k) {
      h = HashStep(h, Text[token.Start + k]);
      inner = inner || EndsKey(Text[token.Start + k]);
    }
    const TKeySlot* slot = length > 0 ? FindKey(h, token.Start, length) : nullptr;
    if ((!slot || slot->Count == 0) &&
        (!inner || !AnyFormBetween(std::string_view(Text + token.Start, size_t(length)))))
      return -1;
  }
  for (int32_t pos = Count - 2; pos >= 0; --pos)  // the innermost was tried above
    if (TokenMatches(token, Entries[pos].Tag.Label.c_str())) return pos;
  return -1;
}
