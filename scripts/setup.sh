#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine (run as root).
# Idempotent and quiet: nothing is fetched when everything is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev python3 time
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libtinyxml2-dev librapidxml-dev libsqlite3-dev libssl-dev nlohmann-json3-dev libcpp-httplib-dev
  mingw-w64 g++-mingw-w64-i686-posix wine wine32:i386
)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})) || [[ -n "${need_update:-}" ]]; then
  echo "setup: installing ${missing[*]:-(package lists)}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  if ((${#missing[@]})); then
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

# The Windows build compiles tinyxml2 from Debian's source package.
deps="$(cd "$(dirname "$0")/.." && pwd)/.deps"
if [[ ! -f "$deps/tinyxml2/tinyxml2.cpp" ]]; then
  if ! apt-get source --help >/dev/null 2>&1 || ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/; then
    cat >/etc/apt/sources.list.d/gearsmithy-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    apt-get update -qq >/dev/null
  fi
  rm -rf "$deps/download" && mkdir -p "$deps/download"
  (cd "$deps/download" && apt-get source -qq --download-only tinyxml2 >/dev/null 2>&1)
  orig=$(ls "$deps/download"/tinyxml2_*.orig.tar.* | head -n 1)
  rm -rf "$deps/tinyxml2" && mkdir -p "$deps/tinyxml2"
  tar -xf "$orig" -C "$deps/tinyxml2" --strip-components=1
  rm -rf "$deps/download"
fi
