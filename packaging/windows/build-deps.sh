#!/bin/bash
# Cross-builds the program's C and C++ libraries for Windows from the
# sources fetch-sources.sh unpacked, into the cache's prefix (headers in
# include/, import libraries and pkg-config files in lib/, DLLs in bin/),
# and GoogleTest for the test suites.
# Each library is built once: a finished one is skipped. Each is installed
# into a staging folder first and copied into the prefix only when its
# build and install both succeeded, so a failed one leaves nothing behind.
#   packaging/windows/build-deps.sh [cache folder]   (default ~/.cache/tavex-windows)
#   TAVEX_WINDOWS_JOBS=n   parallel jobs (default: all cores)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${1:-${TAVEX_WINDOWS_CACHE:-$HOME/.cache/tavex-windows}}
cache=$(cd "$cache" && pwd)
prefix=$cache/prefix
sources=$cache/src
builds=$cache/build
stages=$cache/stage
marks=$prefix/share/tavex-windows
jobs=${TAVEX_WINDOWS_JOBS:-$(nproc)}
host=x86_64-w64-mingw32
# Named as Debian's builds name it: older config.guess scripts (SQLCipher's)
# no longer recognise this machine on their own.
build_machine=$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)

export CC=$host-gcc-posix CXX=$host-g++-posix
export AR=$host-ar RANLIB=$host-ranlib RC=$host-windres WINDRES=$host-windres
# Only our own prefix may answer pkg-config: the build machine's Linux
# libraries must never leak into a Windows link.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
unset PKG_CONFIG_PATH

source_of() {
    local dir
    dir=$(ls -d "$sources/$1"-[0-9]*/ 2>/dev/null | head -n1)
    if [ -z "$dir" ]; then
        echo "No $1 source in $sources: run packaging/windows/fetch-sources.sh first." >&2
        exit 1
    fi
    echo "${dir%/}"
}

# step NAME: runs build_NAME with $build (a fresh build folder) and $stage
# (a fresh DESTDIR); the staged $prefix tree is then merged into $prefix.
step() {
    local name=$1 started seconds
    if [ -f "$marks/$name.done" ]; then
        echo "== $name: already built ($(cat "$marks/$name.done"))"
        return
    fi
    echo "== $name: building"
    build=$builds/$name
    stage=$stages/$name
    rm -rf "$build" "$stage"
    mkdir -p "$build" "$stage"
    started=$(date +%s)
    "build_$name"
    if [ ! -d "$stage$prefix" ]; then
        echo "$name installed nothing into $stage$prefix" >&2
        exit 1
    fi
    cp -a "$stage$prefix/." "$prefix/"
    seconds=$(($(date +%s) - started))
    mkdir -p "$marks"
    # What it installed, so that it can be taken out again.
    (cd "$stage$prefix" && find . ! -type d | sort) >"$marks/$name.files"
    echo "built in ${seconds}s on $(nproc) cores, $(date -u +%Y-%m-%d)" >"$marks/$name.done"
    rm -rf "$stage"
    echo "== $name: done in ${seconds}s"
}

cmake_cross() {
    cmake -S "$1" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
        -DTAVEX_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=ON \
        "${@:2}"
    cmake --build "$build" --parallel "$jobs"
    DESTDIR=$stage cmake --install "$build"
}

