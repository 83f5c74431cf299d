#!/bin/sh
# Makes the font configuration the tests run under: OUT/fonts.conf, which knows only the faces
# of the font packages named after OUT that the system's configuration finds (those under
# /usr/share/fonts; fonts-wine's lie elsewhere, and the program loads them itself), each a link
# in OUT/faces/PACKAGE/, and the system's rendering rules. A test thus cannot pass on a face that
# some other package or the user happened to install. The rules that add font folders or
# configuration of their own (the user's ~/.fonts and fonts.conf, /etc/fonts/local.conf) are left
# out.
set -eu
out=$1
shift
rm -rf "$out/faces"
mkdir -p "$out/faces" "$out/cache"
for package in "$@"; do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'install ok installed' || {
    echo "make-config.sh: the font package $package is not installed" >&2
    exit 1
  }
  mkdir -p "$out/faces/$package"
  dpkg -L "$package" | grep -E '^/usr/share/fonts/' | grep -Ei '\.(ttf|otf|ttc|pfb|pcf|pcf\.gz)$' | while read -r face; do
    [ -f "$face" ] && ln -sf "$face" "$out/faces/$package/"
  done
done
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
  echo '<fontconfig>'
  echo "  <dir>$out/faces</dir>"
  echo "  <cachedir>$out/cache</cachedir>"
  for rule in /etc/fonts/conf.d/*.conf; do
    [ -f "$rule" ] || continue
    grep -q '<dir\|<include' "$rule" && continue
    echo "  <include ignore_missing=\"yes\">$rule</include>"
  done
  echo '</fontconfig>'
} > "$out/fonts.conf.tmp"
mv "$out/fonts.conf.tmp" "$out/fonts.conf"
