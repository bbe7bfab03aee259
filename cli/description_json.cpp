/*
 * Converts between JSON text and a reply description, with UTF-8 on the JSON side and code page
 * 936 inside the description. Reading is strict: unknown fields, wrong types, numbers out of range
 * and characters without a code are refused, each with the path of the field. The readers throw at
 * the first such problem, and ReadDescriptionJson catches it and returns it as a text. Writing
 * goes the other way and leaves out optional values that are absent.
 */
#include "cli/description_json.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>

#include "cli/description_keys.h"
#include "cli/gb_text.h"

namespace {

namespace K = DescriptionKey;
using TJson = nlohmann::json;

// What is wrong with one field; thrown while reading, returned as a value.
struct TFieldError {
  // Carries the complete message, path included, so the catching function needs no knowledge of
  // where the reading stopped.
  std::string Message;
};

// Fields of the top level have an empty parent and get no dot: "" and "b" give "b", while "a" and
// "b" give "a.b".
std::string Path(const std::string& parent, const std::string& key) {
  return parent.empty() ? key : parent + "." + key;
}

// Refusing unknown names keeps a misspelt optional field from being passed over in silence, with
// its default used instead.
void CheckKeys(const TJson& object, const std::string& path, std::initializer_list<const char*> known) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool found = false;
    for (const char* key : known) found = found || it.key() == key;
    if (!found) throw TFieldError{"unknown field \"" + Path(path, it.key()) + "\""};
  }
}

int64_t Integer(const TJson& value, const std::string& path, int64_t min, int64_t max) {
  // The unsigned case must come first, because is_number_integer is true for unsigned values too,
  // and 18446744073709551615 read as int64_t would turn into -1 and could pass. An unsigned value
  // is compared with max alone, so callers need a min of at most 0 and a max of at least 0.
  // Numbers with a fraction part, even 3.0, are refused.
  const bool fits = value.is_number_unsigned()  ? value.get<uint64_t>() <= static_cast<uint64_t>(max)
                    : value.is_number_integer() ? value.get<int64_t>() >= min && value.get<int64_t>() <= max
                                                : false;
  if (!fits)
    throw TFieldError{path + ": needs an integer from " + std::to_string(min) + " to " + std::to_string(max)};
  return value.get<int64_t>();
}

