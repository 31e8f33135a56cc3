#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what it holds: both
# programs and both manual pages where Debian keeps them.
set -euo pipefail
build=$1
out=$(mktemp -d "${TMPDIR:-/tmp}/removecb-package.XXXXXX")
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
shopt -s nullglob
debs=("$out"/removecb_*_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one removecb_<version>_<arch>.deb, found: ${debs[*]:-none}" >&2; exit 1; }
contents=$(dpkg-deb --contents "${debs[0]}")
echo "$contents"
for path in ./usr/bin/removecb ./usr/bin/make-machine \
            ./usr/share/man/man1/removecb.1 ./usr/share/man/man1/make-machine.1; do
  grep -q " $path\(\.gz\)\?\$" <<<"$contents" || { echo "missing from the package: $path" >&2; exit 1; }
done
dpkg-deb --field "${debs[0]}" Package Version Architecture Depends
