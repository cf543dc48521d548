# Fails when a folder of the project includes a header of a folder above it.
#
#   cmake -DSOURCE_DIR=<repository> -P check_layering.cmake
#
# The folders from the bottom up; a folder may include its own headers and those of the
# folders below it. Folders on one line stand side by side and include none of each other.
set(layers
  "engine"            # table files, lookups, dice, the random source, number texts
  "tableset document" # the table set; the output document and its sinks
  "record"            # the character as data, and its JSON and Markdown
  "rules"             # races and classes, abilities, levels, hit points, saves, turning
  "spells swords"     # spell lists and psionics; intelligent swords
  "items"             # magic items (spell scrolls pick spells)
  "sheet"             # the generation driver, equipment, appearance, loading a whole set
  "choices"           # what the fronts offer to choose from
  "check"             # the checker of the table files
  "front"             # what both fronts share: the document session
  "cli app"           # the two fronts
  "tests"             # the tests and their shared helpers
  "bench fuzz"        # benchmarks and fuzz targets (they may use the tests' helpers)
)

set(rank 0)
foreach(layer IN LISTS layers)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${rank})
    list(APPEND known ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# The sources below the top folders, leaving out build folders inside the repository.
file(GLOB tops RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(sources "")
foreach(top IN LISTS tops)
  if(IS_DIRECTORY "${SOURCE_DIR}/${top}" AND NOT top MATCHES "^(build|out|\\.)")
    file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${top}/*.h"
         "${SOURCE_DIR}/${top}/*.cpp")
    list(APPEND sources ${found})
  endif()
endforeach()

set(faults "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT DEFINED rank_${folder})
    string(APPEND faults "\n  ${source}: the folder ${folder}/ has no place in the layering (tests/layering/check_layering.cmake)")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" target "${line}")
    if(target STREQUAL folder)
      continue()
    endif()
    if(NOT DEFINED rank_${target})
      string(APPEND faults "\n  ${source}: includes ${target}/, which has no place in the layering")
    elseif(NOT rank_${target} LESS rank_${folder})
      string(STRIP "${line}" line)
      string(APPEND faults "\n  ${source}: ${line} (${target}/ is not below ${folder}/)")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Folders that include a folder above them or beside them:${faults}")
endif()
message(STATUS "Layering: no folder includes a folder above it")
