#!/usr/bin/env bash
# What installing each Debian package costs on a clean Debian 12 system: for each
# .deb, a fresh minimal root (mmdebstrap, variant "apt": the essential packages and
# apt) gets the package installed with apt, once without and once with the packages
# it recommends; the script prints how many packages came in and their installed
# size in megabytes (from their Installed-Size fields, 10^6 bytes).
# Needs root (or a user namespace), mmdebstrap and a reachable Debian mirror;
# ./test.sh does not run it.
# Usage: tools/clean-install-size.sh [--mirror URL] PACKAGE.deb...
#        (default: the packages ./package.sh built in build/)
set -euo pipefail

mirror=http://deb.debian.org/debian
if [ "${1:-}" = --mirror ]; then mirror=$2; shift 2; fi

root_dir="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -eq 0 ]; then
    shopt -s nullglob
    set -- "$root_dir"/build/prismet*_amd64.deb
    [ $# -gt 0 ] || { echo "no packages in build/: run ./package.sh first" >&2; exit 1; }
fi
command -v mmdebstrap >/dev/null || { echo "mmdebstrap is not installed (apt-get install mmdebstrap)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Prints "PACKAGES MEGABYTES" for installing DEB into a fresh root: measure DEB MODE,
# MODE being --no-install-recommends or --install-recommends.
measure() {
    local deb=$1 mode=$2 target="$scratch/root"
    rm -rf "$target"
    # The hooks run on this side of the chroot and write their lists here (the
    # chroot's /tmp is emptied at the end).
    mmdebstrap --quiet --variant=apt \
        --customize-hook="chroot \"\$1\" dpkg-query -W -f='\${Package}\n' | sort > $scratch/before" \
        --customize-hook="copy-in $deb /tmp" \
        --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $mode /tmp/$(basename "$deb") > $scratch/apt.log 2>&1 || { cat $scratch/apt.log; exit 1; }" \
        --customize-hook="chroot \"\$1\" dpkg-query -W -f='\${Package}\n' | sort > $scratch/after" \
        --customize-hook="chroot \"\$1\" dpkg-query -W -f='\${Package} \${Installed-Size}\n' > $scratch/sizes" \
        bookworm "$target" "$mirror" >"$scratch/mmdebstrap.log" 2>&1 \
        || { cat "$scratch/mmdebstrap.log" >&2; return 1; }
    comm -13 "$scratch/before" "$scratch/after" > "$scratch/new"
    local count kib
    count=$(wc -l < "$scratch/new")
    kib=$(awk 'NR == FNR { wanted[$1] = 1; next } ($1 in wanted) { sum += $2 } END { print sum + 0 }' "$scratch/new" "$scratch/sizes")
    rm -rf "$target"
    echo "$count $(awk -v k="$kib" 'BEGIN { printf "%.1f", k * 1024 / 1e6 }')"
}

printf "%-40s %-26s %-26s\n" "package" "without recommends" "with recommends"
for deb in "$@"; do
    deb=$(readlink -f "$deb")
    name=$(dpkg-deb -f "$deb" Package)
    measure "$deb" --no-install-recommends > "$scratch/bare"
    measure "$deb" --install-recommends > "$scratch/full"
    read -r bare bareMb < "$scratch/bare"
    read -r full fullMb < "$scratch/full"
    printf "%-40s %4d packages %7s MB  %4d packages %7s MB\n" "$name" "$bare" "$bareMb" "$full" "$fullMb"
done
echo "(packages newly installed on a clean Debian 12 root, variant apt, the package itself included)"
