# Copies the shipped folders of a game directory (cmake -DFROM=... -DTO=... -P).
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
