# shellcheck shell=bash
# Sourced by the explainer's benchmark scripts: generate NAME COMMAND... writes COMMAND's output
# to $inputs/NAME once, through a temporary name, so that an interrupted generation is never
# taken for a whole input.
generate() {
  local name=$1 inputs=${inputs:?the folder of inputs, set before sourcing}
  shift
  [ -f "$inputs/$name" ] && return
  echo "generating $name" >&2
  "$@" >"$inputs/$name.partial"
  mv "$inputs/$name.partial" "$inputs/$name"
}
