# The browser build's targets: the page's program (bombard.js, .wasm, .worker.js, .data), the
# scenario runner under node, and their tests.
set(BOMBARD_WEB_FILES ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/web/page)
# The fonts the page loads: a folder with NanumGothic.ttf and NanumGothicBold.ttf (./dev web makes
# subsets of the system's fonts there).
set(BOMBARD_WEB_FONTS "" CACHE PATH "folder of the page's fonts")
if(NOT BOMBARD_WEB_FONTS)
  set(BOMBARD_WEB_FONTS /usr/share/fonts/truetype/nanum)
endif()

set(BOMBARD_WEB_COMMON_LINK
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=1GB -sTOTAL_STACK=1MB
  -sDEFAULT_PTHREAD_STACK_SIZE=512KB)
# Every thread the game starts finds a worker ready: a worker made on demand would start only
# after the main thread gives way, and the game waits for some of its threads at start. The page
# has the art painters (one per core but one) besides the storage, ad, sound and scene threads.
set(BOMBARD_WEB_PAGE_POOL "-sPTHREAD_POOL_SIZE=Math.min(12,(navigator.hardwareConcurrency||2)+4)")
set(BOMBARD_WEB_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sPROXY_TO_PTHREAD=1 -sEXIT_RUNTIME=1
  -sPTHREAD_POOL_SIZE=4 --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/web/node-environment.js)

target_link_options(bombard PRIVATE ${BOMBARD_WEB_COMMON_LINK} ${BOMBARD_WEB_PAGE_POOL}
  -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ccall,UTF8ToString
  -sEXPORTED_FUNCTIONS=_main,_bombard_set_hidden,_bombard_flush,_bombard_close
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${BOMBARD_WEB_FONTS}/NanumGothic.ttf@/fonts/NanumGothic.ttf"
  "SHELL:--preload-file ${BOMBARD_WEB_FONTS}/NanumGothicBold.ttf@/fonts/NanumGothicBold.ttf")
set_target_properties(bombard PROPERTIES SUFFIX .js)
set_property(TARGET bombard APPEND PROPERTY LINK_DEPENDS
  ${BOMBARD_WEB_FONTS}/NanumGothic.ttf ${BOMBARD_WEB_FONTS}/NanumGothicBold.ttf)

# The page's folder, ready to serve: the page's own files and the program's.
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BOMBARD_WEB_FILES} ${CMAKE_CURRENT_BINARY_DIR}/page
  COMMAND ${CMAKE_COMMAND} -E copy bombard.js bombard.wasm bombard.worker.js bombard.data
    ${CMAKE_CURRENT_BINARY_DIR}/page/
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  COMMENT "The page in ${CMAKE_CURRENT_BINARY_DIR}/page")
add_dependencies(web_page bombard)

# The runner under node reads and writes the machine's own files (the scenario files, a temporary
# store); main runs on a worker so that node's main thread serves the files and starts threads.
target_link_options(bombard_headless PRIVATE ${BOMBARD_WEB_COMMON_LINK} ${BOMBARD_WEB_NODE_LINK})
set_target_properties(bombard_headless PROPERTIES SUFFIX .js
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/web/node-environment.js)

# The number texts of the desktop and of the web, compared byte for byte by the tests.
add_executable(number_texts tests/web/NumberTexts.cpp)
target_link_libraries(number_texts PRIVATE bombard_core)
target_link_options(number_texts PRIVATE ${BOMBARD_WEB_COMMON_LINK} ${BOMBARD_WEB_NODE_LINK})
set_target_properties(number_texts PROPERTIES SUFFIX .js)

if(BOMBARD_TESTS)
  enable_testing()
  # node 20 would fetch the .wasm file by URL; the runtime reads it from disk without fetch.
  find_program(BOMBARD_NODE node REQUIRED)
  # One test per folder of scenario files: starting the runner under node costs more than most
  # files take, and the runner still gives every file a fresh store and names each one it fails.
  file(GLOB BOMBARD_SCENARIO_FOLDERS LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/scenarios/*)
  foreach(folder IN LISTS BOMBARD_SCENARIO_FOLDERS)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
      continue()
    endif()
    string(REGEX REPLACE "^tests/scenarios/" "web-scenarios/" test_name "${folder}")
    add_test(NAME ${test_name}
      COMMAND ${BOMBARD_NODE} --no-experimental-fetch $<TARGET_FILE:bombard_headless> scenario ${folder}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    if(folder STREQUAL "tests/scenarios/runner")
      set_tests_properties(${test_name} PROPERTIES ENVIRONMENT "BOMBARD_TEST_SCENES=1")
    endif()
  endforeach()
  # Every number text the same to the byte as the desktop's (its build folder's number_texts).
  set(BOMBARD_NATIVE_BUILD ${CMAKE_CURRENT_SOURCE_DIR}/build CACHE PATH "the desktop build folder, for comparisons")
  add_test(NAME web/number-texts-as-desktop
    COMMAND ${CMAKE_COMMAND} "-DFIRST=${BOMBARD_NATIVE_BUILD}/number_texts"
      "-DSECOND=${BOMBARD_NODE};--no-experimental-fetch;$<TARGET_FILE:number_texts>"
      -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/SameOutput.cmake)
  add_custom_target(test_programs)
  add_dependencies(test_programs web_page bombard_headless number_texts)
endif()