# Debian's source leaves out win32/ (its makefile, resource and export
# list), so the handful of files is compiled here: zlib1.dll exporting
# every public symbol, libz.dll.a to link against, as the upstream
# makefile names them.
build_zlib() {
    local src version file
    src=$(source_of zlib)
    for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite \
        infback inffast inflate inftrees trees uncompr zutil; do
        "$CC" -O2 -Wall -c "$src/$file.c" -o "$build/$file.o"
    done
    mkdir -p "$stage$prefix/bin" "$stage$prefix/lib/pkgconfig" "$stage$prefix/include"
    "$CC" -shared -static-libgcc -o "$stage$prefix/bin/zlib1.dll" "$build"/*.o \
        -Wl,--out-implib,"$stage$prefix/lib/libz.dll.a"
    install -m 0644 "$src/zlib.h" "$src/zconf.h" "$stage$prefix/include/"
    version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")
    sed -e "s|@prefix@|$prefix|" -e 's|@exec_prefix@|${prefix}|' \
        -e 's|@libdir@|${exec_prefix}/lib|' -e 's|@sharedlibdir@|${libdir}|' \
        -e 's|@includedir@|${prefix}/include|' -e "s|@VERSION@|$version|" \
        "$src/zlib.pc.in" >"$stage$prefix/lib/pkgconfig/zlib.pc"
}

# SQLCipher's crypto. Only the libraries: no command-line tool, no tests
# (this OpenSSL has no "no-docs"; install_dev installs no manuals anyway).
build_openssl() {
    local src
    src=$(source_of openssl)
    (cd "$build" && "$src/Configure" mingw64 --cross-compile-prefix=$host- \
        CC=gcc-posix CXX=g++-posix AR=ar RANLIB=ranlib RC=windres \
        no-tests shared --prefix="$prefix" --libdir=lib)
    make -C "$build" -j"$jobs" build_libs
    make -C "$build" DESTDIR="$stage" install_dev install_runtime_libs
}

# The flags of Debian's package (debian/rules), so the Windows library
# behaves as the Linux one the program is tested with: the codec
# (encrypted databases), temporaries in memory when asked, secure delete.
build_sqlcipher() {
    local src
    src=$(source_of sqlcipher)
    # Its configure takes the target's executable suffix for the build
    # machine's and, without being told, builds for Unix: told here that the
    # target is Windows, and on make's line that the generators it runs
    # here (lemon, mkkeywordhash) have no suffix.
    (cd "$build" && config_TARGET_EXEEXT=.exe "$src/configure" --build=$build_machine \
        --host=$host --prefix="$prefix" --enable-threadsafe --enable-load-extension --enable-tempstore=yes \
        --disable-tcl --disable-readline --disable-static \
        CFLAGS="-O2 -fno-strict-aliasing -DSQLITE_HAS_CODEC -DSQLITE_SECURE_DELETE \
-DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_RTREE=1 \
-DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1 \
-DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_MAX_SCHEMA_RETRY=25" \
        CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib -static-libgcc" \
        LIBS="-lcrypto")
    make -C "$build" -j"$jobs" BEXE= libsqlcipher.la sqlcipher.pc sqlite3.h
    make -C "$build" BEXE= DESTDIR="$stage" lib_install
    install -d "$stage$prefix/include/sqlcipher" "$stage$prefix/lib/pkgconfig"
    install -m 0644 "$build/sqlite3.h" "$src/src/sqlite3ext.h" "$stage$prefix/include/sqlcipher/"
    # Debian's patch names the version in configure.ac, whose configure
    # Debian regenerates and the source does not carry: filled in as there.
    sed "s/@SQLCIPHER_VERSION@/$(sed 's/^\([0-9]*\.*[0-9]*\).*/\1/' "$src/VERSION_SQLCIPHER")/" \
        "$build/sqlcipher.pc" >"$stage$prefix/lib/pkgconfig/sqlcipher.pc"
    rm -f "$stage$prefix"/lib/*.la
}

# Only the client library of the team server's database. Its headers go
# where Debian puts them and its pkg-config file points: include/postgresql.
build_libpq() {
    local src
    src=$(source_of postgresql-15)
    (cd "$build" && "$src/configure" --build=$build_machine --host=$host --prefix="$prefix" \
        --includedir="$prefix/include/postgresql" \
        --without-readline --without-icu --with-openssl --without-zlib \
        CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib -static-libgcc")
    make -C "$build/src/interfaces/libpq" -j"$jobs"
    make -C "$build/src/interfaces/libpq" DESTDIR="$stage" install
    # The two headers libpq-fe.h includes, beside it.
    install -m 0644 "$src/src/include/postgres_ext.h" "$build/src/include/pg_config_ext.h" \
        "$stage$prefix/include/postgresql/"
    # Its import library is lib/libpq.a; the DLL it also copies into lib/
    # belongs in bin/ only.
    rm -f "$stage$prefix/lib/libpq.dll"
}

# As Debian's package: MD5 from OpenSSL. Its own minizip (Debian uses the
# system one, which we do not build).
build_libxlsxwriter() {
    cmake_cross "$(source_of libxlsxwriter)" -DUSE_OPENSSL_MD5=ON -DUSE_SYSTEM_MINIZIP=OFF
}

# iconv for libmdb, from the one-file Windows implementation in Debian's
# glib source (win_iconv.c, over the Windows code page functions). Without
# iconv, libmdb reads the Jet 3 text of a Windows-1252 file as Latin-1 (€
# and curly quotes come out wrong) and of any other code page unconverted,
# and Jet 4 text through the C runtime's UTF-8 locale, which under Wine
# gave an empty text for any value with an accent.
# Named as win-iconv's own build names it: iconv.dll, libiconv.dll.a.
build_iconv() {
    local src
    src=$(source_of glib2.0)
    mkdir -p "$stage$prefix/bin" "$stage$prefix/lib" "$stage$prefix/include"
    "$CC" -O2 -shared -static-libgcc -o "$stage$prefix/bin/iconv.dll" "$src/glib/win_iconv.c" \
        -Wl,--out-implib,"$stage$prefix/lib/libiconv.dll.a"
    cat >"$stage$prefix/include/iconv.h" <<'HEADER'
/* iconv over the Windows code page functions (win_iconv.c from glib). */
#ifndef TAVEX_WINDOWS_ICONV_H
#define TAVEX_WINDOWS_ICONV_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef void *iconv_t;
iconv_t iconv_open(const char *tocode, const char *fromcode);
int iconv_close(iconv_t cd);
size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft);
#ifdef __cplusplus
}
#endif
#endif
HEADER
}

