# The browser build's targets: the page's program (bombard.js, .wasm, .worker.js, .data), the
# scenario runner under node, and their tests.
set(BOMBARD_WEB_FILES ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/web/page)
# The page's fonts: subsets of the system's Nanum fonts. The ones loaded with the game hold the
# characters of the game's data and source, ASCII and the Hangul letters; the whole ones add every
# Hangul syllable (what a player may type) and are fetched by the page when a text first needs
# them (tools/web/font_chars.py). Hinting is dropped: the game draws with light hinting, which
# FreeType works out itself.
find_program(BOMBARD_PYFTSUBSET pyftsubset REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(BOMBARD_SYSTEM_FONTS /usr/share/fonts/truetype/nanum)
set(BOMBARD_WEB_FONTS ${CMAKE_CURRENT_BINARY_DIR}/fonts)
file(GLOB_RECURSE BOMBARD_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.json
  ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h)
set(BOMBARD_FONT_FILES)
set(BOMBARD_WHOLE_FONT_FILES)
foreach(set_name first whole)
  if(set_name STREQUAL "whole")
    set(folder ${BOMBARD_WEB_FONTS}/whole)
    set(flag --whole)
  else()
    set(folder ${BOMBARD_WEB_FONTS})
    set(flag)
  endif()
  foreach(face NanumGothic NanumGothicBold)
    add_custom_command(OUTPUT ${folder}/${face}.ttf
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web/font_chars.py ${flag} ${CMAKE_CURRENT_SOURCE_DIR}
        > ${folder}/${face}.chars
      COMMAND ${BOMBARD_PYFTSUBSET} ${BOMBARD_SYSTEM_FONTS}/${face}.ttf --text-file=${folder}/${face}.chars
        --no-hinting --output-file=${folder}/${face}.ttf
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/web/font_chars.py ${BOMBARD_TEXT_SOURCES}
      COMMENT "The page's font ${face} (${set_name})" VERBATIM)
    if(set_name STREQUAL "whole")
      list(APPEND BOMBARD_WHOLE_FONT_FILES ${folder}/${face}.ttf)
    else()
      list(APPEND BOMBARD_FONT_FILES ${folder}/${face}.ttf)
    endif()
  endforeach()
endforeach()
add_custom_target(web_fonts DEPENDS ${BOMBARD_FONT_FILES} ${BOMBARD_WHOLE_FONT_FILES})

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
  --js-library ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/web/webgl-library.js
  # SDL's Web Audio driver calls these runtime helpers by name (a file: the shell would take the $).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/web-runtime-helpers.json
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ccall,UTF8ToString
  -sEXPORTED_FUNCTIONS=_main,_bombard_set_hidden,_bombard_commit,_bombard_back,_bombard_export,_bombard_import,_bombard_check_progress,_bombard_probe,_bombard_text,_bombard_field_at
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${BOMBARD_WEB_FONTS}/NanumGothic.ttf@/fonts/NanumGothic.ttf"
  "SHELL:--preload-file ${BOMBARD_WEB_FONTS}/NanumGothicBold.ttf@/fonts/NanumGothicBold.ttf")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/web-runtime-helpers.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set_target_properties(bombard PROPERTIES SUFFIX .js)
set_property(TARGET bombard APPEND PROPERTY LINK_DEPENDS ${BOMBARD_FONT_FILES}
  ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/web/webgl-library.js)
add_dependencies(bombard web_fonts)

# The page's folder, ready to serve: the page's own files and the program's.
# The page's icons, painted by the game's own art code (run under node).
add_executable(page_icons tools/web/PageIcons.cpp)
target_link_libraries(page_icons PRIVATE bombard_frontend)
target_link_options(page_icons PRIVATE ${BOMBARD_WEB_COMMON_LINK} ${BOMBARD_WEB_NODE_LINK})
set_target_properties(page_icons PROPERTIES SUFFIX .js)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/icons/icon-192.png ${CMAKE_CURRENT_BINARY_DIR}/icons/icon-512.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
  COMMAND node --no-experimental-fetch $<TARGET_FILE:page_icons> ${CMAKE_CURRENT_BINARY_DIR}/icons
  DEPENDS page_icons COMMENT "The page's icons")

