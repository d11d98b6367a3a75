# The local cloud API server: cpp-httplib over OpenSSL, SQLite storage.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_executable(tarvo-server ${SERVER_SOURCES})
target_include_directories(tarvo-server PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tarvo-server PRIVATE tarvo_platform PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto
  SQLite::SQLite3 nlohmann_json::nlohmann_json Threads::Threads)
