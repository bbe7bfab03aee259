// TDevNaming::Parse on any naming string: true with the parts set, or false
// with all five texts empty, and true exactly when the string splits into a
// valid one-, three- or four-field form.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "naming/dev_naming.h"
#include "naming/ip_text.h"

namespace {

// Only the length counts, 1 to 31 bytes; which bytes the field holds is not checked.
bool IsId(const std::string& field) { return !field.empty() && field.size() <= 31; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Naming strings come from NUL-terminated texts.
  const std::string text = std::string(reinterpret_cast<const char*>(data), size).c_str();

  // Starting from one empty field makes k colons give k + 1 fields, empty ones included: "a::b"
  // splits into "a", "" and "b", and is then refused for its empty middle field.
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ':')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  const size_t n = fields.size();
  bool valid = !text.empty() && text.size() <= TOrba::TDevNaming::MaxNamingLength &&
               (n == 1 || n == 3 || n == 4);
  if (valid) {
    valid = IsId(fields[0]) && IsId(fields[n - 1]);
    if (n == 4) valid = valid && IsId(fields[1]);
    if (n >= 3) valid = valid && TOrba::IsIPv4Text(fields[n - 2].c_str(), fields[n - 2].size());
  }

  TOrba::TDevNaming naming;
  const bool parsed = naming.Parse(text);
  Require(parsed == valid, "Parse accepts exactly the valid forms");
  const std::string devId = naming.GetDevID().Text();
  const std::string second = naming.GetSecondDevID().Text();
  const std::string ip = naming.GetIP().Text();
  const std::string platId = naming.GetPlatID().Text();
  // Nothing below applies to a refused string: the expected parts are taken from fields of a valid
  // form.
  if (!parsed) {
    Require(devId.empty() && second.empty() && ip.empty() && platId.empty() &&
                naming.GetNaming()[0] == '\0',
            "a failed Parse leaves every text empty");
    return 0;
  }
  Require(text == naming.GetNaming(), "the naming text is the string accepted");
  Require(devId == fields[0], "DevID is the first field");
  Require(second == (n == 4 ? fields[1] : ""), "SecondDevID is the second of four fields");
  Require(ip == (n >= 3 ? fields[n - 2] : ""), "IP is the field before the last");
  // A lone field is both first and last but counts as the DevID only, so PlatID must then be
  // empty.
  Require(platId == (n >= 3 ? fields[n - 1] : ""), "PlatID is the last field");
  return 0;
}
