# The libraries of the browser build, from the cache tools/web/deps.sh fills (Debian's sources built
# with emscripten, every one with threads). BOMBARD_WEB_PREFIX names it; ./dev web sets it.
if(NOT BOMBARD_WEB_PREFIX)
  message(FATAL_ERROR "BOMBARD_WEB_PREFIX is not set: configure the browser build with ./dev web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${BOMBARD_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${BOMBARD_WEB_PREFIX})

# Threads in every object: the storage, ad and sound threads and the art painters run as workers.
add_compile_options(-pthread)
add_link_options(-pthread)
# The game catches C++ exceptions (the command line, JSON, file errors); the compiler's default
# here would end the program at the first throw.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_library(Threads::Threads INTERFACE IMPORTED)

# Our builds, never the compiler's own stand-ins (its SDL2 would download a port at build time).
foreach(package SDL2 SDL2_ttf SDL2_mixer SDL2_image box2d)
  set(${package}_DIR ${BOMBARD_WEB_PREFIX}/lib/cmake/${package})
endforeach()
find_package(SQLite3 REQUIRED)
find_package(box2d REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
# SDL2_image reads and writes PNG through its own built-in code here (no libpng), but its
# configuration asks for libpng all the same.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED)

# Header-only libraries, copied from the machine's Debian packages into the prefix.
foreach(target nlohmann_json::nlohmann_json CLI11::CLI11 fmt::fmt-header-only FastFloat::fast_float)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${BOMBARD_WEB_PREFIX}/include)
endforeach()
set_target_properties(fmt::fmt-header-only PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)

# The libraries' own configurations name their static targets; the game links the plain names.
foreach(lib SDL2 SDL2_ttf SDL2_mixer SDL2_image)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()
