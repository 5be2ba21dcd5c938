# Writes the site's service worker, SITE/sw.js, from TEMPLATE: the list of
# every file of the site and a version made from their contents, so that each
# build has a cache of its own (cmake -DSITE=... -DTEMPLATE=... -P).
file(GLOB names LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(digests "")
set(QV_FILES "'./'")
foreach(name ${names})
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND QV_FILES ",\n  '${name}'")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 16 QV_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
