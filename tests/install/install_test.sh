#!/bin/sh
# Installs the build tree into a scratch prefix, then builds and runs a small
# C program with nothing but the installed tree and pkg-config.
# usage: install_test.sh BUILD_DIR SOURCE_FILE
set -eu
build=$1
src=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cmake --install "$build" --prefix "$dir/prefix" >/dev/null
for f in lib/libvarko64.so lib/libtevro64.so include/varko.h include/tevro.h bin/varko lib/pkgconfig/varko.pc; do
  [ -e "$dir/prefix/$f" ] || { echo "missing $f"; exit 1; }
done
export PKG_CONFIG_PATH="$dir/prefix/lib/pkgconfig"
cc -o "$dir/hello" "$src" $(pkg-config --cflags --libs varko) -lm -Wl,-rpath,"$dir/prefix/lib"
"$dir/hello"
"$dir/prefix/bin/varko" --version
