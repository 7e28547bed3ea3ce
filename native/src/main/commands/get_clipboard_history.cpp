#include "main/command_args.h"
#include "main/commands/clipboard_entries_json.h"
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

shell::CommandReply get_clipboard_history(const shell::CommandCall& call) {
  auto filter = read_clipboard_filter(call);
  if (!filter) return fail(std::move(filter.error()));
  shell::JsonText reply;
  if (auto written = write_clipboard_entries_json(*filter, reply.out()); !written) {
    return fail(written.error().text());
  }
  return reply;
}

}  // namespace tessel::app::commands
