# The page's own files beside the program: its icons (drawn by the native
# build's make_icon from the game's art, a maskable one among them), the web
# app manifest with its screenshots (the native build's manualshots shoots
# them, pixels doubled), and the service worker that keeps the whole site for
# playing offline.  Made after the program on every build, so the worker
# always lists the files as built.
set(QUORVEL_ICON_DIR "${QUORVEL_GAME_DATA}/../tools/install/icons" CACHE PATH
    "The native build's drawn icons (build/tools/install/icons)")
foreach(size 32 192 512)
  set(icon ${QUORVEL_ICON_DIR}/${size}x${size}/apps/quorvel.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "${icon} is missing: build the native build's desktop_icon target first")
  endif()
  list(APPEND SITE_ICON_COPIES COMMAND ${CMAKE_COMMAND} -E copy_if_different ${icon} ${SITE_DIR}/icon-${size}.png)
endforeach()
set(QUORVEL_SHOTS_DIR "${QUORVEL_GAME_DATA}/../manual_shots" CACHE PATH
    "The native build's screens shot headless (build/manual_shots)")
foreach(pair "${QUORVEL_ICON_DIR}/../icon-maskable.png|icon-maskable.png"
             "${QUORVEL_SHOTS_DIR}/play_2x.png|shot-play.png" "${QUORVEL_SHOTS_DIR}/menu_2x.png|shot-menu.png")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "${from} is missing: build the native build's desktop_icon and gamedir targets first")
  endif()
  list(APPEND SITE_ICON_COPIES COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${SITE_DIR}/${to})
endforeach()

add_custom_target(site ALL
  ${SITE_ICON_COPIES}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
          ${SITE_DIR}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -DSITE=${SITE_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js
          -P ${CMAKE_SOURCE_DIR}/web/make_worker.cmake
  COMMENT "Laying out the page's icons, manifest and offline worker")
add_dependencies(site quorvel)
