/*
 * Manages the count table's storage, which clearing keeps for reuse.
 */
#include "xml/xml_form_filter.h"

#include <algorithm>

// The trailing () starts every count at zero.
void TXmlFormFilter::Allocate() { Counts.reset(new int32_t[KINDS]()); }

void TXmlFormFilter::Clear() {
  if (Counts) std::fill(Counts.get(), Counts.get() + KINDS, 0);
}

size_t TXmlFormFilter::HeldBytes() const { return Counts ? KINDS * sizeof(Counts[0]) : 0; }
