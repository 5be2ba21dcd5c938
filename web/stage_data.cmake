# Copies the shipped folders of a game directory into the data of the page and
# its documents beside the page (cmake -DFROM=... -DTO=... -DSITE=... -P).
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
