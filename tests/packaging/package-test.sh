#!/usr/bin/env bash
# Builds the Debian packages from the build tree and checks them without installing
# them: prismet (plug-ins and app) and prismet-analyze (command line alone), their
# file lists and permissions, control fields and dependencies, the hardening of
# every binary, the app's and prismet-analyze's versions, the LV2 plug-in as lilv
# finds it, the desktop entry, the icons, the manual pages and lintian (pedantic,
# with informational tags: none about hardening or permissions).
# Usage: package-test.sh BUILD_DIR VERSION LV2_URI
set -euo pipefail
build="$1"; version="$2"; uri="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -C RelWithDebInfo -B "$scratch/out" >"$scratch/cpack.log" 2>&1) \
    || { cat "$scratch/cpack.log"; exit 1; }
app="$scratch/out/prismet_${version}_amd64.deb"
cli="$scratch/out/prismet-analyze_${version}_amd64.deb"
for deb in "$app" "$cli"; do
    [ -f "$deb" ] || { echo "no $deb"; ls "$scratch/out"; exit 1; }
done
[ "$(ls "$scratch/out"/*.deb | wc -l)" -eq 2 ] || { ls "$scratch/out"; echo "FAIL: not exactly two packages"; exit 1; }

fail() { echo "FAIL: $*"; exit 1; }

# The file lists, with permissions: "MODE PATH" per file.
listing() { dpkg-deb -c "$1" | awk '{ print $1, $6 }' | sed 's| \./| /|' | sort -k2; }
listing "$app" > "$scratch/app.list"
listing "$cli" > "$scratch/cli.list"
awk '{ print $2 }' "$scratch/app.list" > "$scratch/app.files"
awk '{ print $2 }' "$scratch/cli.list" > "$scratch/cli.files"
for path in /usr/bin/prismet \
            /usr/lib/lv2/Prismet.lv2/manifest.ttl /usr/lib/lv2/Prismet.lv2/dsp.ttl /usr/lib/lv2/Prismet.lv2/libPrismet.so \
            /usr/lib/vst3/Prismet.vst3/Contents/x86_64-linux/Prismet.so \
            /usr/share/applications/prismet.desktop \
            /usr/share/icons/hicolor/16x16/apps/prismet.png /usr/share/icons/hicolor/24x24/apps/prismet.png \
            /usr/share/icons/hicolor/48x48/apps/prismet.png /usr/share/icons/hicolor/256x256/apps/prismet.png \
            /usr/share/man/man1/prismet.1.gz \
            /usr/share/doc/prismet/copyright /usr/share/doc/prismet/changelog.gz; do
    grep -qx "$path" "$scratch/app.files" || fail "$path is not in prismet"
done
for path in /usr/bin/prismet-analyze /usr/share/man/man1/prismet-analyze.1.gz \
            /usr/share/doc/prismet-analyze/copyright /usr/share/doc/prismet-analyze/changelog.gz; do
    grep -qx "$path" "$scratch/cli.files" || fail "$path is not in prismet-analyze"
done
! grep -q "prismet-analyze" "$scratch/app.files" || fail "prismet holds prismet-analyze's files"
! grep -qE "/lv2/|/vst3/|/bin/prismet$|/applications/|/icons/" "$scratch/cli.files" || fail "prismet-analyze holds the app's or the plug-ins' files"
! grep -hE '^/usr/local|^/home|^/root' "$scratch/app.files" "$scratch/cli.files" || fail "files outside /usr"

# Permissions: programs 0755, shared objects and every other file 0644.
awk '$2 ~ /\.so$/ && $1 != "-rw-r--r--"' "$scratch/app.list" > "$scratch/bad-so"
[ ! -s "$scratch/bad-so" ] || { cat "$scratch/bad-so"; fail "a shared object is not 0644"; }
for program in /usr/bin/prismet; do
    grep -qx -- "-rwxr-xr-x $program" "$scratch/app.list" || fail "$program is not 0755"
done
grep -qx -- "-rwxr-xr-x /usr/bin/prismet-analyze" "$scratch/cli.list" || fail "prismet-analyze is not 0755"
awk '$1 ~ /^-/ && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x"' "$scratch/app.list" "$scratch/cli.list" > "$scratch/bad-mode"
[ ! -s "$scratch/bad-mode" ] || { cat "$scratch/bad-mode"; fail "a file with an unusual mode"; }

