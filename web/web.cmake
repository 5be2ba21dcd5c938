# The web build (configured with emcmake): the game only, as a page with its
# program and its data.  The data comes from a native build's game directory
# (QUORVEL_GAME_DATA), where the art has been compiled and the puzzles laid out.
set(QUORVEL_GAME_DATA "" CACHE PATH "A native build's game directory (build/game)")
if(NOT EXISTS "${QUORVEL_GAME_DATA}/PUZZLES")
  message(FATAL_ERROR "QUORVEL_GAME_DATA must name a native build's game directory (build/game)")
endif()

set(SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${SITE_DIR})

# The rooms of the native build (cmake/rooms.cmake), with the page's machine
# layer (the lists are in the top CMakeLists.txt); each is built when the game
# links it, so the converter's room is not.
add_compile_options(-fexceptions)
set(QUORVEL_ROOM_SRC_machine ${MACHINE_SRC} ${MACHINE_WEB_SRC})
set(QUORVEL_ROOMS_ON_DEMAND ON)
quorvel_rooms()

# The shipped data only: the game directory's folders, with an empty save
# folder (never the programs or a player's own files).
set(WEB_DATA ${CMAKE_BINARY_DIR}/data)
set(WEB_DATA_STAMP ${CMAKE_BINARY_DIR}/data.stamp)
file(GLOB_RECURSE GAME_DATA_FILES CONFIGURE_DEPENDS ${QUORVEL_GAME_DATA}/*)
add_custom_command(OUTPUT ${WEB_DATA_STAMP}
  COMMAND ${CMAKE_COMMAND} -DFROM=${QUORVEL_GAME_DATA} -DTO=${WEB_DATA} -DSITE=${SITE_DIR}
          -DPACK=${SITE_DIR}/quorvel.data -P ${CMAKE_SOURCE_DIR}/web/stage_data.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_DATA_STAMP}
  DEPENDS ${GAME_DATA_FILES} ${CMAKE_SOURCE_DIR}/web/stage_data.cmake
  COMMENT "Staging the game's data for the page")
add_custom_target(webdata DEPENDS ${WEB_DATA_STAMP})

quorvel_room_program(quorvel shell)
add_dependencies(quorvel webdata)
set_target_properties(quorvel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SITE_DIR} SUFFIX ".js")
target_link_options(quorvel PRIVATE
  -fexceptions
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  # the file system calls, which wait for the page's data (web/host.js)
  "-sASYNCIFY_IMPORTS=['__syscall_*']"
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  --pre-js ${CMAKE_SOURCE_DIR}/web/host.js
  # the script's first line: a browser that knows the hint compiles the
  # whole script while it streams in, off the page's thread, in place of
  # each function at its first call on the way to the first frame (to any
  # other browser it is a comment)
  --extern-pre-js ${CMAKE_SOURCE_DIR}/web/compile_hints.js)
set_property(TARGET quorvel APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/host.js ${CMAKE_SOURCE_DIR}/web/compile_hints.js)

add_custom_command(TARGET quorvel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${SITE_DIR}/index.html)
include(web/site.cmake)   # icons, manifest and offline worker
