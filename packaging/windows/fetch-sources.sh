#!/bin/bash
# Brings what the Windows build is made from, all from Debian: the MinGW-w64
# compilers, NSIS and Wine as packages, and the source packages of Qt and of
# every library the program links, unpacked into the cache folder. A second
# run finds them there and downloads nothing.
#   packaging/windows/fetch-sources.sh [cache folder]   (default ~/.cache/tavex-windows)
#   TAVEX_WINDOWS_UPSTREAM=<folder>   local git copies of the upstream projects
#                                     whose source the archive may not serve
#                                     (QtKeychain, mdbtools); see from_upstream
set -euo pipefail

cache=${1:-${TAVEX_WINDOWS_CACHE:-$HOME/.cache/tavex-windows}}
sources=$cache/src
packages=(qt6-base sqlcipher zlib libxlsxwriter qtkeychain mdbtools glib2.0 postgresql-15
          openssl)

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# The source entries of the same archive, suites and components the machine's
# packages come from, so that the sources are those of the installed versions.
list=/etc/apt/sources.list.d/tavex-deb-src.sources
if [ ! -f "$list" ]; then
    tmp=$(mktemp)
    for file in /etc/apt/sources.list.d/debian.sources; do
        [ -f "$file" ] || continue
        sed -n 's/^Types: deb$/Types: deb-src/; /^Types:\|^URIs:\|^Suites:\|^Components:\|^Signed-By:\|^$/p' \
            "$file" >>"$tmp"
        echo >>"$tmp"
    done
    if ! grep -q '^Types: deb-src' "$tmp"; then
        echo "No Debian sources list found (/etc/apt/sources.list.d/debian.sources)." >&2
        exit 1
    fi
    sudo_ install -m 0644 "$tmp" "$list"
    rm -f "$tmp"
    sudo_ apt-get update -qq
fi

sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    dpkg-dev mingw-w64 g++-mingw-w64-x86-64-posix nsis icoutils wine wine64 xvfb xauth poppler-utils \
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools ninja-build cmake pkg-config \
    autoconf automake libtool bison flex tcl unzip googletest \
    >/dev/null

# Where the archive does not serve a source, the upstream project's own
# release of the same version may stand in, taken from a local git copy of
# it: TAVEX_WINDOWS_UPSTREAM names a folder holding <owner>+<name>/repo (a
# git directory) for each such project, with the tag of the version Debian
# packages. Nothing is downloaded for it, and there is no
# default: without the setting the run stops and says what it needs.
from_upstream() {
    local package=$1 repo tag
    case $package in
    qtkeychain) repo=frankosterfeld+qtkeychain tag=v0.13.2 ;;
    mdbtools) repo=mdbtools+mdbtools tag=v1.0.0 ;;
    *) return 1 ;;
    esac
    if [ -z "${TAVEX_WINDOWS_UPSTREAM:-}" ]; then
        echo "The archive does not serve the source of $package, and TAVEX_WINDOWS_UPSTREAM is" \
            "not set: set it to a folder holding $repo/repo, a git copy of the upstream" \
            "project with the tag $tag (see $cache/fetch.log for the archive's answer)." >&2
        exit 1
    fi
    local git=$TAVEX_WINDOWS_UPSTREAM/$repo/repo
    if ! git --git-dir="$git" rev-parse -q --verify "$tag^{commit}" >/dev/null 2>&1; then
        echo "TAVEX_WINDOWS_UPSTREAM ($TAVEX_WINDOWS_UPSTREAM) holds no git copy of $package" \
            "with the tag $tag at $repo/repo." >&2
        exit 1
    fi
    mkdir -p "$package-${tag#v}"
    git --git-dir="$git" archive "$tag" | tar -x -C "$package-${tag#v}"
    echo "$package: upstream $tag from $git" >>"$cache/fetch.log"
}

missing=()
mkdir -p "$sources"
chmod 0755 "$cache" "$sources"
cd "$sources"
for package in "${packages[@]}"; do
    if compgen -G "$package-*/debian/control" >/dev/null || [ -f "$package.fetched" ]; then
        continue
    fi
    echo "Fetching the source of $package"
    # The security archive may list a version it no longer serves: then the
    # release's own.
    if ! apt-get source -qq "$package" >/dev/null 2>"$cache/fetch.log"; then
        codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
        if ! apt-get source -qq "$package/$codename" >/dev/null 2>>"$cache/fetch.log" \
            && ! from_upstream "$package"; then
            missing+=("$package")
            continue
        fi
    fi
    touch "$package.fetched"
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "The archive did not give the source of: ${missing[*]} (see $cache/fetch.log)." >&2
    exit 1
fi
echo "Sources in $sources"
