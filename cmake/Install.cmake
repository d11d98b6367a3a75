# What the Debian packages install (debian/, `cmake --install` into the package's root), and the
# files the build makes for them: the launcher's icons drawn by tarvo-icon, the manual pages
# printed by each program from its option table (--help-man), the packaged server's settings.
#
#   /usr/games/tarvo, /usr/share/games/tarvo (data/), the launcher entry, metainfo, icons, tarvo.6
#   /usr/bin/tarvo-server, tarvo-server.8 (debian/rules installs the settings made here as
#   /etc/tarvo-server/settings.json, outside the prefix)
#   /usr/bin/hrd, /usr/bin/tarvo-sheet, hrd.1, tarvo-sheet.1
# The sanitizer and fuzz builds make none of it (their programs are not what gets installed).
if(TARVO_SANITIZE OR TARVO_FUZZ)
  return()
endif()

set(TARVO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(generated)
foreach(size ${TARVO_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/tarvo.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
    COMMAND tarvo-icon --size ${size} ${icon}
    DEPENDS tarvo-icon VERBATIM)
  list(APPEND generated ${icon})
endforeach()

# Each page is what the program prints for --help-man, so it says what the program reads.
function(tarvo_man_page target page)
  set(out ${CMAKE_BINARY_DIR}/man/${page})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "\"$1\" --help-man > \"$2\"" sh $<TARGET_FILE:${target}> ${out}
    DEPENDS ${target} VERBATIM)
  set(generated ${generated} ${out} PARENT_SCOPE)
endfunction()
tarvo_man_page(tarvo tarvo.6)
tarvo_man_page(tarvo-server tarvo-server.8)
tarvo_man_page(hrd hrd.1)
tarvo_man_page(tarvo-sheet tarvo-sheet.1)

# The service's settings: the game's cloud section (its domain and endpoints, so the two never
# differ) without what only a client uses, the key left to its own file (a credential of the
# unit), the port the nginx site forwards to.
file(READ ${TARVO_DATA_DIR}/settings.json game_settings)
string(JSON cloud GET ${game_settings} cloud)
foreach(member apiKey caFile getTimeoutSeconds postTimeoutSeconds)
  string(JSON cloud REMOVE ${cloud} ${member})
endforeach()
string(JSON cloud SET ${cloud} port 9443)
set(server_settings ${CMAKE_BINARY_DIR}/dist/tarvo-server-settings.json)
string(JSON service SET "{}" cloud ${cloud})
# A public service limits what one client can cost; behind the nginx site every request comes
# from loopback, which is the front whose X-Forwarded-For is believed.
string(JSON service SET ${service} server [=[{"rateLimits": {"enabled": true, "trustedFront": "127.0.0.1"}}]=])
file(CONFIGURE OUTPUT ${server_settings} CONTENT "${service}\n")
# The key the game's copies sign with (it names the game, it is no secret): the installed key
# unless the operator serves games that carry another (debian/tarvo-server.postinst).
string(JSON game_key GET ${game_settings} cloud apiKey)
set(game_key_file ${CMAKE_BINARY_DIR}/dist/game-api-key)
file(CONFIGURE OUTPUT ${game_key_file} CONTENT "${game_key}\n")

add_custom_target(tarvo_package_files ALL DEPENDS ${generated})

install(TARGETS tarvo RUNTIME DESTINATION games)
install(DIRECTORY ${TARVO_DATA_DIR}/ DESTINATION share/games/tarvo)
install(FILES ${CMAKE_SOURCE_DIR}/dist/org.tarvo.Tarvo.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/org.tarvo.Tarvo.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION share/icons)
install(FILES ${CMAKE_BINARY_DIR}/man/tarvo.6 DESTINATION share/man/man6)

install(TARGETS tarvo-server RUNTIME DESTINATION bin)
install(FILES ${game_key_file} DESTINATION share/tarvo-server)
install(FILES ${CMAKE_BINARY_DIR}/man/tarvo-server.8 DESTINATION share/man/man8)

install(TARGETS hrd tarvo-sheet RUNTIME DESTINATION bin)
install(FILES ${CMAKE_BINARY_DIR}/man/hrd.1 ${CMAKE_BINARY_DIR}/man/tarvo-sheet.1 DESTINATION share/man/man1)
