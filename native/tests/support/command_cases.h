// Calls of the page's commands whose replies hold whatever the history holds, with the exact
// reply as the command suites read it (the value's JSON, or "error: " and the error's text).
// Shared by the in-process command suites and the Windows program's run through its bridge.
#pragma once

#include <span>

namespace tessel::test {

struct CommandCase {
  const char* command;
  const char* args;   // JSON text
  const char* reply;
};

#define TESSEL_INVALID_ARGS(key, command) "error: invalid args `" key "` for command `" command "`: "

// delete_clipboard_item reads an i64 "id"; no row has the ids that are read.
inline constexpr CommandCase kDeleteItemCases[] = {
    {"delete_clipboard_item", "{}",
     TESSEL_INVALID_ARGS("id", "delete_clipboard_item") "command delete_clipboard_item missing required key id"},
    {"delete_clipboard_item", R"({"id":1.0})",
     TESSEL_INVALID_ARGS("id", "delete_clipboard_item") "invalid type: floating point `1.0`, expected i64"},
    {"delete_clipboard_item", R"({"id":2.5})",
     TESSEL_INVALID_ARGS("id", "delete_clipboard_item") "invalid type: floating point `2.5`, expected i64"},
    {"delete_clipboard_item", R"({"id":9223372036854775808})",
     TESSEL_INVALID_ARGS("id", "delete_clipboard_item") "invalid value: integer `9223372036854775808`, expected i64"},
    {"delete_clipboard_item", R"({"id":18446744073709551616})",
     TESSEL_INVALID_ARGS("id", "delete_clipboard_item") "invalid type: floating point `1.8446744073709552e19`, expected i64"},
    {"delete_clipboard_item", R"({"id":"1"})",
     TESSEL_INVALID_ARGS("id", "delete_clipboard_item") "invalid type: string \"1\", expected i64"},
    {"delete_clipboard_item", R"({"id":null})",
     TESSEL_INVALID_ARGS("id", "delete_clipboard_item") "invalid type: null, expected i64"},
    {"delete_clipboard_item", R"({"id":true})",
     TESSEL_INVALID_ARGS("id", "delete_clipboard_item") "invalid type: boolean `true`, expected i64"},
    {"delete_clipboard_item", R"({"id":[1]})",
     TESSEL_INVALID_ARGS("id", "delete_clipboard_item") "invalid type: sequence, expected i64"},
    {"delete_clipboard_item", R"({"id":9223372036854775807})", "0"},
    {"delete_clipboard_item", R"({"id":-9223372036854775808})", "0"},
    {"delete_clipboard_item", R"({"id":0})", "0"},
};

#define TESSEL_LIMIT_RANGE "error: error with configuration: Trigger limit must be between 1 and 1000"

// update_trigger_limit reads an i32 "newLimit", then checks the range; each of these changes nothing.
inline constexpr CommandCase kRefusedLimitCases[] = {
    {"update_trigger_limit", "{}",
     TESSEL_INVALID_ARGS("newLimit", "update_trigger_limit") "command update_trigger_limit missing required key newLimit"},
    {"update_trigger_limit", R"({"newLimit":2147483648})",
     TESSEL_INVALID_ARGS("newLimit", "update_trigger_limit") "invalid value: integer `2147483648`, expected i32"},
    {"update_trigger_limit", R"({"newLimit":-2147483649})",
     TESSEL_INVALID_ARGS("newLimit", "update_trigger_limit") "invalid value: integer `-2147483649`, expected i32"},
    {"update_trigger_limit", R"({"newLimit":50.0})",
     TESSEL_INVALID_ARGS("newLimit", "update_trigger_limit") "invalid type: floating point `50.0`, expected i32"},
    {"update_trigger_limit", R"({"newLimit":"50"})",
     TESSEL_INVALID_ARGS("newLimit", "update_trigger_limit") "invalid type: string \"50\", expected i32"},
    {"update_trigger_limit", R"({"limit":50})",
     TESSEL_INVALID_ARGS("newLimit", "update_trigger_limit") "command update_trigger_limit missing required key newLimit"},
    {"update_trigger_limit", R"({"newLimit":5000})", TESSEL_LIMIT_RANGE},
    {"update_trigger_limit", R"({"newLimit":0})", TESSEL_LIMIT_RANGE},
    {"update_trigger_limit", R"({"newLimit":1001})", TESSEL_LIMIT_RANGE},
    {"update_trigger_limit", R"({"newLimit":-1})", TESSEL_LIMIT_RANGE},
    {"update_trigger_limit", R"({"newLimit":2147483647})", TESSEL_LIMIT_RANGE},
};

#undef TESSEL_LIMIT_RANGE
#undef TESSEL_INVALID_ARGS

}  // namespace tessel::test
