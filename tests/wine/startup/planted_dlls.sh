#!/usr/bin/env bash
# DLLs planted beside setup.exe are never loaded: the setup is copied into a Downloads folder
# together with a marker DLL under the names of the libraries that the setup, the shell and the
# theme code load by name; an unattended install from there still succeeds, and the marker log
# stays empty. The marker itself is shown to work first, so an empty log means something.
# Usage: planted_dlls.sh <setup.exe> <wine_launch.exe> <planted.dll> <product folder>
set -uo pipefail
setup=$1 launch=$2 planted=$3 product=$4
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# Libraries that are no KnownDLLs and that the setup, comctl32, the shell (links, the folder
# picker, ShellExecute), the theme code and COM load by name on Windows or under wine.
names=(comctl32.dll uxtheme.dll shcore.dll dwmapi.dll msimg32.dll version.dll winmm.dll propsys.dll
       windowscodecs.dll cryptbase.dll profapi.dll userenv.dll apphelp.dll ntmarta.dll dbghelp.dll
       mpr.dll netapi32.dll wintrust.dll crypt32.dll urlmon.dll iertutil.dll wininet.dll shdocvw.dll
       ieframe.dll explorerframe.dll linkinfo.dll ntshrui.dll cscapi.dll srvcli.dll dnsapi.dll
       iphlpapi.dll secur32.dll sspicli.dll bcrypt.dll textshaping.dll usp10.dll riched20.dll msls31.dll
       gdiplus.dll oleacc.dll actxprxy.dll twinapi.dll wtsapi32.dll winsta.dll powrprof.dll
       kernel.appcore.dll edputil.dll slc.dll sppc.dll cfgmgr32.dll devobj.dll dwrite.dll d2d1.dll
       d3d11.dll dxgi.dll xmllite.dll winspool.drv)

log="$WINEPREFIX/drive_c/planted.log"
downloads="$WINEPREFIX/drive_c/users/Public/Downloads"
mkdir -p "$downloads"

# The marker works: loaded by full path, it writes its line (through the rundll32 of the DLL's
# own machine type: syswow64 holds the 32-bit one).
cp "$planted" "$downloads/marker_probe.dll"
rundll32='C:\windows\system32\rundll32.exe'
[ "${LANE_PE_MACHINE:-8664}" == 14c ] && rundll32='C:\windows\syswow64\rundll32.exe'
timeout 60 wine "$rundll32" 'C:\users\Public\Downloads\marker_probe.dll,Probe' >/dev/null 2>&1
if grep -aq 'marker_probe' <(iconv -f UTF-16LE -t UTF-8 "$log" 2>/dev/null); then
  echo "ok: the marker DLL writes its line when loaded"
else
  fail "the marker DLL wrote nothing when loaded: the test below would prove nothing"
fi
rm -f "$log" "$downloads/marker_probe.dll"

cp "$setup" "$downloads/setup.exe"
for n in "${names[@]}"; do cp "$planted" "$downloads/$n"; done

timeout 240 wine "$launch" 'C:\users\Public\Downloads\setup.exe' '/s /d=C:\Planted' >/dev/null 2>&1
rc=$?
[ "$rc" -eq 0 ] && echo "ok: exit code 0" || fail "exit code $rc, expected 0"
for f in QnMgr.exe Tavicore.dll Data/Skin/Default/skin.ini; do
  if cmp -s "$product/InstallDir/$f" "$WINEPREFIX/drive_c/Planted/Corbelwick/$f"; then
    echo "ok: installed $f"
  else
    fail "$f missing or different in C:\\Planted\\Corbelwick"
  fi
done
if [ -s "$log" ]; then
  fail "planted DLLs were loaded: $(iconv -f UTF-16LE -t UTF-8 "$log" | tr -d '\r' | tr '\n' ' ')"
else
  echo "ok: no planted DLL was loaded"
fi
exit $status
