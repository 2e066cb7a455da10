#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it without installing
# it: the file list and modes, the version of prismet-analyze, the hardening of
# every binary, the LV2 plug-in as lilv finds it, the desktop entry, the manual page
# and lintian (pedantic, with informational tags: none about hardening or
# permissions).
# Usage: package-test.sh BUILD_DIR VERSION LV2_URI
set -euo pipefail
build="$1"; version="$2"; uri="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -C RelWithDebInfo -B "$scratch/out" >"$scratch/cpack.log" 2>&1) \
    || { cat "$scratch/cpack.log"; exit 1; }
deb="$scratch/out/prismet_${version}_amd64.deb"
[ -f "$deb" ] || { echo "no $deb"; ls "$scratch/out"; exit 1; }

fail() { echo "FAIL: $*"; exit 1; }

# The file list, and the modes: programs 0755, shared objects and every other file 0644.
dpkg-deb -c "$deb" | awk '{ print $1, $6 }' | sed 's| \./| /|' | sort -k2 > "$scratch/list"
awk '{ print $2 }' "$scratch/list" > "$scratch/files"
for path in /usr/bin/prismet /usr/bin/prismet-analyze \
            /usr/lib/lv2/Prismet.lv2/manifest.ttl /usr/lib/lv2/Prismet.lv2/dsp.ttl /usr/lib/lv2/Prismet.lv2/libPrismet.so \
            /usr/lib/vst3/Prismet.vst3/Contents/x86_64-linux/Prismet.so \
            /usr/share/applications/prismet.desktop \
            /usr/share/icons/hicolor/48x48/apps/prismet.png /usr/share/icons/hicolor/256x256/apps/prismet.png \
            /usr/share/man/man1/prismet-analyze.1.gz /usr/share/man/man1/prismet.1.gz \
            /usr/share/doc/prismet/copyright /usr/share/doc/prismet/changelog.gz; do
    grep -qx "$path" "$scratch/files" || fail "$path is not in the package"
done
! grep -E '^/usr/local|^/home|^/root' "$scratch/files" || fail "files outside /usr"
awk '$2 ~ /\.so$/ && $1 != "-rw-r--r--"' "$scratch/list" > "$scratch/bad-so"
[ ! -s "$scratch/bad-so" ] || { cat "$scratch/bad-so"; fail "a shared object is not 0644"; }
for program in /usr/bin/prismet /usr/bin/prismet-analyze; do
    grep -qx -- "-rwxr-xr-x $program" "$scratch/list" || fail "$program is not 0755"
done
awk '$1 ~ /^-/ && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x"' "$scratch/list" > "$scratch/bad-mode"
[ ! -s "$scratch/bad-mode" ] || { cat "$scratch/bad-mode"; fail "a file with an unusual mode"; }

# Its control data: name, version and dependencies computed from the binaries.
control="$(dpkg-deb -f "$deb")"
echo "$control"
[ "$(dpkg-deb -f "$deb" Package)" = prismet ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libavformat libavcodec libasound2 libfreetype6 libjack libx11-6 fonts-dejavu-core; do
    grep -q "$lib" <<< "$depends" || fail "Depends lacks $lib: $depends"
done
! grep -q libfftw <<< "$depends" || fail "FFTW is linked statically and must not be a dependency"

# Extracted into a scratch root, not installed.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
[ "$("$root/usr/bin/prismet-analyze" --version)" = "prismet-analyze $version" ] || fail "prismet-analyze --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/prismet" --version)" = "prismet $version" ] || fail "prismet --version"

# Hardening of every binary: position-independent programs, read-only relocations
# bound at load (BIND_NOW), the stack protector and fortified libc calls.
binaries=("$root/usr/bin/prismet" "$root/usr/bin/prismet-analyze"
          "$root/usr/lib/lv2/Prismet.lv2/libPrismet.so" "$root/usr/lib/vst3/Prismet.vst3/Contents/x86_64-linux/Prismet.so")
