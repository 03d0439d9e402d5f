#!/usr/bin/env bash
# Builds the libraries the WebAssembly build links (SDL2, SDL2_ttf, freetype, SDL2_mixer, SDL2_image,
# Box2D, SQLite) from Debian's source packages with Debian's emscripten, once, into a cache outside the
# clone: $BOMBARD_WEB_CACHE (default ~/.cache/bombard-web). The sources come through an apt
# configuration of our own with deb-src lines; the machine's own sources list is never touched.
# Every library is built with threads (-pthread), as the game's storage and ad threads need.
# Prints the cache folder's environment (EM_CONFIG and friends) as shell lines on the last line.
set -euo pipefail

CACHE=${BOMBARD_WEB_CACHE:-$HOME/.cache/bombard-web}
PREFIX=$CACHE/prefix
JOBS=${JOBS:-4}
# Each library is built once; raise its number here when its build changes, and only it is built again.
declare -A VERSION=([sdl2]=1 [freetype]=1 [sdl2_ttf]=1 [sdl2_mixer]=1 [sdl2_image]=1 [box2d]=1 [sqlite3]=2)
mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
flock 9   # two builds at once would step on each other's folders

# The packaged compiler cache is frozen (no library may be added to it): a writable copy, with our own
# configuration pointing at it.
if [ ! -f "$CACHE/emscripten.config" ]; then
  rm -rf "$CACHE/emcache.tmp"
  cp -a /usr/share/emscripten/cache "$CACHE/emcache.tmp"
  mv "$CACHE/emcache.tmp" "$CACHE/emcache"
  { sed -e 's/^FROZEN_CACHE = True/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten; echo
    echo "CACHE = '$CACHE/emcache'"; } >"$CACHE/emscripten.config.tmp"
  mv "$CACHE/emscripten.config.tmp" "$CACHE/emscripten.config"
fi
export EM_CONFIG=$CACHE/emscripten.config
# The compiler's JavaScript passes need the distribution's node modules (acorn and others).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The header-only libraries come from the machine's own Debian packages (./dev deps installs them).
headers() {
  local h
  for h in fmt fast_float nlohmann CLI; do
    [ -d "/usr/include/$h" ] || { echo "missing /usr/include/$h: run ./dev deps" >&2; exit 1; }
    rm -rf "$PREFIX/include/$h" && cp -r "/usr/include/$h" "$PREFIX/include/"
  done
}
built() { [ -f "$PREFIX/.built-$1-${VERSION[$1]}" ]; }
all_built=1
for lib in "${!VERSION[@]}"; do built "$lib" || all_built=0; done
if [ "$all_built" = 1 ]; then
  headers
  echo "EM_CONFIG=$EM_CONFIG NODE_PATH=$NODE_PATH BOMBARD_WEB_PREFIX=$PREFIX"
  exit 0
fi

# Sources: an apt of our own (lists and downloads in the cache), deb-src lines for Debian 12.
APT=$CACHE/apt
mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$CACHE/src"
cat >"$APT/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
SOURCES
apt_own() {
  apt-get -q -o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
    -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" -o APT::Sandbox::User="$(id -un)" "$@"
}
PACKAGES=(libsdl2 libsdl2-ttf freetype libsdl2-mixer libsdl2-image box2d sqlite3)
cd "$CACHE/src"
need_fetch=0
for p in "${PACKAGES[@]}"; do ls -d "$p"[-_]*/ >/dev/null 2>&1 || need_fetch=1; done
for p in sqlite3 freetype box2d; do ls -d "$p"-[0-9]*/ >/dev/null 2>&1 || need_fetch=1; done
if [ "$need_fetch" = 1 ]; then
  apt_own update >/dev/null
  apt_own source --download-only "${PACKAGES[@]}" >/dev/null
  for d in *.dsc; do
    dpkg-source -x "$d" >/dev/null 2>&1 || { echo "cannot unpack $d" >&2; exit 1; }
  done
fi
src_of() { ls -d "$CACHE/src/$1"-[0-9]*/ | head -1; }

CFLAGS_ALL="-pthread -O2"
cmake_lib() {  # NAME SOURCE [cmake options...]
  local name=$1 source=$2; shift 2
  local build=$CACHE/build/$name
  built "$name" && return 0
  rm -rf "$build"
  emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_C_FLAGS="$CFLAGS_ALL" -DCMAKE_CXX_FLAGS="$CFLAGS_ALL" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 \
    || { tail -30 "$build.log" >&2; echo "configuring $name failed (log: $build.log)" >&2; exit 1; }
  cmake --build "$build" -j "$JOBS" >>"$build.log" 2>&1 && cmake --install "$build" >>"$build.log" 2>&1 \
    || { tail -30 "$build.log" >&2; echo "building $name failed (log: $build.log)" >&2; exit 1; }
  rm -f "$PREFIX/.built-$name"-* && touch "$PREFIX/.built-$name-${VERSION[$name]}"
  echo "  $name"
}

mkdir -p "$PREFIX/lib" "$PREFIX/include" "$CACHE/build"
echo "Building the web libraries into $PREFIX (once)"
start=$(date +%s)

cmake_lib sdl2 "$(src_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON -DSDL_PTHREADS=ON
cmake_lib freetype "$(src_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib sdl2_ttf "$(src_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cmake_lib sdl2_mixer "$(src_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF
cmake_lib sdl2_image "$(src_of libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
cmake_lib box2d "$(src_of box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# SQLite: the one-file form is made from the source tree by its own tools (natively, with tclsh),
# then compiled for the web. Connections lock their file for as long as they are open (exclusive
# locking mode): the page is the store's only user (one tab plays), and the log's index then lives
# in the connection's memory instead of a shared-memory file, which the browser's file system
# cannot share between mappings.
if ! built sqlite3; then
  sq=$CACHE/build/sqlite3
  rm -rf "$sq" && mkdir -p "$sq"
  ( cd "$sq" && "$(src_of sqlite3)/configure" --disable-tcl >"$sq.log" 2>&1 && make sqlite3.c >>"$sq.log" 2>&1 ) \
    || { tail -30 "$sq.log" >&2; echo "making sqlite3.c failed (log: $sq.log)" >&2; exit 1; }
  emcc $CFLAGS_ALL -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -c "$sq/sqlite3.c" -o "$sq/sqlite3.o" >>"$sq.log" 2>&1
  emar rcs "$PREFIX/lib/libsqlite3.a" "$sq/sqlite3.o"
  cp "$sq/sqlite3.h" "$sq/sqlite3ext.h" "$PREFIX/include/"
  rm -f "$PREFIX/.built-sqlite3"-* && touch "$PREFIX/.built-sqlite3-${VERSION[sqlite3]}"
  echo "  sqlite3"
fi

headers
echo "Web libraries built in $(( $(date +%s) - start )) s"
echo "EM_CONFIG=$EM_CONFIG NODE_PATH=$NODE_PATH BOMBARD_WEB_PREFIX=$PREFIX"
