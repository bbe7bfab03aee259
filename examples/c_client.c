/* A C client of tarnik.dll that binds early: the interface from tarnik.h, the
 * class and interface GUIDs from tarnik_i.c, both in the package's include
 * folder. It composes the request for window 2 of a 4-window layout on monitor
 * 1001, then hands a captured reply to the object and prints what it read.
 *
 * Usage: c_client.exe REPLY_FILE [BODY_FILE]   BODY_FILE receives the request body
 * Build: gcc -I include c_client.c include/tarnik_i.c -lole32 -loleaut32 -luuid
 */
#define COBJMACROS
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "tarnik.h"

/* Every accessor answers S_OK; anything else is a broken installation. */
static void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) {
    fprintf(stderr, "%s failed: HRESULT 0x%08lX\n", what, (unsigned long)hr);
    exit(1);
  }
}

/* Writes a string property; the object copies the text during the call. */
static void PutText(IKiruMsgMonitorStatus* msg, HRESULT (STDMETHODCALLTYPE* put)(IKiruMsgMonitorStatus*, BSTR),
                    const wchar_t* text, const char* what) {
  BSTR value = SysAllocString(text);
  if (!value) Check(E_OUTOFMEMORY, what);
  Check(put(msg, value), what);
  SysFreeString(value);
}

/* Prints a string property in UTF-8; every get returns a new string to free. */
static void PrintText(IKiruMsgMonitorStatus* msg, HRESULT (STDMETHODCALLTYPE* get)(IKiruMsgMonitorStatus*, BSTR*),
                      const char* what) {
  BSTR value = NULL;
  int length = 0, size = 0;
  char* utf8 = NULL;
  Check(get(msg, &value), what);
  length = (int)SysStringLen(value);
  size = WideCharToMultiByte(CP_UTF8, 0, value, length, NULL, 0, NULL, NULL);
  if (!(utf8 = malloc((size_t)size + 1))) Check(E_OUTOFMEMORY, what);
  WideCharToMultiByte(CP_UTF8, 0, value, length, utf8, size, NULL, NULL);
  fwrite(utf8, 1, (size_t)size, stdout);
  free(utf8);
  SysFreeString(value);
}

static void Compose(IKiruMsgMonitorStatus* msg, const char* bodyPath) {
  VARIANT_BOOL valid = 0;
  ULONG size = 0;
  LONGLONG body = 0;

  PutText(msg, msg->lpVtbl->put_SrcID, L"C01", "put SrcID");
  PutText(msg, msg->lpVtbl->put_MonitorNaming, L"1001:192.0.2.10:7", "put MonitorNaming");
  Check(IKiruMsgMonitorStatus_put_ScreenCount(msg, 4), "put ScreenCount");
  Check(IKiruMsgMonitorStatus_put_FullScreenNo(msg, 2), "put FullScreenNo");
  Check(IKiruMsgMonitorStatus_get_MsgValid(msg, &valid), "get MsgValid");
  Check(IKiruMsgMonitorStatus_get_BodySize(msg, &size), "get BodySize");
  Check(IKiruMsgMonitorStatus_get_Body(msg, &body), "get Body");
  printf("Request: MsgValid %d, BodySize %lu, DestID ", valid, (unsigned long)size);
  PrintText(msg, msg->lpVtbl->get_DestID, "get DestID");
  printf("\n");

  /* Body is the address of the object's own copy, valid until the request changes. */
  if (bodyPath) {
    FILE* out = fopen(bodyPath, "wb");
    if (!out || fwrite((const void*)(UINT_PTR)body, 1, size, out) != size || fclose(out) != 0) {
      fprintf(stderr, "cannot write %s\n", bodyPath);
      exit(1);
    }
  }
}

/* A reply as received: the 20-byte little-endian header, then the body. The
 * object copies header plus the header's body length from the address it is
 * given, so the whole file is read first and its length checked. */
static unsigned char* ReadReply(const char* path) {
  FILE* in = fopen(path, "rb");
  unsigned char* reply = NULL;
  long size = 0;
  unsigned long length = 0;
  if (!in || fseek(in, 0, SEEK_END) != 0 || (size = ftell(in)) < 20 || fseek(in, 0, SEEK_SET) != 0 ||
      !(reply = malloc((size_t)size)) || fread(reply, 1, (size_t)size, in) != (size_t)size) {
    fprintf(stderr, "cannot read a reply from %s\n", path);
    exit(1);
  }
  fclose(in);
  length = reply[4] | (unsigned long)reply[5] << 8 | (unsigned long)reply[6] << 16 | (unsigned long)reply[7] << 24;
  if (length <= 0x1000000 && (unsigned long)size != 20 + length) {
    fprintf(stderr, "%s: the header's body length does not match the file\n", path);
    exit(1);
  }
  return reply;
}

static void Decode(IKiruMsgMonitorStatus* msg, const char* path) {
  unsigned char* reply = ReadReply(path);
  LONGLONG error = 0;
  LONG count = 0, fullScreen = 0, i = 0;

  /* The object copies the reply during the call and parses it at once. */
  Check(IKiruMsgMonitorStatus_put_Result(msg, (LONGLONG)(UINT_PTR)reply), "put Result");
  free(reply);
  Check(IKiruMsgMonitorStatus_get_Error(msg, &error), "get Error");
  Check(IKiruMsgMonitorStatus_get_RetScreenCount(msg, &count), "get RetScreenCount");
  Check(IKiruMsgMonitorStatus_get_RetFullScreenNo(msg, &fullScreen), "get RetFullScreenNo");
  printf("Reply: Error 0x%016llX, %ld windows, full-screen window %ld\n", (unsigned long long)error, count,
         fullScreen);

  for (i = 0; i < count; ++i) {
    LONG status = 0;
    Check(IKiruMsgMonitorStatus_put_RetScreenBookmark(msg, i), "put RetScreenBookmark");
    Check(IKiruMsgMonitorStatus_get_RetScreenStatus(msg, &status), "get RetScreenStatus");
    printf("window %ld: status %ld ", i, status);
    PrintText(msg, msg->lpVtbl->get_RetScreenStatusDesp, "get RetScreenStatusDesp");
    printf(", camera ");
    PrintText(msg, msg->lpVtbl->get_RetScreenCameraNaming, "get RetScreenCameraNaming");
    printf(", video ");
    PrintText(msg, msg->lpVtbl->get_RetScreenVideoStatusDesp, "get RetScreenVideoStatusDesp");
    printf("\n");
  }
  printf("CPU ");
  PrintText(msg, msg->lpVtbl->get_RetCPUUtilization, "get RetCPUUtilization");
  printf(", memory ");
  PrintText(msg, msg->lpVtbl->get_RetMemUtilization, "get RetMemUtilization");
  printf(", total memory ");
  PrintText(msg, msg->lpVtbl->get_RetTotalMem, "get RetTotalMem");
  printf("\n");
}

int main(int argc, char** argv) {
  IKiruMsgMonitorStatus* msg = NULL;
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "Usage: c_client.exe REPLY_FILE [BODY_FILE]\n");
    return 2;
  }
  Check(CoInitialize(NULL), "CoInitialize");
  Check(CoCreateInstance(&CLSID_KiruMsgMonitorStatus, NULL, CLSCTX_INPROC_SERVER, &IID_IKiruMsgMonitorStatus,
                         (void**)&msg),
        "CoCreateInstance (is tarnik.dll registered?)");
  Compose(msg, argc == 3 ? argv[2] : NULL);
  Decode(msg, argv[1]);
  IKiruMsgMonitorStatus_Release(msg);
  CoUninitialize();
  return 0;
}
