#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine (run as root).
# Idempotent and quiet: nothing is fetched when everything is there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev time
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libtinyxml2-dev librapidxml-dev libsqlite3-dev libssl-dev nlohmann-json3-dev libcpp-httplib-dev
  mingw-w64 g++-mingw-w64-i686-posix wine wine32:i386
  # tests/cli checks the package cipher against Python's cryptography module.
  python3 python3-cryptography
  # tools/images/generate_images.py, run by hand to redraw the page's images.
  python3-pil fonts-dejavu-core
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

# Source lists for `apt-get source`: the machine's own binary package sources
# again as deb-src, so the sources come from wherever its packages do.
# usage: derive_source_lists APT_ETC_DIR OUT_PREFIX (writes OUT_PREFIX.sources
# and OUT_PREFIX.list when there is something to write)
derive_source_lists() {
  local etc=$1 out=$2 file
  local sources=() lists=()
  for file in "$etc"/sources.list.d/*.sources; do [[ -f $file ]] && sources+=("$file"); done
  for file in "$etc"/sources.list "$etc"/sources.list.d/*.list; do [[ -f $file ]] && lists+=("$file"); done
  if ((${#sources[@]})); then
    # One stanza per paragraph; keep the enabled ones of type deb, less comments.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*[ \t]deb([ \t]|\n|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
           n = split($0, lines, "\n"); stanza = ""
           for (i = 1; i <= n; i++) {
             if (lines[i] ~ /^#/) continue
             if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
             stanza = stanza lines[i] "\n"
           }
           printf "%s\n", stanza
         }' "${sources[@]}" >"$out.sources.new"
  fi
  if ((${#lists[@]})); then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "${lists[@]}" >"$out.list.new"
  fi
  for file in "$out.sources" "$out.list"; do
    if [[ -s $file.new ]]; then mv "$file.new" "$file"; else rm -f "$file.new"; fi
  done
}

has_source_lists() {
  grep -Eqs '^Types:.*[[:space:]]deb-src' "$1"/sources.list.d/*.sources ||
    grep -Eqs '^[[:space:]]*deb-src[[:space:]]' "$1"/sources.list "$1"/sources.list.d/*.list
}

# The Windows build compiles tinyxml2 from Debian's source package, exactly the
# version and archive recorded in cmake/pins.
read -r _ tinyxml2_version tinyxml2_archive tinyxml2_sha256 < <(grep '^tinyxml2 ' "$root/cmake/pins") || true
[[ -n ${tinyxml2_sha256:-} ]] || { echo "setup: cmake/pins has no line for tinyxml2" >&2; exit 1; }
deps="$root/.deps"
stamp="$deps/tinyxml2/.pinned"
pinned="$tinyxml2_version $tinyxml2_sha256"
if [[ ! -f "$deps/tinyxml2/tinyxml2.cpp" || "$(cat "$stamp" 2>/dev/null)" != "$pinned" ]]; then
  offered() { apt-cache showsrc --only-source tinyxml2 2>/dev/null | grep -qx "Version: $tinyxml2_version"; }
  if ! offered; then
    if ! has_source_lists /etc/apt; then
      derive_source_lists /etc/apt /etc/apt/sources.list.d/gearsmithy-src
    fi
    apt-get update -qq >/dev/null
    offered || { echo "setup: the machine's Debian sources do not offer tinyxml2 $tinyxml2_version (cmake/pins)" >&2; exit 1; }
  fi
  download="$deps/download"
  rm -rf "$download" && mkdir -p "$download"
  if ! (cd "$download" && apt-get source -qq --download-only "tinyxml2=$tinyxml2_version" >apt.log 2>&1); then
    cat "$download/apt.log" >&2
    echo "setup: apt-get source tinyxml2=$tinyxml2_version failed" >&2
    exit 1
  fi
  actual=$(sha256sum "$download/$tinyxml2_archive" 2>/dev/null | cut -d' ' -f1) || actual="(no such file)"
  if [[ $actual != "$tinyxml2_sha256" ]]; then
    echo "setup: $tinyxml2_archive does not match cmake/pins:" >&2
    echo "  expected SHA-256 $tinyxml2_sha256" >&2
    echo "  got              $actual" >&2
    exit 1
  fi
  rm -rf "$deps/tinyxml2" && mkdir -p "$deps/tinyxml2"
  tar -xf "$download/$tinyxml2_archive" -C "$deps/tinyxml2" --strip-components=1
  echo "$pinned" >"$stamp"
  rm -rf "$download"
fi
