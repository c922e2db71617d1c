# Writes the site's service worker: the list of every file it keeps with its
# SHA-256, which it checks each download against, and a version named by a
# hash of that list, so that each build of the page has a cache of its own.
#   cmake -DSITE=<site folder> -DTEMPLATE=<service-worker.js.in> -P site_worker.cmake
set(files index.html index.js index.wasm manifest.json icon-16.png icon-32.png icon.png icon-192.png icon-512.png
  icon-maskable-512.png)
set(digests "")
set(listed "")
foreach(file ${files})
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "the site has no ${file}")
  endif()
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  # The page itself is kept as the site's own address, which is what a
  # visit asks for.
  set(name ${file})
  if(file STREQUAL "index.html")
    set(name "./")
  endif()
  list(APPEND listed "[\"${name}\", \"${digest}\"]")
endforeach()
# The worker's own code counts too: a new worker with the same files is
# another version, so that its install never writes into (nor, failing,
# drops) the cache the pages run from.
file(SHA256 ${TEMPLATE} digest)
string(APPEND digests "service-worker.js ${digest}\n")
string(SHA256 ZARNO_SITE_HASH "${digests}")
string(SUBSTRING ${ZARNO_SITE_HASH} 0 16 ZARNO_SITE_HASH)
list(JOIN listed ", " ZARNO_SITE_FILES)
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
