#pragma once

#include <string>

class TXmlDoc;

// Parses `text` into `doc` and goes into its root element "Message", as the
// component does with a reply body. False when the text is no such document,
// and then `*problem` says why: the parser's first message, with the offset in
// the text where it found it, or the name of the root element.
bool OpenMessageDocument(TXmlDoc& doc, const char* text, std::string* problem);
