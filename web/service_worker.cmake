# Writes the page's service worker (cmake -P): the template SW_TEMPLATE with
# the files FILES (a ;-list of names in the folder SITE) and a version made
# from their contents, into OUTPUT. A new build of any file is a new cache.
set(hashes "")
set(names "")
foreach(name IN LISTS FILES)
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND hashes "${name}:${hash};")
  if(names)
    string(APPEND names ", ")
  endif()
  string(APPEND names "'${name}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 TESTPAT_SITE_VERSION)
set(TESTPAT_SITE_FILES "${names}")
configure_file("${SW_TEMPLATE}" "${OUTPUT}" @ONLY)
