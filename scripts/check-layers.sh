#!/usr/bin/env bash
# Fails when a file in src/ includes a header of a layer above its own. The
# libraries' include roots already refuse most of these; this also catches a
# relative path ("../browser/Main.h") and Qt in the plain C++ layers.
#   scripts/check-layers.sh [SRC]   check SRC (default: src of this checkout)
#   scripts/check-layers.sh --self-test
#                                   plant upward includes in a copy of src and
#                                   expect each one to be reported
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# Layers from the bottom up. A layer may include itself and the layers it names.
declare -A may=(
  [core]="core"
  [catalogue]="core catalogue"
  [platform]="core platform"
  [browser]="core catalogue platform browser"
  [setup]="core catalogue platform setup"
  [program]="core catalogue platform browser setup program"
)

layer_of() {  # file path relative to src
  case "$1" in
    platform/core/*) echo core ;;
    catalogue/*) echo catalogue ;;
    platform/*) echo platform ;;
    browser/*) echo browser ;;
    setup/*) echo setup ;;
    */*) echo "no" ;;
    *) echo program ;;
  esac
}

# The header an include names, relative to src, or nothing when it is not one
# of ours (system, Qt, generated). Looks beside the including file first, as
# the compiler does, then from src ("platform/core/X.h"), then in every folder
# (a bare name, whichever library's root would give it).
resolve() {  # src root, including file (relative), included name
  local src=$1 dir name=$3 f
  dir=${2%/*}
  [ "$dir" = "$2" ] && dir=.
  for f in "$dir/$name" "$name" "${folders[@]/%//$name}"; do
    if [ -f "$src/$f" ]; then
      if [[ $f == *..* ]]; then
        realpath -m --relative-to="$src" "$src/$f"
      else
        echo "${f#./}"
      fi
      return
    fi
  done
}

check() {  # src root; prints each upward include, fails when there is one
  local src=$1 bad=0 file rel layer line name target to folders
  mapfile -t folders < <(cd "$src" && find . -mindepth 1 -type d -printf '%P\n' | sort)
  while IFS= read -r file; do
    rel=${file#"$src"/}
    layer=$(layer_of "$rel")
    while IFS= read -r line; do
      [[ ${line#*:} =~ include[[:space:]]*[\"\<]([^\">]+) ]] || continue
      name=${BASH_REMATCH[1]}
      if [[ ${line#*:} =~ \<Q ]]; then
        if [ "$layer" = core ] || [ "$layer" = catalogue ]; then
          echo "src/$rel:${line%%:*}: <$name>: the $layer layer has no Qt"
          bad=1
        fi
        continue
      fi
      [[ ${line#*:} =~ \" ]] || continue
      target=$(resolve "$src" "$rel" "$name")
      [ -n "$target" ] || continue
      to=$(layer_of "$target")
      if [ "$to" = no ] || [ "$layer" = no ]; then
        echo "src/$rel:${line%%:*}: \"$name\" is src/$target: a folder of no layer (scripts/check-layers.sh)"
        bad=1
      elif [[ " ${may[$layer]} " != *" $to "* ]]; then
        echo "src/$rel:${line%%:*}: \"$name\" is src/$target: the $layer layer may not include the $to layer"
        bad=1
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" || true)
  done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
  return $bad
}

self_test() {
  local failed=0 case file include
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$here/src" "$work/clean"
  if ! check "$work/clean" >/dev/null; then
    echo "self-test: the unchanged tree fails"
    return 1
  fi
  # file that gets the include | the include
  local cases=(
    'catalogue/UTools.cpp|#include "Main.h"'
    'catalogue/UTools.h|#include "../setup/UFormSetup.h"'
    'catalogue/UDB61.cpp|#include <QWidget>'
    'platform/Ansi.cpp|#include "UDB61.h"'
    'platform/Seams.h|#include "pos/UFormPOS.h"'
    'platform/core/SysUtils.cpp|#include "Ansi.h"'
    'platform/core/IniFile.h|#include "../../catalogue/UTools.h"'
    'browser/UFormAbout.cpp|#include "UFormSetup.h"'
    'browser/pos/UFormPOS.cpp|#include "RunMode.h"'
    'setup/UAgreement.cpp|#include "Main.h"'
  )
  for case in "${cases[@]}"; do
    file=${case%%|*}
    include=${case#*|}
    rm -rf "$work/planted"
    cp -r "$work/clean" "$work/planted"
    printf '\n%s\n' "$include" >>"$work/planted/$file"
    if check "$work/planted" >/dev/null; then
      echo "self-test: not reported: $include in src/$file"
      failed=1
    fi
  done
  [ $failed = 0 ] && echo "self-test: ${#cases[@]} planted upward includes reported, the tree passes"
  return $failed
}

if [ "${1:-}" = --self-test ]; then
  self_test
elif check "${1:-$here/src}"; then
  echo "include layers: no upward include"
else
  echo "include layers: upward includes found (layers from the bottom: platform core, catalogue, platform, browser and setup, program)"
  exit 1
fi