int32_t Int32(const TJson& value, const std::string& path) {
  return static_cast<int32_t>(
      Integer(value, path, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The code point of one UTF-8 character, for a message.
std::string CodePoint(const std::string& character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  // The mask strips the length bits of the lead byte, and each further byte adds 6 bits. For the
  // bytes E2 82 AC the mask is 0x7F >> 3 = 0x0F, which leaves 2; the next steps give 0x82 and then
  // 0x20AC, shown as "U+20AC". The argument must be one whole character and not empty.
  uint32_t c = character.size() == 1 ? lead : lead & (0x7F >> character.size());
  for (size_t i = 1; i < character.size(); ++i) c = c << 6 | (character[i] & 0x3F);
  char text[12];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

std::string Text(const TJson& value, const std::string& path) {
  if (!value.is_string()) throw TFieldError{path + ": needs a text"};
  std::string refused;
  // The exact conversion gives no result when a character has no code, and hands that character
  // back for the message, so no text is altered without notice.
  std::optional<std::string> gb = Utf8ToGbExact(value.get<std::string>(), &refused);
  if (!gb)
    throw TFieldError{path + ": \"" + refused + "\" (" + CodePoint(refused) +
                      ") has no code in code page 936 (GB2312)"};
  return *gb;
}

// One entry of "windows", or nothing for a window without a "Job".
std::optional<TJobEntry> ReadJob(const TJson& entry, const std::string& path) {
  if (!entry.is_object()) throw TFieldError{path + ": needs an object"};
  CheckKeys(entry, path,
            {K::kWindow, K::kCameraNaming, K::kCameraID, K::kStatus, K::kStatusText, K::kVideoState, K::kReported});
  // The entry is const, and operator[] on a const object requires the key to exist. This is why
  // each lookup here and in ReadDescription follows a contains test.
  if (!entry.contains(K::kWindow)) throw TFieldError{Path(path, K::kWindow) + ": is required"};
  TJobEntry job;
  // Only the int32_t range is checked here; the number is not compared with the screen count.
  job.Window = Int32(entry[K::kWindow], Path(path, K::kWindow));
  if (entry.contains(K::kCameraNaming)) job.CameraNaming = Text(entry[K::kCameraNaming], Path(path, K::kCameraNaming));
  if (entry.contains(K::kCameraID)) job.CameraID = Text(entry[K::kCameraID], Path(path, K::kCameraID));
  if (entry.contains(K::kStatus)) job.Status = Int32(entry[K::kStatus], Path(path, K::kStatus));
  // The converted text is dropped and not put into the job. The call remains for its checks, so a
  // value that is no text or has a character without a code is still refused.
  if (entry.contains(K::kStatusText)) Text(entry[K::kStatusText], Path(path, K::kStatusText));
  if (entry.contains(K::kVideoState)) job.VideoState = Text(entry[K::kVideoState], Path(path, K::kVideoState));
  // An entry without this flag counts as reported, so a description written by hand can leave it
  // out. The flag is looked at last, which means that the other fields of an unreported window
  // must be valid too.
  if (!entry.contains(K::kReported)) return job;
  if (!entry[K::kReported].is_boolean()) throw TFieldError{Path(path, K::kReported) + ": needs true or false"};
  if (!entry[K::kReported].get<bool>()) return std::nullopt;
  return job;
}

TReplyDescription ReadDescription(const TJson& object) {
  if (!object.is_object()) throw TFieldError{"a reply description is a JSON object"};
  CheckKeys(object, "",
            {K::kFile, K::kError, K::kStatusWord, K::kScreenCount, K::kFullScreenNo, K::kWindows,
             K::kCPUUtilization, K::kMemUtilization, K::kTotalMem, K::kBody});
  // decode --json writes an entry without an Error value for a file it could not read.
  if (object.contains(K::kError) && object[K::kError].is_object() && !object[K::kError].contains(K::kErrorValue))
    throw TFieldError{"the entry is for a file that was not decoded: " +
                      object[K::kError].value(K::kErrorMeaning, std::string())};
  // Fields that are absent keep the defaults of a new description, so an empty object is accepted.
  TReplyDescription d;
  // The status word is unsigned and can go up to 4294967295, beyond what Int32 accepts; -1 is
  // refused.
  if (object.contains(K::kStatusWord))
    d.StatusWord = static_cast<uint32_t>(
        Integer(object[K::kStatusWord], K::kStatusWord, 0, std::numeric_limits<uint32_t>::max()));
  if (object.contains(K::kScreenCount)) d.ScreenCount = Int32(object[K::kScreenCount], K::kScreenCount);
  if (object.contains(K::kFullScreenNo)) d.FullScreenNo = Int32(object[K::kFullScreenNo], K::kFullScreenNo);
  if (object.contains(K::kWindows)) {
    const TJson& windows = object[K::kWindows];
    if (!windows.is_array()) throw TFieldError{std::string(K::kWindows) + ": needs an array"};
    // The index in the path is the position in the array, not the window number: a fault in the
    // third entry is reported under [2]. Jobs keep the order of the array, and repeated windows
    // are not merged.
    for (size_t i = 0; i < windows.size(); ++i)
      if (std::optional<TJobEntry> job = ReadJob(windows[i], K::kWindows + ("[" + std::to_string(i) + "]")))
        d.Jobs.push_back(*job);
  }
  if (object.contains(K::kCPUUtilization)) d.CPUUtilization = Text(object[K::kCPUUtilization], K::kCPUUtilization);
  if (object.contains(K::kMemUtilization)) d.MemUtilization = Text(object[K::kMemUtilization], K::kMemUtilization);
  if (object.contains(K::kTotalMem)) d.TotalMem = Text(object[K::kTotalMem], K::kTotalMem);
  if (object.contains(K::kBody)) d.Body = Text(object[K::kBody], K::kBody);
  return d;
}

// nlohmann's message without its "[json.exception.parse_error.101] " prefix.
std::string ParseProblem(const TJson::parse_error& e) {
  const std::string what = e.what();
  // The first "] " ends the prefix, and the 2 skips the bracket and the space. A message without
  // that mark is returned whole.
  const size_t end = what.find("] ");
  return end == std::string::npos ? what : what.substr(end + 2);
}

}  // namespace

// Syntax errors and field errors are caught apart, since only the first kind gets the "not JSON"
// wording. An empty Problem means success; after a failure the Description is still the default
// one, because the reader throws before the assignment.
TDescriptionRead ReadDescriptionJson(const std::string& text) {
  TDescriptionRead read;
  TJson json;
  try {
    json = TJson::parse(text);
  } catch (const TJson::parse_error& e) {
    read.Problem = "not JSON: " + ParseProblem(e);
    return read;
  }
  try {
    if (json.is_array()) {
      // An array of one is unwrapped, so that the output of decode --json for a single file can be
      // used as it is. An empty array is refused as well, as "an array of 0 replies".
      if (json.size() != 1)
        throw TFieldError{"an array of " + std::to_string(json.size()) + " replies; one reply is made at a time"};
      // The element lives inside the array that is about to be replaced, so it is moved to a value
      // of its own first.
      TJson only = std::move(json[0]);
      json = std::move(only);
    }
    read.Description = ReadDescription(json);
  } catch (const TFieldError& e) {
    read.Problem = e.Message;
  }
  return read;
}

nlohmann::ordered_json DescriptionToJson(const TReplyDescription& d) {
  // Made an array explicitly, so that a description without jobs gives [] and not null. The
  // ordered type keeps the fields in the order of insertion.
  nlohmann::ordered_json windows = nlohmann::ordered_json::array();
  for (const TJobEntry& job : d.Jobs) {
    // No "reported" flag is written; ReadJob takes its absence as true, so each job written here
    // is read back as a job.
    nlohmann::ordered_json entry{{K::kWindow, job.Window}, {K::kCameraNaming, GbToUtf8(job.CameraNaming)}};
    if (job.CameraID) entry[K::kCameraID] = GbToUtf8(*job.CameraID);
    entry[K::kStatus] = job.Status;
    entry[K::kVideoState] = GbToUtf8(job.VideoState);
    windows.push_back(entry);
  }
  nlohmann::ordered_json json{{K::kStatusWord, d.StatusWord},
                              {K::kScreenCount, d.ScreenCount},
                              {K::kFullScreenNo, d.FullScreenNo},
                              {K::kWindows, windows},
                              {K::kCPUUtilization, GbToUtf8(d.CPUUtilization)},
                              {K::kMemUtilization, GbToUtf8(d.MemUtilization)},
                              {K::kTotalMem, GbToUtf8(d.TotalMem)}};
  // A body that is absent gets no key at all, since the reader would refuse a null as not being a
  // text.
  if (d.Body) json[K::kBody] = GbToUtf8(*d.Body);
  return json;
}
