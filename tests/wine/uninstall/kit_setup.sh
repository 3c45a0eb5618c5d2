#!/usr/bin/env bash
# The vendor's way: the kit as "cmake --install" writes it (packtool, the stub and the uninstaller
# of this build's machine type, in one bin folder), a product folder without unstall.exe, a setup
# made with the kit's make-setup: it adds the kit's uninstaller and says so; the setup installs
# unattended, the installed unstall.exe is the kit's, and "unstall.exe /s" removes the product,
# leaving nothing.
# Usage: kit_setup.sh <native build dir> <this build dir> <stub name> <uninstaller name>
#                     <wine_launch.exe> <example product folder> <commands file> <version>
NATIVE_BUILD=$1 WIN_BUILD=$2 STUB_NAME=$3 UNINSTALLER_NAME=$4 LAUNCH_EXE=$5 EXAMPLE_DIR=$6 COMMANDS=$7 VERSION=$8
work=$(mktemp -d /tmp/kit-setup.XXXXXX)
trap 'rm -rf "$work"' EXIT

kit=$work/kit
for build in "$NATIVE_BUILD" "$WIN_BUILD"; do
  cmake --install "$build" --prefix "$kit" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; echo "FAIL: cmake --install $build" >&2; exit 1; }
done
PACKTOOL=$kit/bin/packtool
for f in packtool "$STUB_NAME" "$UNINSTALLER_NAME"; do
  [ -f "$kit/bin/$f" ] || { echo "FAIL: the kit has no bin/$f" >&2; ls -l "$kit/bin" >&2; exit 1; }
done

# The example product without its uninstaller, made into a setup before lib.sh is sourced (it
# resolves the setup's Windows path once).
PRODUCT_DIR=$work/product
cp -r "$EXAMPLE_DIR" "$PRODUCT_DIR" || exit 1
rm -f "$PRODUCT_DIR/InstallDir/unstall.exe"
"$PACKTOOL" make-setup --stub "$kit/bin/$STUB_NAME" "$PRODUCT_DIR" --commands "$COMMANDS" --version "$VERSION" \
  -o "$work/setup.exe" >"$work/make-setup.log" 2>&1 ||
  { cat "$work/make-setup.log" >&2; echo "FAIL: make-setup" >&2; exit 1; }
SETUP_EXE=$work/setup.exe
UNINSTALL_EXE=$kit/bin/$UNINSTALLER_NAME
. "$(dirname "$0")/lib.sh"
cat "$work/make-setup.log"
check "make-setup says it added the kit's uninstaller" \
  "$(grep -cF "added $kit/bin/$UNINSTALLER_NAME as \$InstallDir\\unstall.exe" "$work/make-setup.log")" 1
check "no warning of a missing uninstaller" "$(grep -c 'no-uninstaller' "$work/make-setup.log")" 0

install_example   # also: the installed unstall.exe is the kit's (the program this test expects)
check "the uninstall entry names it" "$(reg_value "$UNINSTALL_KEY" UninstallString)" "\"$pf_win\\Corbelwick\\unstall.exe\""
run_uninstaller /s
check "unstall.exe /s exit code" "$?" "$EXIT_REMOVED"
check "nothing of the product remains" "$(remains)" ""
finish
