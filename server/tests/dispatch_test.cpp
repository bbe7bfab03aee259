// The object through IDispatch: names, DISPIDs, type information, and calls
// by DISPID that reach the same accessors with the same conversions.
#include <gtest/gtest.h>

#include <cwctype>

#include "server/tests/test_support.h"

namespace {

using I = IKiruMsgMonitorStatus;

struct TMember {
  const wchar_t* Name;
  DISPID Id;
};

// There are 29 names for 38 accessors because a get and a put of the same property share one
// DISPID: 28 gets and 10 puts, of which only Clear has no get.
const TMember kMembers[] = {
    {L"Functions", 1},          {L"NotResult", 2},
    {L"SelfDefSrcID", 3},       {L"MsgValid", 4},
    {L"MsgID", 5},              {L"SrcID", 6},
    {L"DestID", 7},             {L"BodySize", 8},
    {L"Body", 9},               {L"MsgNo", 10},
    {L"Result", 11},            {L"Error", 12},
    {L"Clear", 13},             {L"MonitorNaming", 14},
    {L"ScreenCount", 15},       {L"FullScreenNo", 16},
    {L"IGNORE_SCREENCOUNT", 17}, {L"IGNORE_FULLSCREEN", 18},
    {L"NONE_FULLSCREEN", 19},   {L"RetScreenCount", 20},
    {L"RetFullScreenNo", 21},   {L"RetScreenBookmark", 22},
    {L"RetScreenStatus", 23},   {L"RetScreenStatusDesp", 24},
    {L"RetScreenCameraNaming", 25}, {L"RetScreenVideoStatusDesp", 26},
    {L"RetCPUUtilization", 27}, {L"RetMemUtilization", 28},
    {L"RetTotalMem", 29},
};

// GetIDsOfNames takes names through non-const pointers, hence the copy. The id starts at 12345,
// outside the range 1 to 29, so a call that reports success without writing an id is noticed by
// the caller's comparison.
DISPID IdOf(IDispatch* object, const std::wstring& name, HRESULT expected = S_OK) {
  std::wstring text = name;
  LPOLESTR names[] = {&text[0]};
  DISPID id = 12345;
  EXPECT_EQ(expected, object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) << name;
  return id;
}

// `change` is std::towlower or std::towupper, applied character by character: ScreenCount becomes
// screencount or SCREENCOUNT.
std::wstring Cased(const wchar_t* name, wint_t (*change)(wint_t)) {
  std::wstring text = name;
  for (wchar_t& c : text)
    c = static_cast<wchar_t>(change(c));
  return text;
}

// A get passes no arguments, so the parameter block is all zero. The caller owns whatever comes
// back in `result`, including a BSTR.
HRESULT GetProperty(IDispatch* object, DISPID id, VARIANT* result) {
  DISPPARAMS none = {};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, result, nullptr,
                        nullptr);
}

HRESULT PutProperty(IDispatch* object, DISPID id, VARIANT& value) {
  // Automation expects the new value of a property put as a named argument with the id
  // DISPID_PROPERTYPUT, so the block holds one argument of which one is named.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params = {&value, &named, 1, 1};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                        nullptr);
}

// Sends a text as VT_BSTR and expects success; the refusals are tested through PutProperty
// directly.
void PutText(IDispatch* object, DISPID id, const wchar_t* text) {
  TVariant value;
  V_VT(&value) = VT_BSTR;
  V_BSTR(&value) = SysAllocString(text);
  EXPECT_EQ(S_OK, PutProperty(object, id, value));
}

void PutLong(IDispatch* object, DISPID id, LONG number) {
  TVariant value;
  V_VT(&value) = VT_I4;
  V_I4(&value) = number;
  EXPECT_EQ(S_OK, PutProperty(object, id, value));
}

TEST(DispatchTest, EveryNameResolvesToItsDispidInAnyCase) {
  TComPtr<I> object = CreateObject();
  // Each name is tried as declared, in lower case and in upper case, and must give the same id in
  // all three spellings.
  for (const TMember& member : kMembers) {
    EXPECT_EQ(member.Id, IdOf(object.Get(), member.Name));
    EXPECT_EQ(member.Id, IdOf(object.Get(), Cased(member.Name, std::towlower)));
    EXPECT_EQ(member.Id, IdOf(object.Get(), Cased(member.Name, std::towupper)));
  }
  EXPECT_EQ(15, IdOf(object.Get(), L"screencount"));
  // One letter more than a known name: a lookup that compared only the beginning would wrongly
  // find ScreenCount.
  IdOf(object.Get(), L"ScreenCounts", DISP_E_UNKNOWNNAME);
  IdOf(object.Get(), L"", DISP_E_UNKNOWNNAME);
}