# The program's files compressed as the page's server sends them (tools/web/serve.mjs): gzip and
# brotli copies beside each, made once per build of the program.
set(BOMBARD_WEB_COMPRESSED_OUTPUTS)
foreach(file bombard.js bombard.wasm bombard.data fonts/whole/NanumGothic.ttf fonts/whole/NanumGothicBold.ttf)
  get_filename_component(name ${file} NAME)
  get_filename_component(dir ${file} DIRECTORY)
  string(REGEX REPLACE "^fonts/whole" "fonts" page_dir "${dir}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/compressed/${page_dir})
  if(dir STREQUAL "")
    set(source_dep bombard)
  else()
    set(source_dep ${CMAKE_CURRENT_BINARY_DIR}/${file})
  endif()
  add_custom_command(OUTPUT ${out}/${name}.gz ${out}/${name}.br
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND node ${CMAKE_CURRENT_SOURCE_DIR}/tools/web/compress.mjs ${CMAKE_CURRENT_BINARY_DIR}/${file} ${out}
    DEPENDS ${source_dep} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web/compress.mjs
    COMMENT "The page's ${file}, compressed" VERBATIM)
  list(APPEND BOMBARD_WEB_COMPRESSED_OUTPUTS ${out}/${name}.gz ${out}/${name}.br)
endforeach()

# The compressed copies are copied after the files they stand for, so that the server finds them
# no older (it sends a copy only then).
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BOMBARD_WEB_FILES} ${CMAKE_CURRENT_BINARY_DIR}/page
  COMMAND ${CMAKE_COMMAND} -E copy bombard.js bombard.wasm bombard.worker.js bombard.data
    icons/icon-192.png icons/icon-512.png ${CMAKE_CURRENT_BINARY_DIR}/page/
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/page/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${BOMBARD_WHOLE_FONT_FILES} ${CMAKE_CURRENT_BINARY_DIR}/page/fonts/
  COMMAND ${CMAKE_COMMAND} -E copy_directory compressed ${CMAKE_CURRENT_BINARY_DIR}/page
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/icons/icon-192.png ${CMAKE_CURRENT_BINARY_DIR}/icons/icon-512.png
    ${BOMBARD_WEB_COMPRESSED_OUTPUTS} ${BOMBARD_WHOLE_FONT_FILES}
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
  # The game in headless Chromium as a phone (tests/web/browser.cjs), through playwright-core from
  # the npm registry (./dev web installs it into the cache and names its folder here).
  set(BOMBARD_WEB_NODE_MODULES "" CACHE PATH "the node_modules folder that holds playwright-core")
  find_program(BOMBARD_CHROMIUM chromium)
  if(BOMBARD_WEB_NODE_MODULES AND BOMBARD_CHROMIUM)
    add_test(NAME web/browser
      COMMAND ${BOMBARD_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/browser.cjs ${CMAKE_CURRENT_BINARY_DIR}/page
        ${CMAKE_CURRENT_BINARY_DIR}/browser-shots)
    set_tests_properties(web/browser PROPERTIES TIMEOUT 600
      ENVIRONMENT "NODE_PATH=${BOMBARD_WEB_NODE_MODULES};BOMBARD_CHROMIUM=${BOMBARD_CHROMIUM}")
    # Every screen the menu bar opens, in the browser against the desktop's offscreen screenshots of
    # the same steps (the desktop build's desktop_shots), and the canvas at device pixels.
    add_test(NAME web/screens-as-desktop
      COMMAND ${BOMBARD_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/compare.cjs ${CMAKE_CURRENT_BINARY_DIR}/page
        ${BOMBARD_NATIVE_BUILD}/desktop_shots ${CMAKE_CURRENT_BINARY_DIR}/compare-shots)
    set_tests_properties(web/screens-as-desktop PROPERTIES TIMEOUT 300
      ENVIRONMENT "NODE_PATH=${BOMBARD_WEB_NODE_MODULES};BOMBARD_CHROMIUM=${BOMBARD_CHROMIUM}")
    # Progress made just before a reload or a closed tab is kept (the service worker writes it).
    add_test(NAME web/quick-reload-keeps-progress
      COMMAND ${BOMBARD_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/quick-reload.cjs ${CMAKE_CURRENT_BINARY_DIR}/page)
    set_tests_properties(web/quick-reload-keeps-progress PROPERTIES TIMEOUT 300
      ENVIRONMENT "NODE_PATH=${BOMBARD_WEB_NODE_MODULES};BOMBARD_CHROMIUM=${BOMBARD_CHROMIUM}")
  endif()
  add_custom_target(test_programs)
  add_dependencies(test_programs web_page bombard_headless number_texts)
endif()
