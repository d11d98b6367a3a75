#!/usr/bin/env bash
# Builds the libraries the browser build links (zlib, libpng, FreeType, SDL2, SDL2_ttf,
# SDL2_mixer, SQLite) for WebAssembly from Debian's own source packages, once, into a cache
# outside the source tree keyed by the emscripten version and the source versions. Prints the
# cache folder (its include/ and lib/) on its last line. Emscripten's ports are not used: they
# download from the network.
#
# The sources come through a private apt folder (a deb-src copy of the machine's own archives),
# so the machine's apt configuration stays as it is. The versions are those of the installed
# development packages, so the browser build links the same library versions as the window.
#
#   scripts/web-deps.sh            build what is missing, print the folder
#   TARVO_WEB_CACHE=DIR            where the caches live (default ~/.cache/tarvo-web)
set -euo pipefail

# name | package whose version is taken | source package
LIBS=(
  "zlib zlib1g-dev zlib"
  "png libpng-dev libpng1.6"
  "freetype libfreetype-dev freetype"
  "sdl libsdl2-dev libsdl2"
  "ttf libsdl2-ttf-dev libsdl2-ttf"
  "mixer libsdl2-mixer-dev libsdl2-mixer"
  "image libsdl2-image-dev libsdl2-image"
  "sqlite libsqlite3-dev sqlite3"
)
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

version_of() { dpkg-query -W -f='${source:Version}' "$1"; }

for tool in emcc emcmake dpkg-source tclsh; do
  command -v "$tool" >/dev/null || { echo "web-deps: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
key="emscripten-$(version_of emscripten)"
for row in "${LIBS[@]}"; do
  set -- $row
  key="$key $3-$(version_of "$2")"
done
hash=$(printf '%s' "$key" | sha256sum | cut -c1-16)
base=${TARVO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvo-web}
out=$base/libs-$hash
if [ -f "$out/.complete" ]; then
  echo "$out"
  exit 0
fi

echo "web-deps: building the browser libraries into $out ($key)" >&2
work=$base/work-$hash
src=$work/src
mkdir -p "$work/apt/parts" "$work/apt/lists/partial" "$src" "$out/include/SDL2" "$out/lib"

# The machine's deb entries, as deb-src, in a folder of our own.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed 's/^Types:.*deb\b.*/Types: deb-src/' "$f" | grep -v '^Architectures:' >"$work/apt/parts/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >"$work/apt/parts/$(basename "$f" .list)-src.list"
done
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/parts"
  -o "Dir::State::Lists=$work/apt/lists" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
updated=0
fetch() {  # source package, version package: unpacked into $src/<source package>
  [ -d "$src/$1" ] && return
  if [ $updated -eq 0 ]; then
    apt-get "${apt_opts[@]}" update -qq >&2 || true  # an unreachable extra archive is not fatal
    updated=1
  fi
  (cd "$src" &&
    # The installed version, or the archive's newer one when a security update replaced it.
    { apt-get "${apt_opts[@]}" source --download-only -qq "$1=$(version_of "$2")" >&2 2>/dev/null ||
      apt-get "${apt_opts[@]}" source --download-only -qq "$1" >&2; } &&
    dpkg-source --no-check -x "$(ls "$1"_*.dsc | head -1)" "$1" >/dev/null)
}

export NODE_PATH=/usr/share/nodejs
em_cmake() {  # source folder, build folder, options...
  local s=$1 b=$2; shift 2
  emcmake cmake -S "$s" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
    -DCMAKE_PREFIX_PATH="$out" -DCMAKE_FIND_ROOT_PATH="$out" "$@" >&2
  cmake --build "$b" -j "$jobs" >&2
  cmake --install "$b" >&2
}
cflags=(-O2 -I"$out/include" -I"$out/include/SDL2" -I"$out/include/freetype2")
archive() {  # library, sources... compiled with $cflags and $extra
  local lib=$1; shift
  local objs=()
  for f in "$@"; do
    objs+=("$work/$lib-$(basename "$f" .c).o")
    emcc "${cflags[@]}" "${extra[@]}" -c "$f" -o "${objs[-1]}"
  done
  emar rcs "$out/lib/lib$lib.a" "${objs[@]}"
}

# zlib's CMake build wants its Windows resource (not in Debian's source): its sources compile directly.
build_zlib() {
  extra=(-DZ_HAVE_UNISTD_H)
  archive z $(for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do echo "$src/zlib/$f.c"; done)
  cp "$src/zlib/zlib.h" "$src/zlib/zconf.h" "$out/include/"
}
build_png() {
  em_cmake "$src/libpng1.6" "$work/b-png" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$out/include" -DZLIB_LIBRARY="$out/lib/libz.a" -DM_LIBRARY=
}
# With PNG: the colour emoji font's glyphs are PNG pictures.
build_freetype() {
  em_cmake "$src/freetype" "$work/b-ft" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DZLIB_INCLUDE_DIR="$out/include" -DZLIB_LIBRARY="$out/lib/libz.a" \
    -DPNG_PNG_INCLUDE_DIR="$out/include" -DPNG_LIBRARY="$out/lib/libpng16.a"
}
build_sdl() { em_cmake "$src/libsdl2" "$work/b-sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF; }
# SDL2_ttf and SDL2_mixer: their few sources compile directly (their CMake builds look for
# installed packages by names emscripten's root does not have).
build_ttf() {
  extra=()
  archive SDL2_ttf "$src/libsdl2-ttf/SDL_ttf.c"
  cp "$src/libsdl2-ttf/SDL_ttf.h" "$out/include/SDL2/"
}
# The mixer with WAV only: the game's sounds are synthesized WAV clips.
build_mixer() {
  local mix=$src/libsdl2-mixer
  extra=(-I"$mix/include" -I"$mix/src" -I"$mix/src/codecs" -DMUSIC_WAV)
  archive SDL2_mixer "$mix"/src/*.c "$mix"/src/codecs/music_wav.c "$mix"/src/codecs/load_aiff.c \
    "$mix"/src/codecs/load_voc.c "$mix"/src/codecs/mp3utils.c
  cp "$mix/include/SDL_mixer.h" "$out/include/SDL2/"
}
# The image library for PNG only (screenshots), through libpng.
build_image() {
  local img=$src/libsdl2-image
  extra=(-DLOAD_PNG -DSAVE_PNG -DSDL_IMAGE_USE_COMMON_BACKEND)
  # Every format's source (the others compile to "not supported"), not Windows' or the template.
  archive SDL2_image $(ls "$img"/IMG*.c | grep -v -e IMG_WIC -e IMG_xxx)
  cp "$img/SDL_image.h" "$out/include/SDL2/"
}
# SQLite's amalgamation is generated from its source tree (tclsh and the machine's compiler).
build_sqlite() {
  mkdir -p "$work/b-sqlite"
  (cd "$work/b-sqlite" && "$src/sqlite3/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >&2)
  # One page holds the database: exclusive locking, so write-ahead logging keeps its index in
  # memory instead of a shared-memory file the browser's file system cannot map.
  extra=(-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1)
  archive sqlite3 "$work/b-sqlite/sqlite3.c"
  cp "$work/b-sqlite/sqlite3.h" "$out/include/"
}

for row in "${LIBS[@]}"; do
  set -- $row
  [ -f "$out/.done-$1" ] && continue
  fetch "$3" "$2"
  "build_$1"
  touch "$out/.done-$1"
done

echo "$key" >"$out/.complete"
rm -rf "$work"
echo "$out"
