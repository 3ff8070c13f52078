#!/usr/bin/env bash
# module_symbols.sh MODULE MAP ARCHIVE...: the code module exports what its version
# script names global (its entry), nothing else; it defines nothing
# that the engine's and the platform layer's libraries (the archives) define; and it
# holds no engine state of its own (a data object of the engine's namespace bound inside the module
# would be a second copy of it). Type descriptions made per type (virtual tables,
# type information, the component and record descriptions of a type) are no state.
set -u
module=$1 map=$2
shift 2
status=0
# Strong definitions (code and data, not the per-use copies of inline code).
# (The module's own are local, but for the entry: any case there.)
defined() { nm -C --defined-only "${@:2}" 2>/dev/null | awk -v kinds="$1" '$2 ~ kinds {$1=""; $2=""; sub(/^  /, ""); print}' | sort -u; }
twice=$(comm -12 <(defined '^[TtDdBbRr]$' "$module") <(defined '^[TDBR]$' "$@"))
if [ -n "$twice" ]; then
  echo "the module defines what the engine or the platform layer defines:"
  echo "$twice" | head -20
  status=1
fi
exported=$(nm -D --defined-only "$module" | awk '{print $3}' | c++filt | sort)
wanted=$( (echo bagbattle_hotupdate_entry; sed -n 's/^ *\(engine::[A-Za-z_:]*\);$/\1/p' "$map") | sort)
extra=$(comm -23 <(echo "$exported") <(echo "$wanted"))
if [ -n "$extra" ] || ! grep -qx bagbattle_hotupdate_entry <<<"$exported"; then
  echo "the module exports other symbols than its entry and the engine's inline state:"
  echo "${extra:-(no entry)}"
  status=1
fi
# Local data (b/d/r/u/v/V) of the engine's namespace.
own=$(nm -C --defined-only "$module" | awk '$2 ~ /^[bBdDuVv]$/ {$1=""; $2=""; sub(/^  /, ""); print}' |
  grep -E '^(guard variable for )?engine::' |
  grep -vE '^(guard variable for )?engine::(TypeInfoOf|TypeNameOf|RecordFieldsOf)<' |
  grep -vxF -f <(echo "$wanted") || true)
if [ -n "$own" ]; then
  echo "the module holds engine state of its own:"
  echo "$own"
  status=1
fi
[ $status -eq 0 ] && echo "the module exports its entry only and holds no engine state"
exit $status
