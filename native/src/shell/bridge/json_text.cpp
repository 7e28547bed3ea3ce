#include "shell/bridge/json_text.h"

#include <string>
#include <utility>
#include <vector>

namespace tessel::shell {
namespace {

// Builds the value as the parser reads it, moving each string out of the parser's buffer
// rather than copying it (the default builder copies), and refusing arrays and objects nested
// too deep before anything of them is built. A large text thus costs the input and one copy.
template <class Json>
class ValueBuilder {
 public:
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;

  bool null() { return put(nullptr); }
  bool boolean(bool value) { return put(value); }
  bool number_integer(number_integer_t value) { return put(value); }
  bool number_unsigned(number_unsigned_t value) { return put(value); }
  bool number_float(number_float_t value, const string_t&) { return put(value); }
  bool string(string_t& value) { return put(std::move(value)); }
  bool binary(binary_t& value) { return put(Json::binary(std::move(value))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_array() { return close(); }
  bool key(string_t& name) {
    key_ = std::move(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  bool too_deep() const { return too_deep_; }
  Json take() && { return std::move(root_); }

 private:
  // Places the value in the innermost open array or object (a repeated key: the last one wins).
  Json* place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    Json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }
  bool put(Json value) {
    place(std::move(value));
    return true;
  }
  bool open(Json empty) {
    if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      too_deep_ = true;
      return false;
    }
    open_.push_back(place(std::move(empty)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Json*> open_;  // stays valid: only the innermost one gains members
  string_t key_;
  bool too_deep_ = false;
};

template <class Json, class Input>
Result<Json> read_value(Input&& text) {
  ValueBuilder<Json> builder;
  const bool read =
      Json::sax_parse(std::forward<Input>(text), &builder, nlohmann::json::input_format_t::json, /*strict=*/true);
  if (builder.too_deep()) return fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  if (!read) return fail("not JSON");
  return std::move(builder).take();
}

}  // namespace

template <class Json>
Result<Json> read_json_text(std::string_view text) {
  return read_value<Json>(text);
}

template <class Json>
Result<Json> read_json_text(std::istream& text) {
  return read_value<Json>(text);
}

template Result<nlohmann::json> read_json_text(std::string_view);
template Result<nlohmann::ordered_json> read_json_text(std::string_view);
template Result<nlohmann::ordered_json> read_json_text(std::istream&);

}  // namespace tessel::shell
