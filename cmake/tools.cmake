# Developer tools, as targets when the tools are installed:
#   format  rewrites every source file in the style of .clang-format
#   tidy    runs clang-tidy with .clang-tidy on every source file (needs a configured build)

file(GLOB tops RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/*")
set(vellicor_sources "")
foreach(top IN LISTS tops)
  if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${top}" AND NOT top MATCHES "^(build|out|\\.)")
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${top}/*.h"
         "${PROJECT_SOURCE_DIR}/${top}/*.cpp")
    list(APPEND vellicor_sources ${found})
  endif()
endforeach()

find_program(CLANG_FORMAT NAMES clang-format)
if(CLANG_FORMAT)
  add_custom_target(format
    COMMAND ${CLANG_FORMAT} -i --style=file ${vellicor_sources}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Formatting the sources with clang-format"
    VERBATIM)
endif()

find_program(CLANG_TIDY NAMES clang-tidy)
if(CLANG_TIDY)
  set(vellicor_units ${vellicor_sources})
  list(FILTER vellicor_units INCLUDE REGEX "\\.cpp$")
  add_custom_target(tidy
    COMMAND ${CLANG_TIDY} -p ${CMAKE_BINARY_DIR} --quiet ${vellicor_units}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Checking the sources with clang-tidy"
    VERBATIM)
endif()
