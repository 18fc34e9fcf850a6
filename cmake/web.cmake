# Compiling for the browser with Emscripten (emcmake cmake ...).
#
# The program ends through an exception that unwinds to the run time, so
# exception catching stays on. Programs run at build or test time run under
# node with the real file system (the font converters read Debian's fonts,
# the tests write their pictures). Node 20's own fetch trips this
# Emscripten's loader; node runs without it.
set(TESTPAT_WEB ON)
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

find_program(TESTPAT_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TESTPAT_NODE} --no-experimental-fetch)

# For a program run under node rather than in a page.
function(testpat_runs_under_node target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
endfunction()
