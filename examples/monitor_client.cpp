// A compiled client of tarnik.dll: composes a request for a 16-window monitor,
// then hands a captured reply to the object and prints what it read.
// Usage: monitor_client.exe [REPLY_FILE]   (default: sample_reply.bin)
//        monitor_client.exe --exchange DIR
// With --exchange it talks to a monitor through files in DIR, as
// examples/simulated_wall.sh sets up: each request goes out as request-N.xml,
// and its reply comes back as reply-N.bin.
//
// The object is reached through COM by its ProgID, as any client reaches it;
// the interface comes from tarnik.h, the header that widl generates from
// tarnik.idl (in a release package, include/tarnik.h).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tarnik.h"

namespace {

// Every accessor answers S_OK; anything else is a broken installation.
void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed: HRESULT 0x%08lX", what, static_cast<unsigned long>(hr));
    throw std::runtime_error(text);
  }
}

class TComApartment {
public:
  TComApartment() { Check(CoInitialize(nullptr), "CoInitialize"); }
  TComApartment(const TComApartment&) = delete;
  TComApartment& operator=(const TComApartment&) = delete;
  ~TComApartment() { CoUninitialize(); }
};

// An automation string that the client owns: the ones it passes in, and the
// new one that every get of a string property returns.
class TBstr {
public:
  TBstr() = default;
  explicit TBstr(const wchar_t* text) : bstr_(SysAllocString(text)) {
    if (!bstr_) throw std::bad_alloc();
  }
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;
  ~TBstr() { SysFreeString(bstr_); }

  BSTR Get() const { return bstr_; }
  BSTR* Out() { return &bstr_; }

private:
  BSTR bstr_ = nullptr;
};

class TMonitorStatus {
public:
  explicit TMonitorStatus(const wchar_t* progId) {
    CLSID clsid;
    Check(CLSIDFromProgID(progId, &clsid), "CLSIDFromProgID (is tarnik.dll registered?)");
    Check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IKiruMsgMonitorStatus),
                           reinterpret_cast<void**>(&object_)),
          "CoCreateInstance");
  }
  TMonitorStatus(const TMonitorStatus&) = delete;
  TMonitorStatus& operator=(const TMonitorStatus&) = delete;
  ~TMonitorStatus() { object_->Release(); }

  IKiruMsgMonitorStatus* operator->() const { return object_; }

private:
  IKiruMsgMonitorStatus* object_ = nullptr;
};

std::string WideToUtf8(const wchar_t* text, int length) {
  if (length == 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, &utf8[0], size, nullptr, nullptr);
  return utf8;
}

// The object's texts are in the ANSI code page (936, GB2312, on the target
// systems); a terminal wants UTF-8, by way of UTF-16.
std::string AnsiToUtf8(const char* text, int length) {
  if (length == 0) return {};
  const int wide = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
  std::wstring utf16(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, length, &utf16[0], wide);
  return WideToUtf8(utf16.data(), wide);
}

std::string Utf8(const TBstr& text) {
  return WideToUtf8(text.Get(), static_cast<int>(SysStringLen(text.Get())));
}

