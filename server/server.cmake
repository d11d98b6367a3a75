# The local cloud API server: an HTTPS front over OpenSSL; SQLite or PostgreSQL (libpq) storage,
# an in-memory or Redis (hiredis) rank index; a systemd service (libsystemd) when packaged.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
# Readiness and stopping told to systemd (Type=notify) through libsystemd's sd_notify.
pkg_check_modules(LIBSYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
list(FILTER SERVER_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(tarvo_server STATIC ${SERVER_SOURCES})
target_include_directories(tarvo_server PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tarvo_server PUBLIC tarvo_platform tarvo_cloudapi OpenSSL::SSL OpenSSL::Crypto
  SQLite::SQLite3 PkgConfig::LIBPQ PkgConfig::HIREDIS PkgConfig::LIBSYSTEMD nlohmann_json::nlohmann_json Threads::Threads)
add_executable(tarvo-server ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(tarvo-server PRIVATE tarvo_server)
# Every frame larger than a page probes its pages in order, so a stack run past its end meets the
# guard region below it instead of another thread's stack; and stack buffers carry a canary.
target_compile_options(tarvo_server PUBLIC -fstack-protector-strong -fstack-clash-protection)
target_compile_options(tarvo-server PRIVATE -fstack-protector-strong -fstack-clash-protection)
