#pragma once

#include <cstdint>
#include <string_view>

// Attribute names to read from start tags, prepared once (a caller's static
// table) so that matching a tag's entries is a lookup by the entry's length:
// an entry matches a name it equals, or one it starts that a form may end
// behind (EndsForm), so only a few lengths can match each name.
class TXmlWantedNames {
public:
  static constexpr int32_t MAX_NAMES = 32;
  // Entries at least this long are matched against every name as long.
  static constexpr int32_t SHORT_LENGTHS = 32;

  // The names stay the caller's and must outlive this; at most MAX_NAMES.
  TXmlWantedNames(const std::string_view* names, int32_t count);
  template <size_t N>
  explicit TXmlWantedNames(const std::string_view (&names)[N]) : TXmlWantedNames(names, int32_t(N)) {
    static_assert(N <= MAX_NAMES, "too many names for one reading");
  }

  int32_t Count() const { return Count_; }
  const std::string_view& Name(int32_t k) const { return Names[k]; }
  // The names an entry of `length` bytes may be a form of, one bit each.
  uint32_t MayMatch(int32_t length) const { return ByLength[length < SHORT_LENGTHS ? length : SHORT_LENGTHS]; }
  // Every name, one bit each, and the ones that are not empty (an empty
  // name matches no entry).
  uint32_t All() const { return Count_ == 32 ? ~uint32_t{0} : (uint32_t{1} << Count_) - 1; }
  uint32_t Wanted() const { return Wanted_; }
  uint32_t Empty() const { return Empty_; }
  // Tells this set from every other one made in the process, wherever it lies.
  uint64_t Id() const { return Id_; }

private:
  const std::string_view* Names;
  int32_t Count_;
  uint64_t Id_;
  uint32_t Wanted_ = 0;
  uint32_t Empty_ = 0;
  uint32_t ByLength[SHORT_LENGTHS + 1] = {};
};

// What the last matching of one name set gave, entry by entry: the tags of a
// reply mostly repeat their attribute names in the same order, and an entry
// whose name has the same bytes as the one at its place last time gives the
// same names, while every entry before it did too.
struct TXmlMatchMemo {
  static constexpr int32_t ENTRIES = 16;
  // Entries longer than this are matched name by name every time.
  static constexpr int32_t MEMO_LENGTH = 16;
  struct TEntry {
    int32_t Length;           // 0: matched name by name last time
    uint32_t Gives;           // the names it gave its value, one bit each
    uint64_t Head, Tail;      // its name's bytes, as read by EntryWords
  };
  uint64_t NamesId = 0;       // the set it holds for, 0: none
  int32_t Count = 0;          // entries read last time before every name had its value
  TEntry Entries[ENTRIES];

  // The bytes around the values of a tag whose first Segments entries were
  // all name="value" or name='value' and gave every name: from the byte
  // after its '<' to the first value's opening quote, then from behind each
  // closing quote to the next opening one. A tag of the same bytes there,
  // whatever its values, is read by the walk into the same entries.
  struct alignas(16) TSegment {
    char Bytes[16];           // its first 16 bytes, all of it when shorter
    char Quotes[16];          // its opening quote, in every byte
    int32_t Length;           // its opening quote included
    uint32_t Past;            // the bytes of Bytes past its end, one bit each; 0x10000: longer than 16
    int32_t More;             // where its bytes past 16 begin in Longer
    // Where in the values its value goes, in bytes; for a value that goes
    // to no name, the last segment's place, which takes its own after it.
    int32_t To;
  };
  static constexpr int32_t LONGER_BYTES = 256;
  int32_t Segments = 0;       // 0: none held
  bool Departed = false;      // the last tag read for these names departed from them
  // The names whose value is known only once the segments are read: empty
  // ones, which get none, and those that take the value another name took
  // first. One bit each.
  uint32_t After = 0;
  TSegment Segment[ENTRIES];
  int8_t SharedWith[32];      // for each of those, that other name; -1: none
  char Longer[LONGER_BYTES];
};