bool IsWide(wchar_t c) {
  return (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

// A table cell of the given terminal width; East Asian wide characters take two columns.
std::string Cell(const wchar_t* text, size_t width) {
  size_t used = 0;
  for (const wchar_t* c = text; c && *c; ++c) used += IsWide(*c) ? 2 : 1;
  return WideToUtf8(text, text ? static_cast<int>(wcslen(text)) : 0) + std::string(used < width ? width - used : 0, ' ');
}

void Print(const std::string& utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stdout); }

// The codes in the high half of Error; the low half carries a detail value.
const char* ErrorMeaning(uint32_t code, uint32_t detail) {
  switch (code) {
    case 0: return detail == 0 ? "reply accepted" : "not set by a reply";
    case 0x3000003C: return "reply accepted; the detail is the monitor's status word";
    case 61: return "reply refused: the header's body length is negative";
    case 64: return "reply refused: the body is not a well-formed XML document with the root \"Message\"";
    case 67: return "reply refused: the header's body length is above 16 MiB";
    default: return "not set by a reply";
  }
}

// A reply as received: the 20-byte little-endian header, then the body. The
// object copies header plus body length bytes from the address it is given,
// so the client makes sure that they are all there.
std::vector<uint8_t> ReadReply(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(std::string("cannot open ") + path);
  std::vector<uint8_t> reply((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (reply.size() < 20) throw std::runtime_error(std::string(path) + ": shorter than a reply header");
  const uint32_t length = uint32_t{reply[4]} | uint32_t{reply[5]} << 8 | uint32_t{reply[6]} << 16 |
                          uint32_t{reply[7]} << 24;
  if (length <= 0x1000000 && reply.size() != 20 + size_t{length})
    throw std::runtime_error(std::string(path) + ": the header's body length does not match the file");
  return reply;
}

// Composes the request and returns its body, after printing what a client reads.
std::string ComposeRequest(const TMonitorStatus& msg, LONG screenCount, LONG fullScreenNo) {
  Check(msg->put_SrcID(TBstr(L"C01").Get()), "put SrcID");
  Check(msg->put_MonitorNaming(TBstr(L"1001:192.0.2.10:7").Get()), "put MonitorNaming");
  Check(msg->put_ScreenCount(screenCount), "put ScreenCount");
  Check(msg->put_FullScreenNo(fullScreenNo), "put FullScreenNo");

  VARIANT_BOOL valid = 0;
  ULONG size = 0;
  LONGLONG body = 0;
  TBstr destId;
  Check(msg->get_MsgValid(&valid), "get MsgValid");  // 1 when the naming was accepted
  Check(msg->get_BodySize(&size), "get BodySize");
  Check(msg->get_Body(&body), "get Body");
  Check(msg->get_DestID(destId.Out()), "get DestID");

  // Body is the address of the object's own copy, valid until the request changes.
  const char* bytes = reinterpret_cast<const char*>(static_cast<uintptr_t>(body));
  std::printf("Request: MsgValid %d, BodySize %lu, DestID %s\n", valid, static_cast<unsigned long>(size),
              Utf8(destId).c_str());
  if (valid == 0) throw std::runtime_error("the naming was refused: nothing to send");
  Print(AnsiToUtf8(bytes, static_cast<int>(size)));
  return std::string(bytes, size);
}

void ShowReply(const TMonitorStatus& msg, const char* path) {
  const std::vector<uint8_t> reply = ReadReply(path);
  // The object copies the reply during the call and parses it at once.
  Check(msg->put_Result(static_cast<LONGLONG>(reinterpret_cast<uintptr_t>(reply.data()))), "put Result");

  LONGLONG error = 0;
  Check(msg->get_Error(&error), "get Error");
  const auto code = static_cast<uint32_t>(static_cast<uint64_t>(error) >> 32);
  const auto detail = static_cast<uint32_t>(error);
  std::printf("\nReply %s\nError 0x%016llX: code 0x%08lX, detail %lu: %s\n", path,
              static_cast<unsigned long long>(error), static_cast<unsigned long>(code),
              static_cast<unsigned long>(detail), ErrorMeaning(code, detail));

  LONG count = 0, fullScreen = 0;
  Check(msg->get_RetScreenCount(&count), "get RetScreenCount");
  Check(msg->get_RetFullScreenNo(&fullScreen), "get RetFullScreenNo");
  std::printf("Windows %ld, full-screen window %ld\n\n", count, fullScreen);

  std::printf("Window  %s  Status  Video state\n", Cell(L"Camera naming", 14).c_str());
  for (LONG i = 0; i < count; ++i) {
    Check(msg->put_RetScreenBookmark(i), "put RetScreenBookmark");
    LONG status = 0;
    TBstr naming, statusText, video;
    Check(msg->get_RetScreenStatus(&status), "get RetScreenStatus");
    Check(msg->get_RetScreenStatusDesp(statusText.Out()), "get RetScreenStatusDesp");
    Check(msg->get_RetScreenCameraNaming(naming.Out()), "get RetScreenCameraNaming");
    Check(msg->get_RetScreenVideoStatusDesp(video.Out()), "get RetScreenVideoStatusDesp");
    std::printf("%-6ld  %s  %2ld %s  %s\n", i, Cell(naming.Get(), 14).c_str(), status,
                Utf8(statusText).c_str(), Utf8(video).c_str());
  }

  TBstr cpu, mem, total;
  Check(msg->get_RetCPUUtilization(cpu.Out()), "get RetCPUUtilization");
  Check(msg->get_RetMemUtilization(mem.Out()), "get RetMemUtilization");
  Check(msg->get_RetTotalMem(total.Out()), "get RetTotalMem");
  std::printf("\nCPU %s, memory %s, total memory %s\n", Utf8(cpu).c_str(), Utf8(mem).c_str(),
              Utf8(total).c_str());
}

// A stand-in for the client's transport: a request is sent by dropping its
// body into the folder, and the reply is received when its file appears there.
// Each file is written under another name and renamed, so it appears whole.
class TFolderTransport {
public:
  explicit TFolderTransport(std::string folder) : folder_(std::move(folder)) {}

  // Sends the body and waits for the reply; returns the reply file's path.
  std::string Exchange(const std::string& body) {
    ++count_;
    const std::string request = Path("request-", ".xml");
    const std::string partial = request + ".part";
    {
      std::ofstream file(partial, std::ios::binary);
      file.write(body.data(), static_cast<std::streamsize>(body.size()));
      if (!file.flush()) throw std::runtime_error("cannot write " + partial);
    }
    if (!MoveFileExA(partial.c_str(), request.c_str(), MOVEFILE_REPLACE_EXISTING))
      throw std::runtime_error("cannot rename " + partial);
    const std::string reply = Path("reply-", ".bin");
    std::fflush(stdout);  // what was printed shows before the wait
    for (int waited = 0; GetFileAttributesA(reply.c_str()) == INVALID_FILE_ATTRIBUTES; waited += kPollMs) {
      if (waited >= kTimeoutMs) throw std::runtime_error("no reply in " + reply + " within 60 s");
      Sleep(kPollMs);
    }
    return reply;
  }

private:
  static constexpr int kPollMs = 50;
  static constexpr int kTimeoutMs = 60000;

  std::string Path(const char* stem, const char* extension) const {
    return folder_ + "\\" + stem + std::to_string(count_) + extension;
  }

  std::string folder_;
  int count_ = 0;
};

// Two exchanges: the first sets a 9-window layout with window 2 full-screen,
// the second sets no layout and leaves full-screen, so the wall it reads shows
// what the monitor kept.
void ExchangeThroughFolder(const TMonitorStatus& msg, const std::string& folder) {
  TFolderTransport transport(folder);
  const LONG exchanges[][2] = {{9, 2}, {0, -1}};  // ScreenCount, FullScreenNo
  for (const auto& request : exchanges) {
    std::printf("==== exchange: ScreenCount %ld, FullScreenNo %ld\n", request[0], request[1]);
    const std::string reply = transport.Exchange(ComposeRequest(msg, request[0], request[1]));
    ShowReply(msg, reply.c_str());
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool exchange = argc > 2 && std::string(argv[1]) == "--exchange";
  const char* replyPath = argc > 1 ? argv[1] : "sample_reply.bin";
  try {
    TComApartment apartment;
    TMonitorStatus msg(L"tarnik.KiruMsgMonitor.1");
    if (exchange) {
      ExchangeThroughFolder(msg, argv[2]);
    } else {
      ComposeRequest(msg, 16, 3);
      ShowReply(msg, replyPath);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "monitor_client: %s\n", e.what());
    return 1;
  }
  return 0;
}
