# Fails when a source under ROOT includes a path with "..": such an include walks out of the
# folder it names ("platform/../play/PlayScreens.h") and past the libraries' direction.
#   cmake -DROOT=<folder> -P NoParentIncludes.cmake
file(GLOB_RECURSE files ${ROOT}/*.h ${ROOT}/*.hpp ${ROOT}/*.cpp)
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.")
  foreach(l ${lines})
    string(APPEND bad "\n  ${f}: ${l}")
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "includes with \"..\" (name the header as folder/Header.h):${bad}")
endif()
