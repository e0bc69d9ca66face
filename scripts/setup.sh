#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine (run as root).
# Idempotent and quiet: nothing is fetched when everything is there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev time
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libtinyxml2-dev librapidxml-dev libsqlite3-dev libssl-dev nlohmann-json3-dev libcpp-httplib-dev pkg-config patch
  mingw-w64 g++-mingw-w64-i686-posix wine wine32:i386
  # tests/cli checks the package cipher against Python's cryptography module.
  python3 python3-cryptography
  # tools/images/generate_images.py, run by hand to redraw the page's images.
  python3-pil fonts-dejavu-core
  # tests/browser drive the page engine's test page in headless Chromium.
  chromium
)
# The machine's own Node.js and npm serve when it has them.
command -v npm >/dev/null || packages+=(nodejs npm)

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

# The Windows build compiles some libraries from Debian's source packages:
# exactly the versions and archives recorded in cmake/pins, with Debian's own
# patches applied when the package's debian archive is pinned too.
# usage: fetch_pinned PACKAGE (sources end up in .deps/PACKAGE)
fetch_pinned() {
  local package=$1 version="" pins=() line name ver archive sha
  while read -r name ver archive sha; do
    [[ $name == "$package" ]] || continue
    version=$ver
    pins+=("$archive $sha")
  done < <(grep -v '^#' "$root/cmake/pins")
  ((${#pins[@]})) || { echo "setup: cmake/pins has no line for $package" >&2; exit 1; }
  local deps="$root/.deps" target="$root/.deps/$package"
  local pinned="$version ${pins[*]}"
  [[ -f "$target/.pinned" && "$(cat "$target/.pinned")" == "$pinned" ]] && return 0

  offered() { apt-cache showsrc --only-source "$package" 2>/dev/null | grep -qx "Version: $version"; }
  if ! offered; then
    if ! has_source_lists /etc/apt; then
      derive_source_lists /etc/apt /etc/apt/sources.list.d/gearsmithy-src
    fi
    apt-get update -qq >/dev/null
    offered || { echo "setup: the machine's Debian sources do not offer $package $version (cmake/pins)" >&2; exit 1; }
  fi
  local download="$deps/download"
  rm -rf "$download" && mkdir -p "$download"
  if ! (cd "$download" && apt-get source -qq --download-only "$package=$version" >apt.log 2>&1); then
    cat "$download/apt.log" >&2
    echo "setup: apt-get source $package=$version failed" >&2
    exit 1
  fi
  local pin actual debian_archive=""
  for pin in "${pins[@]}"; do
    read -r archive sha <<<"$pin"
    actual=$(sha256sum "$download/$archive" 2>/dev/null | cut -d' ' -f1) || actual="(no such file)"
    if [[ $actual != "$sha" ]]; then
      echo "setup: $archive does not match cmake/pins:" >&2
      echo "  expected SHA-256 $sha" >&2
      echo "  got              $actual" >&2
      exit 1
    fi
    [[ $archive == *.debian.tar.* ]] && debian_archive=$archive
  done
  read -r archive _ <<<"${pins[0]}"
  rm -rf "$target" && mkdir -p "$target"
  tar -xf "$download/$archive" -C "$target" --strip-components=1
  if [[ -n $debian_archive ]]; then
    tar -xf "$download/$debian_archive" -C "$download"
    if [[ -f "$download/debian/patches/series" ]]; then
      local patch_name
      while read -r patch_name _; do
        [[ -z $patch_name || $patch_name == \#* ]] && continue
        patch -s -p1 -d "$target" <"$download/debian/patches/$patch_name" ||
          { echo "setup: Debian patch $patch_name of $package does not apply" >&2; exit 1; }
      done <"$download/debian/patches/series"
    fi
  fi
  echo "$pinned" >"$target/.pinned"
  rm -rf "$download"
}

fetch_pinned tinyxml2
fetch_pinned cpp-httplib

# The browser tests' driver, exactly as tests/browser/package-lock.json pins it.
browser="$root/tests/browser"
want=$(node -p "require('$browser/package-lock.json').packages['node_modules/playwright-core'].version")
have=$(node -p "require('$browser/node_modules/playwright-core/package.json').version" 2>/dev/null) || have=""
if [[ $have != "$want" ]]; then
  (cd "$browser" && npm ci --no-audit --no-fund --silent >/dev/null) || { echo "setup: npm ci in tests/browser failed" >&2; exit 1; }
fi
