#!/usr/bin/env bash
# Compiles one translation unit that includes <windows.h> and then every
# header of the platform interface and of the decorators: none of their
# names may collide with the Windows API's macros.
# Usage: compile_after_windows_h.sh COMPILER SOURCE_DIR
set -euo pipefail
compiler=$1
src=$2
unit=$(mktemp --suffix=.cpp)
trap 'rm -f "$unit"' EXIT
{
  echo '#include <windows.h>'
  for header in "$src"/common/*.h "$src"/platform/*.h "$src"/wrappers/*.h; do
    echo "#include \"${header#"$src"/}\""
  done
} >"$unit"
"$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Wshadow -Werror -I"$src" "$unit"
