#include "main/command_args.h"
#include "main/commands/commands.h"
#include "main/json_value_description.h"

namespace tessel::app::commands {
namespace {

constexpr std::string_view kFilterKey = "filter";
constexpr std::string_view kFilterRecord = "struct ClipboardFilter";

// A member or element: a string, or null for nothing.
Result<std::optional<std::string>> read_field(const nlohmann::json& value) {
  if (value.is_null()) return std::optional<std::string>();
  auto text = read_string(value);
  if (!text) return fail(std::move(text.error()));
  return std::optional<std::string>(std::move(*text));
}

Result<db::ClipboardFilter> read_filter_value(const nlohmann::json& value) {
  db::ClipboardFilter filter;
  // The fields in their positional order.
  std::optional<std::string>* fields[] = {&filter.search_query, &filter.start_date, &filter.end_date,
                                          &filter.content_type};
  if (value.is_object()) {
    static constexpr std::string_view names[] = {"search_query", "start_date", "end_date", "content_type"};
    // Members in the object's own order; other names are ignored.
    for (const auto& [name, member] : value.items()) {
      for (std::size_t i = 0; i < 4; ++i) {
        if (name != names[i]) continue;
        auto field = read_field(member);
        if (!field) return fail(std::move(field.error()));
        *fields[i] = std::move(*field);
      }
    }
    return filter;
  }
  if (value.is_array()) {
    const std::size_t length = value.size();
    for (std::size_t i = 0; i < 4; ++i) {
      if (i == length) {
        return fail("invalid length " + std::to_string(length) + ", expected " + std::string(kFilterRecord) +
                    " with 4 elements");
      }
      auto field = read_field(value[i]);
      if (!field) return fail(std::move(field.error()));
      *fields[i] = std::move(*field);
    }
    if (length > 4) return fail("invalid length " + std::to_string(length) + ", expected fewer elements in array");
    return filter;
  }
  return fail(invalid_type(value, kFilterRecord));
}

}  // namespace

Result<std::optional<db::ClipboardFilter>> read_clipboard_filter(const shell::CommandCall& call) {
  return CommandArgs(call).optional<db::ClipboardFilter>(kFilterKey, read_filter_value);
}

nlohmann::ordered_json clipboard_items_json(std::vector<db::ClipboardItem> items) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  auto& out = array.get_ref<nlohmann::ordered_json::array_t&>();
  out.reserve(items.size());
  for (auto& item : items) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    auto& members = object.get_ref<nlohmann::ordered_json::object_t&>();
    members.reserve(5);
    members.emplace("id", item.id);
    members.emplace("content", std::move(item.content));
    members.emplace("content_type", std::move(item.content_type));
    members.emplace("created_at", std::move(item.created_at));
    members.emplace("updated_at", std::move(item.updated_at));
    out.push_back(std::move(object));
  }
  return array;
}

shell::CommandReply get_clipboard_history(const shell::CommandCall& call) {
  auto filter = read_clipboard_filter(call);
  if (!filter) return fail(std::move(filter.error()));
  auto items = db::get_clipboard_entries(*filter);
  if (!items) return fail(items.error().text());
  return clipboard_items_json(std::move(*items));
}

}  // namespace tessel::app::commands