TEST(DispatchTest, TypeInformationDescribesTheInterface) {
  TComPtr<I> object = CreateObject();
  UINT count = 0;
  // One type description exists, so index 0 is valid and index 1 is answered with DISP_E_BADINDEX.
  // The null pointer is tried with the valid index, so that the pointer is the only thing wrong.
  EXPECT_EQ(S_OK, object->GetTypeInfoCount(&count));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(E_POINTER, object->GetTypeInfoCount(nullptr));
  EXPECT_EQ(E_POINTER, object->GetTypeInfo(0, LOCALE_USER_DEFAULT, nullptr));
  TComPtr<ITypeInfo> info;
  EXPECT_EQ(DISP_E_BADINDEX, object->GetTypeInfo(1, LOCALE_USER_DEFAULT, info.Put()));

  ASSERT_EQ(S_OK, object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put()));
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
  EXPECT_TRUE(IsEqualIID(IID_IKiruMsgMonitorStatus, attributes->guid));
  EXPECT_EQ(TKIND_DISPATCH, attributes->typekind);
  EXPECT_EQ(TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE, attributes->wTypeFlags);
  // The attributes belong to the type info that gave them and go back to it before the pointer is
  // used again for the other half.
  info->ReleaseTypeAttr(attributes);

  // The function-table half of the dual interface: 7 + 38 functions, IDispatch first.
  HREFTYPE vtableHalf = 0;
  // Index -1 asks a dual interface for its other description; from the dispatch half it leads to
  // the half that describes the function table.
  ASSERT_EQ(S_OK, info->GetRefTypeOfImplType(-1, &vtableHalf));
  TComPtr<ITypeInfo> vtableInfo;
  ASSERT_EQ(S_OK, info->GetRefTypeInfo(vtableHalf, vtableInfo.Put()));
  ASSERT_EQ(S_OK, vtableInfo->GetTypeAttr(&attributes));
  EXPECT_EQ(TKIND_INTERFACE, attributes->typekind);
  EXPECT_EQ(TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE,
            attributes->wTypeFlags);
  // cFuncs counts the interface's own functions, whereas cbSizeVft covers the whole table with the
  // 7 slots of IDispatch: 45 pointers are 180 bytes in a 32-bit build and 360 in a 64-bit one.
  EXPECT_EQ(38, attributes->cFuncs);
  EXPECT_EQ(45 * sizeof(void*), attributes->cbSizeVft);
  vtableInfo->ReleaseTypeAttr(attributes);

  TBstr name, help;
  ASSERT_EQ(S_OK, info->GetDocumentation(MEMBERID_NIL, name.Put(), help.Put(), nullptr, nullptr));
  EXPECT_EQ(L"IKiruMsgMonitorStatus", BstrText(name.Get()));
  EXPECT_EQ(L"IKiruMsgMonitorStatus Interface", BstrText(help.Get()));
  // The help text of a member is the word property followed by its name, so the table above serves
  // for both checks.
  for (const TMember& member : kMembers) {
    ASSERT_EQ(S_OK, info->GetDocumentation(member.Id, name.Put(), help.Put(), nullptr, nullptr));
    EXPECT_EQ(member.Name, BstrText(name.Get()));
    EXPECT_EQ(std::wstring(L"property ") + member.Name, BstrText(help.Get()));
  }

  // The library around it.
  TComPtr<ITypeLib> library;
  UINT index = 0;
  ASSERT_EQ(S_OK, info->GetContainingTypeLib(library.Put(), &index));
  TLIBATTR* libraryAttributes = nullptr;
  ASSERT_EQ(S_OK, library->GetLibAttr(&libraryAttributes));
  EXPECT_TRUE(IsEqualGUID(LIBID_tarnikLib, libraryAttributes->guid));
  EXPECT_EQ(1, libraryAttributes->wMajorVerNum);
  EXPECT_EQ(0, libraryAttributes->wMinorVerNum);
  library->ReleaseTLibAttr(libraryAttributes);
  // Index -1 stands for the library itself, not for one of the types in it.
  ASSERT_EQ(S_OK, library->GetDocumentation(-1, name.Put(), help.Put(), nullptr, nullptr));
  EXPECT_EQ(L"tarnikLib", BstrText(name.Get()));
  EXPECT_EQ(L"tarnik 1.0 Type Library", BstrText(help.Get()));
  TComPtr<ITypeInfo> coclass;
  // The class is looked up by its CLSID, which shows that the library describes the coclass as
  // well as the interface.
  ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(CLSID_KiruMsgMonitorStatus, coclass.Put()));
  ASSERT_EQ(S_OK, coclass->GetDocumentation(MEMBERID_NIL, name.Put(), help.Put(), nullptr, nullptr));
  EXPECT_EQ(L"KiruMsgMonitorStatus", BstrText(name.Get()));
  EXPECT_EQ(L"KiruMsgMonitorStatus Class", BstrText(help.Get()));
}

