# The database layer, on platform: the connection pool, the schema and its migrations, the history
# queries. It knows nothing of the shell; main joins the two. Its compiled-in migrations come from
# cmake/migrations.cmake.

file(GLOB TESSEL_DB_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
add_library(tessel_db STATIC ${TESSEL_DB_SOURCES})
add_library(tessel::db ALIAS tessel_db)
tessel_layer_include_root(tessel_db PUBLIC db "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(tessel_db
  PUBLIC tessel::common Threads::Threads
  PRIVATE tessel::platform SQLite::SQLite3)
