/*
 * Swaps in new storage for a text once its kept bytes are copied.
 */
#include "xml/xml_text.h"

char TXmlText::Empty[1] = {'\0'};

void TXmlText::Regrow(size_t room, bool keep) {
  char* const bytes = new char[room + 1];
  const size_t kept = keep ? Size : 0;
  std::memcpy(bytes, Bytes, kept);
  bytes[kept] = '\0';
  // With Room 0, Bytes is the static Empty, not heap memory.
  if (Room != 0) delete[] Bytes;
  Bytes = bytes;
  Room = room;
  Size = kept;
}
