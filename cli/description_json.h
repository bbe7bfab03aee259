#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "cli/reply_description.h"

// A reply description read from JSON: an object, or an array of exactly one
// object as decode --json writes for one file. Texts are UTF-8 and become code
// page 936. Problem names the field that is wrong; it is empty on success.
struct TDescriptionRead {
  TReplyDescription Description;
  std::string Problem;
};

TDescriptionRead ReadDescriptionJson(const std::string& text);

// The description as JSON, its texts in UTF-8: what ReadDescriptionJson reads back.
nlohmann::ordered_json DescriptionToJson(const TReplyDescription& description);
