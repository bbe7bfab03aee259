/*
 * Opens a text as a "Message" document, or says why it is none.
 */
#include "cli/message_document.h"

#include "xml/xml_doc.h"

bool OpenMessageDocument(TXmlDoc& doc, const char* text, std::string* problem) {
  if (!doc.SetText(text)) {
    *problem = doc.GetParseMessage();
    return false;
  }
  if (doc.FindElement("Message") && doc.EnterElement()) return true;
  // Moves to the root whatever its name, so that the problem can quote it.
  doc.FindElement(nullptr);
  *problem = "Root element '" + doc.GetTagName() + "' is not 'Message'";
  return false;
}
