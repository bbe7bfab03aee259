#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

// How many of a set of names have a form (EndsForm) of a given first byte
// and length, lengths from LONG_FORMS on counted together: a name is counted
// once for each such kind of form it has. No count means that no name of the
// set has the bytes as a form, which spares an end tag that names none of the
// open tags the walk of the tree; a count is only a "maybe".
//
// A name's kinds are read off its first LONG_FORMS bytes and its length, so
// adding one costs no more than that, whatever the name, and removing it
// costs the kinds that adding it returned.
class TXmlFormFilter {
public:
  // The kinds of form of one name: bit i for the form of length i below
  // LONG_FORMS, bit LONG_FORMS for the longer ones.
  using TKinds = uint16_t;

  TXmlFormFilter() = default;
  TXmlFormFilter(const TXmlFormFilter&) = delete;
  TXmlFormFilter& operator=(const TXmlFormFilter&) = delete;

  TKinds Add(std::string_view name);
  void Remove(std::string_view name, TKinds kinds);
  // Forgets every name, after a pass that ended before removing its own.
  void Clear();
  size_t HeldBytes() const;

  // Whether a name of the set may have the `length` bytes at `bytes` as a form.
  bool MayName(const char* bytes, int32_t length) const {
    return Counts && Counts[Kind(bytes, length < LONG_FORMS ? length : LONG_FORMS)] != 0;
  }

private:
  static constexpr int32_t LONG_FORMS = 15;
  static constexpr size_t KINDS = 256 * (LONG_FORMS + 1);

  // The kind of the forms of `length` (LONG_FORMS at most) that begin with
  // the byte at `bytes`; the empty form has a kind of its own.
  static size_t Kind(const char* bytes, int32_t length) {
    const unsigned first = length > 0 ? static_cast<unsigned char>(bytes[0]) : 0;
    return first * (LONG_FORMS + 1) + size_t(length);
  }

  std::unique_ptr<int32_t[]> Counts;  // KINDS, from the first name added on
};