TEST(DispatchTest, GetsByDispidGiveTheValuesOfTheFunctionTable) {
  TComPtr<I> object = CreateObject();
  // The same four values as in the worked example of the exchange test, which is why BodySize is
  // expected to be 259 below.
  PutText(object.Get(), 6, L"C01");
  PutText(object.Get(), 14, L"1001:192.0.2.10:7");
  PutLong(object.Get(), 15, 4);
  PutLong(object.Get(), 16, 2);

  // Number counts for the numeric types and Text for VT_BSTR; the other one is unused in its row.
  struct TExpected {
    DISPID Id;
    VARTYPE Type;
    LONGLONG Number;
    const wchar_t* Text;
  };
  // Ids 9 and 13 are absent: Body is an address that cannot be known beforehand and is checked
  // further down, and Clear cannot be read. No reply has been taken, so ids 20 to 29 show the
  // reply side's defaults, such as -2 for the full-screen number and -1 for the status.
  const TExpected expected[] = {
      {1, VT_UI4, 128, nullptr},     {2, VT_BOOL, 0, nullptr},   {3, VT_BOOL, 0, nullptr},
      {4, VT_BOOL, 1, nullptr},      {5, VT_I4, 5108, nullptr},  {6, VT_BSTR, 0, L"C01"},
      {7, VT_BSTR, 0, L"1001"},      {8, VT_UI4, 259, nullptr},  {10, VT_I4, 0, nullptr},
      {11, VT_I8, 0, nullptr},       {12, VT_I8, 0, nullptr},    {14, VT_BSTR, 0, L"1001:192.0.2.10:7"},
      {15, VT_I4, 4, nullptr},       {16, VT_I4, 2, nullptr},    {17, VT_I4, 0, nullptr},
      {18, VT_I4, -2, nullptr},      {19, VT_I4, -1, nullptr},   {20, VT_I4, 0, nullptr},
      {21, VT_I4, -2, nullptr},      {22, VT_I4, 0, nullptr},    {23, VT_I4, -1, nullptr},
      {24, VT_BSTR, 0, L"\u672A\u77E5"}, {25, VT_BSTR, 0, L""},  {26, VT_BSTR, 0, L""},
      {27, VT_BSTR, 0, L"\u672A\u77E5"}, {28, VT_BSTR, 0, L"\u672A\u77E5"},
      {29, VT_BSTR, 0, L"\u672A\u77E5"},
  };
  for (const TExpected& want : expected) {
    TVariant value;
    ASSERT_EQ(S_OK, GetProperty(object.Get(), want.Id, &value)) << want.Id;
    // The type is asserted before the switch, because reading a member of the VARIANT that does
    // not match its type would give meaningless data.
    ASSERT_EQ(want.Type, V_VT(&value)) << want.Id;
    switch (want.Type) {
      case VT_UI4: EXPECT_EQ(want.Number, V_UI4(&value)) << want.Id; break;
      case VT_BOOL: EXPECT_EQ(want.Number, V_BOOL(&value)) << want.Id; break;
      case VT_I4: EXPECT_EQ(want.Number, V_I4(&value)) << want.Id; break;
      case VT_I8: EXPECT_EQ(want.Number, V_I8(&value)) << want.Id; break;
      case VT_BSTR: EXPECT_EQ(std::wstring(want.Text), V_BSTR(&value)) << want.Id; break;
    }
  }

  // Body is the address of the composed request, the same as the table gives.
  TVariant body;
  // The address is compared with the one the function table gives right after; nothing changes the
  // request in between, so both must name the same body.
  ASSERT_EQ(S_OK, GetProperty(object.Get(), 9, &body));
  ASSERT_EQ(VT_I8, V_VT(&body));
  LONGLONG address = 0;
  ASSERT_EQ(S_OK, object->get_Body(&address));
  EXPECT_EQ(address, V_I8(&body));

  TVariant none;
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, GetProperty(object.Get(), 13, &none));  // Clear has no get
  // 30 is the first number after the last DISPID.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, GetProperty(object.Get(), 30, &none));
}

