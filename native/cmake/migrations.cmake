# Compiles the schema migrations under native/migrations into the program as byte arrays,
# so the program never reads them at run time and their checksums cover exactly these bytes.
# A file is named VERSION_DESCRIPTION.sql ("0001_initialize_clipboard_table.sql": version 1,
# "initialize clipboard table"); the name is read here, so the program parses none.

file(GLOB TESSEL_MIGRATION_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../migrations/*.sql)
list(SORT TESSEL_MIGRATION_FILES)

set(TESSEL_MIGRATIONS_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/db/migration_files.cpp)
set(arrays "")
set(entries "")
set(index 0)
foreach(file ${TESSEL_MIGRATION_FILES})
  # Rebuild the table when a migration's bytes change.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  get_filename_component(name ${file} NAME)
  if(NOT name MATCHES "^0*([0-9]+)_(.+)\\.sql$")
    message(FATAL_ERROR "${file}: a migration is named VERSION_DESCRIPTION.sql")
  endif()
  set(version ${CMAKE_MATCH_1})
  string(REPLACE "_" " " description "${CMAKE_MATCH_2}")
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char migration_${index}[] = {${bytes}0x00};\n")
  string(APPEND entries "    {\"${name}\", ${version}, \"${description}\", std::string_view(reinterpret_cast<const char*>(migration_${index}), ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated from native/migrations by native/cmake/migrations.cmake; do not edit.
#include \"db/migration_files.h\"

namespace tessel::db {
namespace {
${arrays}
const MigrationFile files[] = {
${entries}};
}  // namespace

std::span<const MigrationFile> migration_files() { return files; }

}  // namespace tessel::db
")
file(CONFIGURE OUTPUT ${TESSEL_MIGRATIONS_CPP} CONTENT "${content}" @ONLY)
target_sources(tessel_db PRIVATE ${TESSEL_MIGRATIONS_CPP})
