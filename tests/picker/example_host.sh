#!/usr/bin/env bash
# The host kit as a host author gets it: install the zandrel component into a temporary prefix,
# build the example host from a copy of its sources against that prefix only (find_package, and
# pkg-config for a second build), register the installed library in a scratch registry and run the
# host, which creates the control, opens the drop-down, chooses a colour and checks its event log.
# Also: an install with --prefix /usr uses the platform's library folder.
# Arguments: the build tree, the example's source folder, the C++ compiler, extra compiler flags.
set -euo pipefail
build=$1 example=$2 cxx=$3 flags=${4:-}
work=$(mktemp -d /tmp/zandrel-kit-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" --component zandrel > "$work/install.log"
cp -r "$example" "$work/src"  # the author's own copy: nothing of the source tree is reachable

cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" > "$work/configure.log" \
  || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" > "$work/build.log" || { cat "$work/build.log"; exit 1; }

libdir=$(dirname "$(find "$prefix" -name libzandrel.so)")
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046,SC2086
"$cxx" $flags -fPIC -o "$work/colorpick-host-pc" "$work/src/main.cpp" \
  $(pkg-config --cflags --libs zandrel Qt6Widgets)

export ZANDREL_REGISTRY=$work/registry.reg QT_QPA_PLATFORM=offscreen
"$prefix/bin/zandrel-regsvr" "$libdir/libzandrel.so"
"$work/build/colorpick-host"
"$work/colorpick-host-pc" > "$work/pc.log" || { cat "$work/pc.log"; exit 1; }
"$prefix/bin/zandrel-regsvr" /u "$libdir/libzandrel.so"

# The platform's library folder under /usr (staged with DESTDIR).
arch=$("$cxx" -print-multiarch 2>/dev/null || true)
DESTDIR=$work/stage cmake --install "$build" --prefix /usr --component zandrel > /dev/null
if [[ -n $arch && -f /etc/debian_version ]]; then
  for f in libzandrel.so libzandrel-kit.a pkgconfig/zandrel.pc cmake/zandrel/zandrelConfig.cmake; do
    [[ -f $work/stage/usr/lib/$arch/$f ]] || { echo "missing /usr/lib/$arch/$f"; exit 1; }
  done
fi
echo "example host built and run from the installed kit"
