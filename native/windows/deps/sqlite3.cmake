# SQLite for Windows: the amalgamation made from Debian's source of the Linux lane's version
# (native/windows/deps/fetch; Debian's patches applied), built with the options of Debian's own build (its debian/rules), so
# both lanes run the same SQLite. Named SQLite::SQLite3 as CMake's FindSQLite3 names Debian's, so
# the layers link the same name on both lanes.

add_library(tessel_sqlite3 STATIC "${TESSEL_SQLITE_DIR}/sqlite3.c")
target_include_directories(tessel_sqlite3 SYSTEM PUBLIC "${TESSEL_SQLITE_DIR}")
target_compile_definitions(tessel_sqlite3 PRIVATE
  SQLITE_SECURE_DELETE SQLITE_ENABLE_COLUMN_METADATA SQLITE_ENABLE_FTS3 SQLITE_ENABLE_FTS3_PARENTHESIS
  SQLITE_ENABLE_RTREE=1 SQLITE_SOUNDEX=1 SQLITE_ENABLE_UNLOCK_NOTIFY SQLITE_OMIT_LOOKASIDE=1
  SQLITE_ENABLE_DBSTAT_VTAB SQLITE_ALLOW_ROWID_IN_VIEW SQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
  SQLITE_ENABLE_LOAD_EXTENSION SQLITE_ENABLE_JSON1 SQLITE_LIKE_DOESNT_MATCH_BLOBS SQLITE_THREADSAFE=1
  SQLITE_ENABLE_FTS3_TOKENIZER=1 SQLITE_USE_URI=1 SQLITE_MAX_SCHEMA_RETRY=25 SQLITE_ENABLE_PREUPDATE_HOOK
  SQLITE_ENABLE_SESSION SQLITE_ENABLE_STMTVTAB SQLITE_MAX_VARIABLE_NUMBER=250000)
target_compile_options(tessel_sqlite3 PRIVATE -O2 -fno-strict-aliasing -w)
add_library(SQLite::SQLite3 ALIAS tessel_sqlite3)