for binary in "${binaries[@]}"; do
    name="${binary#"$root"}"
    grep -q "not stripped" <<< "$(file "$binary")" && fail "$name is not stripped"
    readelf -h "$binary" | grep -q "Type:.*DYN" || fail "$name is not position independent"
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "$name has no RELRO segment"
    readelf -dW "$binary" | grep -Eq "BIND_NOW|FLAGS.*NOW" || fail "$name is not bound at load (BIND_NOW)"
    readelf --dyn-syms -W "$binary" > "$scratch/symbols"
    grep -q "__stack_chk_fail" "$scratch/symbols" || fail "$name has no stack protector"
    fortified=$(grep -Ec "__[a-z_]+_chk@" "$scratch/symbols" || true)
    echo "$name: PIE, RELRO, BIND_NOW, stack protector, $fortified fortified libc functions"
    [ "$fortified" -ge 3 ] || fail "$name calls fewer than 3 fortified libc functions"
done

# Each listing goes to a file before it is searched: grep -q stops reading at the
# first match, and under pipefail the writer's broken pipe would fail the test.
LV2_PATH="$root/usr/lib/lv2" lv2ls > "$scratch/lv2ls"
grep -qx "$uri" "$scratch/lv2ls" || fail "lv2ls does not list $uri"
LV2_PATH="$root/usr/lib/lv2" lv2info "$uri" > "$scratch/lv2info"
grep -q "Prismet" "$scratch/lv2info" || fail "lv2info"

# The version LV2 hosts read: the plug-in's doap:release revision, and its
# minor.micro version (LV2 has no major version).
bundle="$root/usr/lib/lv2/Prismet.lv2"
serdi -i turtle -o ntriples "$bundle/dsp.ttl" "file://$bundle/dsp.ttl" > "$scratch/triples"
release="$(awk -v u="<$uri>" '$1 == u && $2 == "<http://usefulinc.com/ns/doap#release>" { print $3 }' "$scratch/triples")"
[ -n "$release" ] || fail "no doap:release"
grep -qF "$release <http://usefulinc.com/ns/doap#revision> \"$version\" ." "$scratch/triples" || fail "LV2 doap:revision is not $version"
minor="$(echo "$version" | cut -d. -f2)"; micro="$(echo "$version" | cut -d. -f3)"
grep -qF "<$uri> <http://lv2plug.in/ns/lv2core#minorVersion> \"$minor\"" "$scratch/triples" || fail "LV2 minorVersion"
grep -qF "<$uri> <http://lv2plug.in/ns/lv2core#microVersion> \"$micro\"" "$scratch/triples" || fail "LV2 microVersion"

desktop-file-validate "$root/usr/share/applications/prismet.desktop" || fail "desktop entry"
grep -qx "Exec=prismet" "$root/usr/share/applications/prismet.desktop" || fail "desktop Exec"
[ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/48x48/apps/prismet.png")" = 48x48 ] || fail "icon size"

man -l "$root/usr/share/man/man1/prismet-analyze.1.gz" 2>"$scratch/man.err" | col -b > "$scratch/man.txt"
[ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err"; fail "man page warnings"; }
for option in --json --jsonl --csv --block --report --jobs --target --max-true-peak --preset --dual-mono --album --findings --quiet --help --version "EXIT STATUS" EXAMPLES; do
    grep -q -- "$option" "$scratch/man.txt" || fail "the manual page does not mention $option"
done
grep -q "$version" "$scratch/man.txt" || fail "the manual page's version"

# lintian, pedantic and informational: no errors, and no tag about hardening or
# permissions (every tag is printed for reading).
lintian -I --pedantic --tag-display-limit 0 "$deb" | tee "$scratch/lintian" || true
! grep -q '^E:' "$scratch/lintian" || fail "lintian reports errors"
! grep -E 'hardening-|executable-in-usr-lib|shared-library-is-executable|executable-not-elf-or-script|non-standard-(file|executable|dir)-perm' "$scratch/lintian" \
    || fail "lintian reports hardening or permission tags"
echo "package OK: $deb"
