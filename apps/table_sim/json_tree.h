// A parsed JSON document that keeps every number as the text it was written with, so a reader can
// turn it straight into a 32-bit float (std::from_chars) instead of going through a double. Keys
// keep their order; a duplicate key is a parse error. Parsing is nlohmann-json's, without
// exceptions; this owns only the resulting tree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace table_sim {

struct JsonMember;

struct JsonNode {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  // The string's value, or the number exactly as written ("-0", "1e-3", "0.1").
  std::string text;
  // A number written without fraction or exponent.
  bool integer = false;
  std::vector<JsonNode> items;
  std::vector<JsonMember> members;

  const char* KindName() const;
};

// One key of an object with its value.
struct JsonMember {
  std::string first;
  JsonNode second;
};

struct JsonParseResult {
  bool ok = false;
  JsonNode root;
  // When not ok: what went wrong and the byte offset where it was found.
  std::string error;
  std::size_t position = 0;
};

JsonParseResult ParseJson(std::string_view text);

}  // namespace table_sim
