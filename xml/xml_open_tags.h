#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "xml/xml_markup.h"

struct TXmlToken;

// The start tags still open during one element pass, innermost last; entry
// Depth() is where the next unit is scanned. Each open tag also carries its
// element record and a mark the pass uses for children it moved up.
//
// An end tag is first tried against the innermost open tag, which it names in
// every well-formed document. From the first end tag that does not name it
// on, the forms in which an end tag can name an open tag (the name, and each
// of its prefixes that stops before '=', '[' or ']') are indexed, so an end
// tag that matches nothing is rejected without walking the stack. A hash table counts each tag's shortest form and its whole name.
// Forms in between, of names holding two or more of those bytes, would take
// a table entry for every two bytes of such a name; those names are kept in
// byte order instead, where any form is a few lookups away. A match is still
// searched innermost first, which costs no more than the elements that the
// match then closes.
class TXmlOpenTags {
public:
  explicit TXmlOpenTags(const char* text);
  TXmlOpenTags(const TXmlOpenTags&) = delete;
  TXmlOpenTags& operator=(const TXmlOpenTags&) = delete;

  int32_t Depth() const { return Count; }
  int32_t Room() const { return RoomCount; }
  TXmlMarkup& ScanSlot() { return Entries[Count].Tag; }
  const TXmlMarkup& TagAt(int32_t pos) const { return Entries[pos].Tag; }
  int32_t IndexAt(int32_t pos) const { return Entries[pos].Index; }
  int32_t MarkAt(int32_t pos) const { return Entries[pos].Mark; }
  int32_t InnermostIndex() const { return Count == 0 ? 0 : Entries[Count - 1].Index; }

  // The start tag in the scan slot becomes the innermost open tag.
  void Push(int32_t index, int32_t mark);
  void Pop();

  // Position of the innermost open tag that the end tag named by `token`
  // matches (TokenMatches against its name), or -1.
  int32_t FindMatch(const TXmlToken& token);

private:
  using TNames = std::multiset<std::string_view>;

  struct TEntry {
    TXmlMarkup Tag;
    int32_t Index = 0;
    int32_t Mark = 0;
    TNames::iterator Ordered;  // the name among FormsBetween, or FormsBetween.end()
  };
  struct TKeySlot {
    uint32_t Hash;
    int32_t Offset;  // of the key's bytes in the text, which stays unchanged
    int32_t Length;  // 0: slot never used
    int32_t Count;   // open tags having this key; 0: free for another key
  };

  void AddToIndex(TEntry& entry);
  bool CountKeys(const TXmlMarkup& tag, int32_t step);
  bool AnyFormBetween(std::string_view form);
  void AddKey(uint32_t hash, int32_t offset, int32_t length);
  void DropKey(uint32_t hash, int32_t offset, int32_t length);
  const TKeySlot* FindKey(uint32_t hash, int32_t offset, int32_t length) const;
  void RebuildKeys();

  const char* Text;
  std::unique_ptr<TEntry[]> Entries;
  int32_t RoomCount = 6;
  int32_t Count = 0;
  bool Indexed = false;   // the open tags are indexed (since the first end tag that missed)
  std::unique_ptr<TKeySlot[]> Keys;
  uint32_t KeyMask = 0;   // table size − 1; the table is empty while Keys is null
  int32_t KeysFilled = 0; // slots ever used since the last rebuild
  int32_t KeysLive = 0;   // slots with a count
  TNames FormsBetween;    // open names with forms between the shortest and the whole
  std::string Probe;      // a form and one more byte, for the ordered lookups
};
