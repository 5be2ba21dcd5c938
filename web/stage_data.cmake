# Copies the shipped folders of a game directory into the data of the page and
# its documents beside the page, and packs the data for the page
# (cmake -DFROM=... -DTO=... -DSITE=... -DPACK=... -P).
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO}/save)
file(GLOB entries LIST_DIRECTORIES true ${FROM}/*)
foreach(entry ${entries})
  get_filename_component(name ${entry} NAME)
  if(IS_DIRECTORY ${entry} AND NOT name STREQUAL "save")
    file(COPY ${entry} DESTINATION ${TO})
  endif()
endforeach()
# The game checks that it runs in its own folder by its program's name.
file(WRITE ${TO}/quorvel "Quorvel for the web\n")
# The documents the help screens name, for the page's links.
foreach(name README.TXT MANUAL.PDF BRINDLE.TXT QUORVEL.TXT SPRIG.TXT)
  if(EXISTS ${FROM}/${name})
    file(COPY ${FROM}/${name} DESTINATION ${SITE})
  endif()
endforeach()

# The page's data, one file (PACK): a line of its index, the files' names
# (from the game folder) and sizes as a JSON list, then their contents one
# after another in that order.  The page makes the game folder from it at once,
# without a file list in its script.
file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE ${TO} ${TO}/*)
list(SORT names)
set(index "")
set(parts ${PACK}.index)
foreach(name ${names})
  if(name MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "${name}: a name the page's index cannot hold")
  endif()
  file(SIZE ${TO}/${name} size)
  string(APPEND index ",\"${name}\",${size}")
  list(APPEND parts ${TO}/${name})
endforeach()
string(SUBSTRING "${index}" 1 -1 index)
file(WRITE ${PACK}.index "[${index}]\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${parts} OUTPUT_FILE ${PACK} RESULT_VARIABLE failed)
file(REMOVE ${PACK}.index)
if(failed)
  message(FATAL_ERROR "could not write ${PACK}")
endif()
