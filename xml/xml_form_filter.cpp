#include "xml/xml_form_filter.h"

#include <algorithm>

#include "xml/xml_token.h"

// Forms shorter than LONG_FORMS end before a byte that ends one; the longer
// ones share one kind, which the whole name has whenever any of them exists.
TXmlFormFilter::TKinds TXmlFormFilter::Add(std::string_view name) {
  if (!Counts) Counts.reset(new int32_t[KINDS]());
  const int32_t length = int32_t(name.size());
  TKinds kinds = TKinds(1u << std::min(length, LONG_FORMS));
  for (int32_t i = 0, shortEnd = std::min(length, LONG_FORMS); i < shortEnd; ++i)
    if (EndsForm(name[size_t(i)])) kinds |= TKinds(1u << i);
  for (unsigned k = kinds; k != 0; k &= k - 1) ++Counts[Kind(name.data(), __builtin_ctz(k))];
  return kinds;
}

void TXmlFormFilter::Remove(std::string_view name, TKinds kinds) {
  for (unsigned k = kinds; k != 0; k &= k - 1) --Counts[Kind(name.data(), __builtin_ctz(k))];
}

void TXmlFormFilter::Clear() {
  if (Counts) std::fill(Counts.get(), Counts.get() + KINDS, 0);
}

size_t TXmlFormFilter::HeldBytes() const { return Counts ? KINDS * sizeof(Counts[0]) : 0; }
