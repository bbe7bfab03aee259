#include <cstring>

#include "message/address.h"
#include "message/kiru_message.h"
#include "naming/dev_naming.h"
#include "xml/xml_doc.h"

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n";

// What Body points at while nothing is composed: never a null address.
const char kEmptyBody[] = "";

// The request's element and attribute names, measured once for every request.
const TXmlName kMessage("Message");
const TXmlName kClientID("ClientID");
const TXmlName kNaming("Naming");
const TXmlName kSetSplit("SetSplit");
const TXmlName kDisplayID("DisplayID");
const TXmlName kCount("Count");
const TXmlName kFullScreen("FullScreen");
const TXmlName kScreenNo("ScreenNo");
const TXmlName kQueryScreen("QueryScreen");
const TXmlName kSystem("System");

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
  bool built = doc.AddElement(kMessage, nullptr, 0) && doc.SetAttribute(doc.CurIdx, kClientID, SrcID.c_str()) &&
               doc.EnterElement() && doc.AddElement(kNaming, Accepted.Naming.c_str(), 0);
  if (built && IsValidSplitCount(ScreenCount)) {
    built = doc.AddElement(kSetSplit, nullptr, 0) && doc.SetAttribute(doc.CurIdx, kDisplayID, displayId) &&
            doc.SetAttribute(doc.CurIdx, kCount, ScreenCount);
  }
  if (built && IsValidFullScreenNo(FullScreenNo)) {
    built = doc.AddElement(kFullScreen, nullptr, 0) && doc.SetAttribute(doc.CurIdx, kDisplayID, displayId) &&
            doc.SetAttribute(doc.CurIdx, kScreenNo, FullScreenNo);
  }
  built = built && doc.AddElement(kQueryScreen, nullptr, 0) &&
          doc.SetAttribute(doc.CurIdx, kDisplayID, displayId) && doc.SetAttribute(doc.CurIdx, kScreenNo, -1) &&
          doc.AddElement(kSystem, nullptr, 0);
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
