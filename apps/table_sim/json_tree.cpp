/*
 * Parses JSON text into a tree of nodes that keeps each number exactly as it was spelled. It works
 * in two passes: the parser's events build the tree with number nodes lacking text, then a scan of
 * the source collects the number tokens and a walk of the tree hands them out in document order.
 * Both passes must therefore meet the numbers in the same order, and a final count checks that
 * they agree. The scan relies on valid syntax, so it runs only after parsing has succeeded.
 */
#include "apps/table_sim/json_tree.h"

#include <nlohmann/json.hpp>

namespace table_sim {

const char* JsonNode::KindName() const {
  switch (kind) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "a boolean";
    case Kind::Number:
      return "a number";
    case Kind::String:
      return "a string";
    case Kind::Array:
      return "an array";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

namespace {

// Builds the tree from nlohmann's SAX events. Numbers get their text afterwards (see NumberTokens):
// nlohmann hands integers over as values only, which loses the sign of "-0".
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  JsonNode root;
  std::string error;
  std::size_t errorPosition = 0;

  bool null() override { return Put(JsonNode{}); }
  bool boolean(bool val) override {
    JsonNode n;
    n.kind = JsonNode::Kind::Bool;
    n.boolean = val;
    return Put(std::move(n));
  }
  // The value is dropped; only whether the number was written as an integer is kept, as 1 is and
  // 1.0 is not.
  bool number_integer(number_integer_t) override { return PutNumber(true); }
  bool number_unsigned(number_unsigned_t) override { return PutNumber(true); }
  bool number_float(number_float_t, const string_t&) override { return PutNumber(false); }
  bool string(string_t& val) override {
    JsonNode n;
    n.kind = JsonNode::Kind::String;
    n.text = val;
    return Put(std::move(n));
  }
  bool binary(binary_t&) override {
    error = "binary values are not JSON";
    return false;
  }
  bool start_object(std::size_t) override {
    JsonNode n;
    n.kind = JsonNode::Kind::Object;
    return Open(std::move(n));
  }
  bool key(string_t& val) override {
    // Keys arrive only inside an open object, so the top of the stack is that object. Returning
    // false stops the parse: {"a":1,"a":2} fails at the second "a". The scan over earlier members
    // makes large objects quadratic in their key count.
    JsonNode* obj = stack_.back();
    for (const auto& m : obj->members) {
      if (m.first == val) {
        error = "duplicate key \"" + val + "\"";
        return false;
      }
    }
    pendingKey_ = val;
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    JsonNode n;
    n.kind = JsonNode::Kind::Array;
    return Open(std::move(n));
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    error = ex.what();
    errorPosition = position;
    return false;
  }

 private:
  // Places a value where the parser is: the root, an array's next item or an object's member.
  JsonNode* Place(JsonNode&& n) {
    // An empty stack means the document's outermost value.
    if (stack_.empty()) {
      root = std::move(n);
      return &root;
    }
    JsonNode* parent = stack_.back();
    if (parent->kind == JsonNode::Kind::Array) {
      parent->items.push_back(std::move(n));
      return &parent->items.back();
    }
    parent->members.push_back(JsonMember{pendingKey_, std::move(n)});
    return &parent->members.back().second;
  }
  bool Put(JsonNode&& n) {
    Place(std::move(n));
    return true;
  }
  bool PutNumber(bool integer) {
    JsonNode n;
    n.kind = JsonNode::Kind::Number;
    n.integer = integer;
    Place(std::move(n));
    // Nodes move while their containers grow; their texts are filled in by a walk afterwards.
    return true;
  }
  bool Open(JsonNode&& n) {
    // Opened only after being placed, so the stack points at the node in its final container and
    // not at the moved-from argument.
    stack_.push_back(Place(std::move(n)));
    return true;
  }

  // The open containers, outermost first. The pointers stay valid because only the innermost one
  // grows: a container's siblings are added after it has been closed and popped. The first points
  // into root, so the builder must not be moved while parsing.
  std::vector<JsonNode*> stack_;
  std::string pendingKey_;
};

// The number tokens of a syntactically valid document, in document order.
std::vector<std::string_view> NumberTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    // Strings are skipped whole, so digits in keys and texts don't count. A backslash skips two
    // characters, which keeps an escaped quote from ending the string.
    if (c == '"') {
      ++i;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t start = i;
      // Taking any run of these characters is enough, since valid JSON separates numbers by other
      // characters: [-0,1.5e+3] gives "-0" and "1.5e+3".
      while (i < text.size()) {
        char d = text[i];
        if ((d >= '0' && d <= '9') || d == '-' || d == '+' || d == '.' || d == 'e' || d == 'E') {
          ++i;
        } else {
          break;
        }
      }
      tokens.push_back(text.substr(start, i - start));
    } else {
      ++i;
    }
  }
  return tokens;
}

// Visits children in stored order, which is document order. The recursion shares one counter,
// which advances even when the tokens have run out, so a shortage shows up in the caller's
// comparison.
void FillNumbers(JsonNode& node, const std::vector<std::string_view>& tokens, std::size_t& next) {
  switch (node.kind) {
    case JsonNode::Kind::Number:
      node.text = next < tokens.size() ? std::string(tokens[next]) : std::string();
      ++next;
      break;
    case JsonNode::Kind::Array:
      for (JsonNode& item : node.items) FillNumbers(item, tokens, next);
      break;
    case JsonNode::Kind::Object:
      for (auto& m : node.members) FillNumbers(m.second, tokens, next);
      break;
    default:
      break;
  }
}

}  // namespace

JsonParseResult ParseJson(std::string_view text) {
  JsonParseResult result;
  TreeBuilder builder;
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  if (!ok) {
    result.error = builder.error.empty() ? "malformed JSON" : builder.error;
    result.position = builder.errorPosition;
    return result;
  }
  // The tokens are views into the text; FillNumbers copies them, so the result doesn't depend on
  // the input staying alive.
  std::vector<std::string_view> tokens = NumberTokens(text);
  std::size_t next = 0;
  FillNumbers(builder.root, tokens, next);
  if (next != tokens.size()) {
    result.error = "internal error: number tokens do not match the parsed values";
    return result;
  }
  result.ok = true;
  result.root = std::move(builder.root);
  return result;
}

}  // namespace table_sim