# libmdb only, with mdbtools' own small stand-in for glib: the Jet reader
# needs nothing more, and glib for Windows would be one more large build.
# Text is converted with the iconv above, as on Linux.
build_mdbtools() {
    local src
    src=$(source_of mdbtools)
    cp -a "$src/." "$build/src-copy/"
    # Its configure puts libtool's -no-undefined into LDFLAGS for MinGW,
    # where the compiler then fails every link test (iconv among them):
    # given to libtool on make's line instead.
    sed -i 's/\[LDFLAGS="\$LDFLAGS -no-undefined" /[/' "$build/src-copy/configure.ac"
    (cd "$build/src-copy" && autoreconf -fi >/dev/null &&
        ./configure --build=$build_machine --host=$host --prefix="$prefix" --disable-glib \
            --disable-man --disable-static --enable-iconv --with-libiconv-prefix="$prefix" \
            CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib -static-libgcc")
    if ! grep -q '^#define MDBTOOLS_H_HAVE_ICONV_H 1' "$build/src-copy/include/mdbtools.h"; then
        echo "mdbtools: configure did not find the iconv built before it" >&2
        exit 1
    fi
    local link="LDFLAGS=-L$prefix/lib -static-libgcc -no-undefined"
    make -C "$build/src-copy/src/libmdb" -j"$jobs" "$link"
    make -C "$build/src-copy/src/libmdb" DESTDIR="$stage" "$link" install
    make -C "$build/src-copy/include" DESTDIR="$stage" install
    install -d "$stage$prefix/lib/pkgconfig"
    install -m 0644 "$build/src-copy/libmdb.pc" "$stage$prefix/lib/pkgconfig/"
    rm -f "$stage$prefix"/lib/*.la
}

# On Windows the key goes to the credential store (wincred).
build_qtkeychain() {
    if [ ! -f "$prefix/lib/cmake/Qt6Core/Qt6CoreConfig.cmake" ]; then
        echo "No Qt for Windows in $prefix: run packaging/windows/build-qt.sh first." >&2
        exit 1
    fi
    cmake_cross "$(source_of qtkeychain)" -DBUILD_WITH_QT6=ON -DBUILD_TRANSLATIONS=OFF \
        -DBUILD_TEST_APPLICATION=OFF \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
}

# For the test suites under Wine: the source Debian's googletest package
# installs, built static as Debian builds it.
build_googletest() {
    local src=/usr/src/googletest
    if [ ! -f "$src/CMakeLists.txt" ]; then
        echo "No $src: install Debian's googletest (packaging/windows/fetch-sources.sh does)." >&2
        exit 1
    fi
    cmake_cross "$src" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

mkdir -p "$prefix" "$builds"
for name in zlib openssl sqlcipher libpq libxlsxwriter iconv mdbtools googletest qtkeychain; do
    step "$name"
done
echo "Libraries for Windows installed in $prefix"
