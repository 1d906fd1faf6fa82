#!/usr/bin/env bash
# Builds the Debian package from the release build, fails on any error lintian finds in it, and
# checks it as installed files: unpacks it into a scratch root, validates the desktop entries and the MIME type, runs installed programs,
# builds the library's C and C++ examples against the installed header, pkg-config file and CMake
# package only, and lets a private session bus start velisto from the installed service file.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
jobs=${JOBS:-$(nproc)}
cmake --preset package
cmake --build --preset package -j "$jobs"
rm -f build/package/radiosuite_*.deb
cpack --preset package
deb=$(ls build/package/radiosuite_*.deb)
echo "== $deb"
dpkg-deb --info "$deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
failed=0
fail() {
    echo "package check FAILED: $*" >&2
    failed=1
}

echo "== lintian"
# Its warnings are shown; an error fails the check.
lintian --fail-on error --display-level '>=warning' "$deb" || fail "lintian found errors"

echo "== desktop entries"
entries=("$usr"/share/applications/*.desktop)
[ "${#entries[@]}" -eq 3 ] || fail "expected 3 desktop entries, found ${#entries[@]}"
desktop-file-validate "${entries[@]}" || fail "desktop-file-validate"
for entry in "${entries[@]}"; do
    icon=$(sed -n 's/^Icon=//p' "$entry")
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    program=${exec_line%% *}
    [ -x "$root$program" ] || fail "$(basename "$entry"): Exec $program is not in the package"
    for dir in scalable/apps/$icon.svg 16x16/apps/$icon.png 48x48/apps/$icon.png 256x256/apps/$icon.png; do
        [ -f "$usr/share/icons/hicolor/$dir" ] || fail "$(basename "$entry"): icon $dir missing"
    done
done
grep -q '^MimeType=.*application/x-radiosuite-sps;' "$usr/share/applications/org.radiosuite.Spectrograph.desktop" ||
    fail "the spectrograph's entry does not open .sps files"

echo "== MIME type"
mime=$usr/share/mime/packages/radiosuite.xml
xmllint --noout --relaxng data/desktop/mime-info.rng "$mime" || fail "xmllint"
mkdir -p "$work/mime/packages"
cp "$mime" "$work/mime/packages/"
update-mime-database "$work/mime" || fail "update-mime-database"
grep -q 'application/x-radiosuite-sps:\*\.sps' "$work/mime/globs2" || fail ".sps glob not in the database"
grep -q 'application/x-radiosuite-sps' "$work/mime/magic" || fail ".sps magic not in the database"

echo "== a data file opens in the spectrograph from xdg-open"
# The package's share folder with its databases built as the Debian triggers would; the entry's
# program is recorded with its arguments instead of being started.
share=$work/share
mkdir -p "$share/mime/packages" "$share/applications"
cp "$mime" "$share/mime/packages/"
update-mime-database "$share/mime"
printf '#!/bin/sh\necho "$@" > "%s/opened"\n' "$work" > "$work/record"
chmod +x "$work/record"
sed "s|^Exec=|Exec=$work/record $root|" "$usr/share/applications/org.radiosuite.Spectrograph.desktop" \
    > "$share/applications/org.radiosuite.Spectrograph.desktop"
update-desktop-database "$share/applications"
# A file that starts with a data file's header (version 0.1.0), once named .sps and once with a
# name that tells nothing, so that its type comes from its bytes.
sps=$work/data/240305140000.sps
mkdir -p "$work/data"
{
    printf '0000001000'
    head -c 146 /dev/zero
} > "$sps"
cp "$sps" "$work/data/unnamed"
xdg_env=(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID
    XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_DIRS="$share:/usr/share")
for file in "$sps" "$work/data/unnamed"; do
    type=$("${xdg_env[@]}" xdg-mime query filetype "$file")
    [ "$type" = application/x-radiosuite-sps ] || fail "$(basename "$file") is of type '$type'"
done
handler=$("${xdg_env[@]}" xdg-mime query default application/x-radiosuite-sps)
[ "$handler" = org.radiosuite.Spectrograph.desktop ] || fail "the .sps handler is '$handler'"
"${xdg_env[@]}" xvfb-run -a xdg-open "$sps" || fail "xdg-open"
opened=$(cat "$work/opened" 2> /dev/null || true)
[ "$opened" = "$root/usr/bin/spectrograph $sps" ] || fail "xdg-open ran '$opened'"
echo "xdg-open ran: $opened"

echo "== installed programs"
libdir=$(dirname "$(find "$usr/lib" -name 'libvostra.so' | head -n 1)")
[ -n "$libdir" ] && [ -d "$libdir" ] || fail "libvostra.so not in the package"
export LD_LIBRARY_PATH=$libdir
upstream=$(dpkg-deb -f "$deb" Version)
upstream=${upstream%-*}
for program in spectrograph dorvane ondrel velisto updater vostra-cli; do
    no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
    version=$("${no_display[@]}" "$usr/bin/$program" --version) || fail "$program --version"
    echo "$version"
    [[ "$version" =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$program --version said '$version'"
    "${no_display[@]}" "$usr/bin/$program" --help > /dev/null || fail "$program --help"
    "${no_display[@]}" "$usr/bin/$program" -h > /dev/null || fail "$program -h"
    rc=0
    "${no_display[@]}" "$usr/bin/$program" --bogus > /dev/null 2> "$work/usage" || rc=$?
    [ "$rc" -eq 2 ] && [ "$(wc -l < "$work/usage")" -eq 1 ] || fail "$program --bogus: status $rc, $(cat "$work/usage")"
    # Its manual page: the same version, and no complaint from man.
    page=$usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || fail "no manual page for $program"
    zcat "$page" | grep -q "^\.TH .* \"$version\"" || fail "the manual page of $program does not name $version"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "man warns about $program.1: $warnings"
done
# libvostra, and so vostra-cli, has the suite's version.
[ "$("$usr/bin/vostra-cli" --version)" = "vostra-cli $upstream" ] || fail "vostra-cli is not of version $upstream"
[ -f "$libdir/radiosuite/libastro32.so" ] || fail "the planet library is not in the suite's private folder"
"$usr/bin/vostra-cli" --lng 0 --lat 51.4778 --date 2024-03-05 || fail "vostra-cli with a date"

echo "== libvostra examples against the installed files"
examples=$work/examples
mkdir -p "$examples"
cp vostra/tests/examples/rise_set.c vostra/tests/examples/rise_set.cpp vostra/tests/examples/CMakeLists.txt "$examples/"
(
    cd "$examples"
    export PKG_CONFIG_PATH=$libdir/pkgconfig
    pkg-config --modversion vostra
    # The build lines the examples' comments and the README give.
    cc -Wall -Werror rise_set.c $(pkg-config --cflags --libs vostra) -o rise_set_c_pc
    c++ -std=c++20 -Wall -Werror rise_set.cpp $(pkg-config --cflags --libs vostra) -o rise_set_cxx_pc
    cmake -S . -B build -G Ninja -DCMAKE_PREFIX_PATH="$usr" > cmake.log || { cat cmake.log; exit 1; }
    cmake --build build > build.log || { cat build.log; exit 1; }
) || fail "building the examples"
bash vostra/tests/examples/check-examples.sh "$usr/bin/vostra-cli" "$examples/rise_set_c_pc" \
    "$examples/rise_set_cxx_pc" "$examples/build/rise_set_c" "$examples/build/rise_set_cxx" ||
    fail "the examples disagree with vostra-cli"

echo "== velisto started by the session bus"
service=$usr/share/dbus-1/services/Velisto.ClassPublisher.service
mkdir -p "$work/services"
# The scratch root stands for /: the service's program is found under it.
sed "s|^Exec=|Exec=$root|" "$service" > "$work/services/Velisto.ClassPublisher.service"
cat > "$work/session.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$work</listen>
  <servicedir>$work/services</servicedir>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM dbus-run-session --config-file="$work/session.conf" -- bash -c '
    set -e
    reply=$(dbus-send --session --print-reply --reply-timeout=60000 --dest=Velisto.ClassPublisher \
        /ClassPublisher Velisto.ClassPublisher.CreateObject)
    echo "$reply" | grep -q "object path \"/ClassPublisher/" || { echo "$reply"; exit 1; }
    echo "velisto started by the bus and created the object"
    # It ends by itself once the owner of the object (the dbus-send above) has left the bus; if
    # it is still there, end it.
    pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:Velisto.ClassPublisher 2>/dev/null |
        awk "/uint32/ { print \$2 }")
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
' || fail "the bus did not start velisto"

if [ "$failed" -ne 0 ]; then
    echo "package checks FAILED" >&2
    exit 1
fi
echo "package checks passed"
