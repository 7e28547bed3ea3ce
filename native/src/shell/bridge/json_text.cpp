#include "shell/bridge/json_text.h"

#include <string>

namespace tessel::shell {

template <class Json>
Result<Json> read_json_text(std::string_view text) {
  // The parser keeps its own stack; the callback sees each array and object open at its depth and
  // drops one too deep before anything of it is built.
  using Event = typename Json::parse_event_t;
  bool too_deep = false;
  const typename Json::parser_callback_t bound = [&too_deep](int depth, Event event, Json&) {
    if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxJsonDepth) {
      too_deep = true;
      return false;
    }
    return true;
  };
  Json parsed = Json::parse(text, bound, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return fail("not JSON");
  if (too_deep) return fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  return parsed;
}

template Result<nlohmann::json> read_json_text(std::string_view);
template Result<nlohmann::ordered_json> read_json_text(std::string_view);

}  // namespace tessel::shell
