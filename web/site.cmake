# The page's own files beside the program: its icons (drawn by the native
# build's make_icon from the game's art), the web app manifest, and the
# service worker that keeps the whole site for playing offline.  Made after
# the program on every build, so the worker always lists the files as built.
set(QUORVEL_ICON_DIR "${QUORVEL_GAME_DATA}/../tools/install/icons" CACHE PATH
    "The native build's drawn icons (build/tools/install/icons)")
foreach(size 32 192 512)
  set(icon ${QUORVEL_ICON_DIR}/${size}x${size}/apps/quorvel.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "${icon} is missing: build the native build's desktop_icon target first")
  endif()
  list(APPEND SITE_ICON_COPIES COMMAND ${CMAKE_COMMAND} -E copy_if_different ${icon} ${SITE_DIR}/icon-${size}.png)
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
