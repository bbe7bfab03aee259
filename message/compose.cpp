#include <cstring>

#include "message/address.h"
#include "message/kiru_message.h"
#include "naming/dev_naming.h"
#include "xml/xml_doc.h"

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n";

// What Body points at while nothing is composed: never a null address.
const char kEmptyBody[] = "";

}  // namespace

void TKiruMessage::Compose() {
  if (!Dirty) return;
  MsgValid = 0;
  if (!Accepted.Valid || MonitorNaming != Accepted.Naming) {
    TOrba::TDevNaming naming;
    if (!naming.Parse(MonitorNaming)) return;
    // Valid only once both are set, so that running out of memory between
    // them leaves no naming paired with another's identifier.
    Accepted.Valid = false;
    Accepted.DevID = naming.GetDevID().Text();
    Accepted.Naming = naming.GetNaming();
    Accepted.Valid = true;
  }
  const char* const displayId = Accepted.DevID.c_str();

  // Every building step must succeed: a request that cannot hold its values
  // (a ClientID too long for a start tag) is no valid request, and the
  // message keeps what it had, as after a rejected naming.
  TXmlDoc& doc = Document();
  doc.SetText(kDeclaration);  // no root element yet: reported ill-formed, and built on below
  bool built = doc.AddElement("Message", nullptr, 0) && doc.SetAttribute(doc.CurIdx, "ClientID", SrcID.c_str()) &&
               doc.EnterElement() && doc.AddElement("Naming", Accepted.Naming.c_str(), 0);
  if (built && IsValidSplitCount(ScreenCount)) {
    built = doc.AddElement("SetSplit", nullptr, 0) && doc.SetAttribute(doc.CurIdx, "DisplayID", displayId) &&
            doc.SetAttribute(doc.CurIdx, "Count", ScreenCount);
  }
  if (built && IsValidFullScreenNo(FullScreenNo)) {
    built = doc.AddElement("FullScreen", nullptr, 0) && doc.SetAttribute(doc.CurIdx, "DisplayID", displayId) &&
            doc.SetAttribute(doc.CurIdx, "ScreenNo", FullScreenNo);
  }
  built = built && doc.AddElement("QueryScreen", nullptr, 0) &&
          doc.SetAttribute(doc.CurIdx, "DisplayID", displayId) && doc.SetAttribute(doc.CurIdx, "ScreenNo", -1) &&
          doc.AddElement("System", nullptr, 0);
  if (!built) {
    KeepDocumentIfSmall();
    return;
  }

  // The message changes only once the document is complete: a composition
  // that runs out of memory stays dirty and is tried again on the next read.
  if (DestID != Accepted.DevID) DestID = Accepted.DevID;  // mostly the same as the last time
  const std::string_view text = doc.GetText();
  BodyBuffer.Resize(static_cast<uint32_t>(text.size()));
  std::memcpy(BodyBuffer.Data(), text.data(), text.size());
  KeepDocumentIfSmall();
  ResetReplySide();
  MsgValid = 1;
  Dirty = 0;
}

int16_t TKiruMessage::GetMsgValid() {
  Compose();
  return MsgValid ? 1 : 0;
}

const std::string& TKiruMessage::GetDestID() {
  Compose();
  return DestID;
}

uint32_t TKiruMessage::GetBodySize() {
  Compose();
  return BodyBuffer.Size();
}

int64_t TKiruMessage::GetBody() {
  Compose();
  const void* body = BodyBuffer.Data();
  return AddressToInt64(body ? body : kEmptyBody);
}