TEST(DispatchTest, PutsByDispidConvertTheirArguments) {
  TComPtr<I> object = CreateObject();
  I* o = object.Get();

  // 16 is a screen count the object accepts, so reading it back shows that the text was converted;
  // a refused count would leave the old value and still answer S_OK.
  TVariant count;  // a text where a number is expected
  V_VT(&count) = VT_BSTR;
  V_BSTR(&count) = SysAllocString(L"16");
  EXPECT_EQ(S_OK, PutProperty(o, 15, count));
  LONG number = 0;
  EXPECT_EQ(S_OK, o->get_ScreenCount(&number));
  EXPECT_EQ(16, number);

  TVariant source;  // a number where a text is expected
  V_VT(&source) = VT_I4;
  V_I4(&source) = 123;
  EXPECT_EQ(S_OK, PutProperty(o, 6, source));
  TBstr text;
  EXPECT_EQ(S_OK, o->get_SrcID(text.Put()));
  EXPECT_EQ(L"123", BstrText(text.Get()));

  TVariant flag;
  V_VT(&flag) = VT_BOOL;
  V_BOOL(&flag) = VARIANT_TRUE;
  EXPECT_EQ(S_OK, PutProperty(o, 2, flag));
  VARIANT_BOOL stored = 0;
  EXPECT_EQ(S_OK, o->get_NotResult(&stored));
  EXPECT_EQ(VARIANT_TRUE, stored);

  TVariant error;
  V_VT(&error) = VT_I8;
  // The value has bits in both 32-bit halves, 7 above and 9 below, so a conversion through a
  // 32-bit type would lose the 7.
  V_I8(&error) = 0x0000000700000009;
  EXPECT_EQ(S_OK, PutProperty(o, 12, error));
  LONGLONG value = 0;
  EXPECT_EQ(S_OK, o->get_Error(&value));
  EXPECT_EQ(0x0000000700000009, value);

  PutLong(o, 10, 42);
  EXPECT_EQ(S_OK, o->get_MsgNo(&number));
  EXPECT_EQ(42, number);
  // A negative number has to keep its sign on the way; -1 is also what NONE_FULLSCREEN reads.
  PutLong(o, 16, -1);
  EXPECT_EQ(S_OK, o->get_FullScreenNo(&number));
  EXPECT_EQ(-1, number);
  PutText(o, 14, L"1001");

  // Only the address travels in the VARIANT, so the vector has to stay alive until the put has
  // returned.
  const std::vector<uint8_t> reply = BuildReply(
      "<Message><QueryScreenRet SplitCount=\"4\"><Job ScreenNo=\"3\" CameraID=\"cam7\" Status=\"2\"/>"
      "</QueryScreenRet></Message>");
  TVariant address;
  V_VT(&address) = VT_I8;
  V_I8(&address) = AddressToInt64(reply.data());
  EXPECT_EQ(S_OK, PutProperty(o, 11, address));
  // Bookmark 3 picks the Job with ScreenNo 3. That Job has a CameraID but no Naming, so the camera
  // naming reads cam7.
  PutLong(o, 22, 3);
  TVariant camera;
  ASSERT_EQ(S_OK, GetProperty(o, 25, &camera));
  EXPECT_EQ(std::wstring(L"cam7"), V_BSTR(&camera));
  TVariant status;
  ASSERT_EQ(S_OK, GetProperty(o, 24, &status));
  EXPECT_EQ(std::wstring(L"\u5386\u53F2"), V_BSTR(&status));  // 历史

  // Clear is reached as a put like the others. Afterwards the window count of the reply and the
  // naming of the request are both back at their defaults.
  PutLong(o, 13, 0);
  EXPECT_EQ(S_OK, o->get_RetScreenCount(&number));
  EXPECT_EQ(0, number);
  EXPECT_EQ(S_OK, o->get_MonitorNaming(text.Put()));
  EXPECT_EQ(L"", BstrText(text.Get()));

  // The constants have a get but no put, so the DISPID exists and the call is still refused for
  // this kind of access.
  TVariant constant;
  V_VT(&constant) = VT_I4;
  V_I4(&constant) = 5;
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, PutProperty(o, 17, constant));  // read-only
}

}  // namespace
