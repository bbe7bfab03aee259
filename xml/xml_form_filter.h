#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "xml/xml_token.h"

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

  // Forms shorter than LONG_FORMS end before a byte that ends one; the
  // longer ones share one kind, which the whole name has whenever any of
  // them exists. Inline: the first lookup that misses adds every open name.
  TKinds Add(std::string_view name) {
    if (!Counts) Allocate();
    const int32_t shortEnd = name.size() < size_t(LONG_FORMS) ? int32_t(name.size()) : LONG_FORMS;
    TKinds kinds = TKinds(1u << shortEnd);
    for (int32_t i = 0; i < shortEnd; ++i)
      if (EndsForm(name[size_t(i)])) kinds |= TKinds(1u << i);
    Count(name, kinds, 1);
    return kinds;
  }
  void Remove(std::string_view name, TKinds kinds) { Count(name, kinds, -1); }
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

  void Allocate();
  void Count(std::string_view name, TKinds kinds, int32_t step) {
    for (unsigned k = kinds; k != 0; k &= k - 1) Counts[Kind(name.data(), __builtin_ctz(k))] += step;
  }

  std::unique_ptr<int32_t[]> Counts;  // KINDS, from the first name added on
};
