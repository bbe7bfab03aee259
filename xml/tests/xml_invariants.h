#pragma once

#include <string>

class TXmlDoc;

// Checks the structure of a document: table bounds, the root record, the
// child lists and their links, the extents in the text, the flags and the
// cursor. Returns a description of the first violation, or "" when sound.
std::string CheckXmlInvariants(const TXmlDoc& doc);
