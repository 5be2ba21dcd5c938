# The rooms: one folder and one library each, listed bottom up with every
# room each one uses (the architecture table of docs/HACKING.md lists the
# same, and a test holds the two to each other).  A new room is one line here
# and its row in the table.
set(QUORVEL_ROOMS
  "machine:"
  "picture: machine"
  "state: machine"
  "render: machine picture state"
  "library: machine picture state render"
  "screens: machine picture state render"
  "play: machine picture state render library screens"
  "shell: machine picture state render library screens play"
  "converter: machine picture")

# Each room sees the tree through an include root of its own under
# <build>/rooms/<room>, which holds <room>/ with a link to each of the room's
# files and nothing else; the room's library exports that root, so a room
# finds its own headers and those of the rooms it links to, and no other
# spelling ("play/board.h", <play/board.h>, "render/../play/board.h") finds a
# room above.  The room's sources compile through the same links, so an
# include relative to the source ("../play/board.h") finds nothing either.
#
# QUORVEL_ROOM_SRC_<room> names a room's sources (as "room/file.cpp") where it
# chooses them by host; other rooms build every .cpp of their folder but
# main.cpp, the entry of its program (quorvel_room_program).
function(quorvel_room name)
  set(root ${CMAKE_BINARY_DIR}/rooms/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${name})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.h ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  foreach(file ${files})
    get_filename_component(leaf ${file} NAME)
    file(CREATE_LINK ${file} ${root}/${name}/${leaf} SYMBOLIC)
  endforeach()
  if(DEFINED QUORVEL_ROOM_SRC_${name})
    list(TRANSFORM QUORVEL_ROOM_SRC_${name} PREPEND ${root}/ OUTPUT_VARIABLE src)
  else()
    file(GLOB src ${root}/${name}/*.cpp)
    list(REMOVE_ITEM src ${root}/${name}/main.cpp)
  endif()
  if(QUORVEL_ROOMS_ON_DEMAND)
    set(on_demand EXCLUDE_FROM_ALL)   # built only for a program that links it
  endif()
  add_library(${name} STATIC ${on_demand} ${src})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# Every room of QUORVEL_ROOMS as its library.
function(quorvel_rooms)
  foreach(entry ${QUORVEL_ROOMS})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 name)
    list(LENGTH parts count)
    set(uses "")
    if(count GREATER 1)
      list(GET parts 1 uses)
      separate_arguments(uses)
    endif()
    quorvel_room(${name} ${uses})
  endforeach()
endfunction()

# A room's program: its main.cpp, compiled as one of the room's sources.
function(quorvel_room_program program room)
  add_executable(${program} ${CMAKE_BINARY_DIR}/rooms/${room}/${room}/main.cpp)
  target_link_libraries(${program} PRIVATE ${room})
endfunction()