# Control data: names, version, dependencies computed from the binaries plus those
# opened at run time.
for deb in "$app" "$cli"; do dpkg-deb -f "$deb"; echo; done
field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$app" Package)" = prismet ] || fail "package name of the app"
[ "$(field "$cli" Package)" = prismet-analyze ] || fail "package name of the command line"
for deb in "$app" "$cli"; do
    [ "$(field "$deb" Version)" = "$version" ] || fail "version of $deb"
    ! grep -q libfftw <<< "$(field "$deb" Depends)" || fail "FFTW is linked statically and must not be a dependency"
done
! grep -Eq 'libav(format|codec|util)' <<< "$(field "$app" Depends)" || fail "prismet depends on FFmpeg, which it opens only for reference files"
provides="$(field "$app" Provides)"
grep -qw lv2-plugin <<< "$provides" && grep -qw vst-plugin <<< "$provides" || fail "prismet does not provide lv2-plugin, vst-plugin: $provides"
depends="$(field "$app" Depends)"
for lib in libasound2 libfreetype6 libjack libx11-6 fonts-dejavu-core; do
    grep -q "$lib" <<< "$depends" || fail "prismet's Depends lacks $lib: $depends"
done
suggests="$(field "$app" Suggests)"
for lib in libavformat libavcodec libavutil; do
    grep -q "$lib" <<< "$suggests" || fail "prismet's Suggests lacks $lib: $suggests"
done
! grep -Eq 'libav(format|codec|util)' <<< "$(field "$app" Recommends)" || fail "prismet recommends FFmpeg"
cliDepends="$(field "$cli" Depends)"
for lib in libavformat libavcodec libavutil; do
    grep -q "$lib" <<< "$cliDepends" || fail "prismet-analyze's Depends lacks $lib: $cliDepends"
done
# The command line needs no display, no audio server and no plug-in host.
if grep -Eio 'libx[a-z0-9-]*|libjack[a-z0-9.-]*|jackd[0-9]*|libgl[a-z0-9-]*|libxcb[a-z0-9-]*|fonts-[a-z-]*|lv2|vst|prismet\b' <<< "$cliDepends $(field "$cli" Recommends)"; then
    fail "prismet-analyze depends on X11, JACK, fonts or the plug-ins: $cliDepends"
fi

# Extracted into scratch roots, not installed.
root="$scratch/root"
dpkg-deb -x "$app" "$root"
dpkg-deb -x "$cli" "$root"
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
readelf -hW "$root/usr/bin/prismet" | grep -q "Type:.*DYN" || fail "prismet is not a PIE"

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

desktop="$root/usr/share/applications/prismet.desktop"
desktop-file-validate "$desktop" || fail "desktop entry"
grep -qx "Exec=prismet" "$desktop" || fail "desktop Exec"
# The window's class (tests/standalone/window-identity.sh checks the window's side).
grep -qx "StartupWMClass=Prismet" "$desktop" || fail "desktop StartupWMClass"
for size in 16 24 32 48 64 128 256 512; do
    [ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/prismet.png")" = "${size}x${size}" ] \
        || fail "icon size $size"
done

manual() { # PAGE: the page as text in $scratch/man.txt; no warnings
    # Wide enough that no paragraph is broken (or hyphenated) across lines.
    MANWIDTH=1000 man -l "$root/usr/share/man/man1/$1.1.gz" 2>"$scratch/man.err" | col -b > "$scratch/man.txt"
    [ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err"; fail "$1: manual page warnings"; }
    grep -q "$version" "$scratch/man.txt" || fail "$1: the manual page's version"
}
manual prismet-analyze
for option in --json --jsonl --csv --block --report --jobs --target --max-true-peak --preset --dual-mono --album --findings --quiet --help --version "EXIT STATUS" EXAMPLES; do
    grep -q -- "$option" "$scratch/man.txt" || fail "the manual page does not mention $option"
done
grep -q "prismet-analyze package" "$scratch/man.txt" || fail "prismet-analyze(1) does not name its package"
manual prismet
for text in --help --version "EXIT STATUS" "~/.config/KorvelAudio.Prismet.settings" "Audio/MIDI Settings" "prismet package"; do
    grep -qF -- "$text" "$scratch/man.txt" || fail "prismet(1) does not mention $text"
done

# lintian, pedantic and informational: no errors, and no tag about hardening or
# permissions (every tag is printed for reading).
lintian -I --pedantic --tag-display-limit 0 "$app" "$cli" | tee "$scratch/lintian" || true
! grep -q '^E:' "$scratch/lintian" || fail "lintian reports errors"
! grep -E 'hardening-|executable-in-usr-lib|shared-library-is-executable|executable-not-elf-or-script|non-standard-(file|executable|dir)-perm' "$scratch/lintian" \
    || fail "lintian reports hardening or permission tags"
echo "packages OK: $app $cli"
