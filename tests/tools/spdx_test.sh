#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# spdx_test.sh SPDX_TOOL: the licence line lands in each kind of file in that kind's comment,
# below the line that has to stay first; a file that has one, or takes none, is left alone;
# --check lists the files without one, and those of a kind it knows no comment for.
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
readonly kLine='SPDX-License-Identifier: GPL-2.0-or-later'

# Each case: a file's name, its text, and its text once the tool has been over it.
names=() befores=() afters=()
add_case() { names+=("$1"); befores+=("$2"); afters+=("$3"); }
add_case source.cpp $'// What it is for.\nint main() {}\n' \
  "// $kLine"$'\n// What it is for.\nint main() {}\n'
add_case script.sh $'#!/usr/bin/env bash\n# What it does.\necho ran\n' \
  $'#!/usr/bin/env bash\n'"# $kLine"$'\n# What it does.\necho ran\n'
add_case command $'#!/bin/sh\necho ran\n' $'#!/bin/sh\n'"# $kLine"$'\necho ran\n'
add_case tool.mjs $'#!/usr/bin/env node\nconsole.log(1);\n' \
  $'#!/usr/bin/env node\n'"// $kLine"$'\nconsole.log(1);\n'
add_case CMakeLists.txt $'add_subdirectory(a)\n' "# $kLine"$'\nadd_subdirectory(a)\n'
add_case page.html $'<!doctype html>\n<title>t</title>\n' \
  $'<!doctype html>\n'"<!-- $kLine -->"$'\n<title>t</title>\n'
add_case icon.svg $'<?xml version="1.0"?>\n<svg/>\n' \
  $'<?xml version="1.0"?>\n'"<!-- $kLine -->"$'\n<svg/>\n'
add_case site.css $'html { margin: 0; }\n' "/* $kLine */"$'\nhtml { margin: 0; }\n'
add_case page.1 $'.TH PAGE 1\n' ".\\\" $kLine"$'\n.TH PAGE 1\n'
add_case entry.desktop $'[Desktop Entry]\nType=Application\n' \
  "# $kLine"$'\n[Desktop Entry]\nType=Application\n'
add_case _completion.zsh $'#compdef kavel\n_arguments\n' \
  $'#compdef kavel\n'"# $kLine"$'\n_arguments\n'
add_case no_last_newline.h '#pragma once' "// $kLine"$'\n#pragma once'
add_case already.cpp $'// SPDX-License-Identifier: MIT\nint x;\n' \
  $'// SPDX-License-Identifier: MIT\nint x;\n'
add_case data.json $'{"a": 1}\n' $'{"a": 1}\n'
add_case notes.md $'# Notes\n' $'# Notes\n'

# The tool over each file alone, so that its verdict of each is seen.
mkdir "$work/tree" && cd "$work/tree" || exit 1
for index in "${!names[@]}"; do
  printf '%s' "${befores[index]}" >"${names[index]}"
done
chmod 755 script.sh command

listed=$("$tool" --check "${names[@]}" 2>&1)
status=$?
expected_listed=$(for index in "${!names[@]}"; do
  [[ ${befores[index]} == "${afters[index]}" ]] || echo "no licence line (run tools/spdx): ${names[index]}"
done)
((status == 1)) || fail "check: status $status where files lack the line"
[[ $listed == "$expected_listed" ]] || fail "check listed:"$'\n'"$listed"$'\n'"not:"$'\n'"$expected_listed"

"$tool" "${names[@]}" || fail "adding: status $?"
for index in "${!names[@]}"; do
  name=${names[index]}
  if [[ $(cat "$name"; echo .) != "${afters[index]}." ]]; then
    fail "$name reads:"$'\n'"$(cat "$name")"
  else
    echo "ok [$name]"
  fi
done
[[ $(stat -c %a script.sh) == 755 ]] || fail "script.sh lost its mode: $(stat -c %a script.sh)"
[[ $(./script.sh) == ran && $(./command) == ran ]] || fail "the scripts no longer run"

"$tool" --check "${names[@]}" 2>&1 || fail "check after adding: $("$tool" --check "${names[@]}" 2>&1)"
before=$(cat "${names[@]}")
"$tool" "${names[@]}"
[[ $(cat "${names[@]}") == "$before" ]] || fail "a second run changed the files"

# A kind the tool knows no comment for is told of, never written to.
printf 'plain\n' >plain
listed=$("$tool" plain 2>&1)
status=$?
if ((status != 1)) || [[ $listed != "no comment known for its kind (see tools/spdx): plain" ]] ||
  [[ $(cat plain) != plain ]]; then
  fail "a file of no known kind: status $status, told '$listed', now '$(cat plain)'"
else
  echo "ok [plain]"
fi

# The tool over the tree goes over itself too, and has to end well when its own file grows.
cp "$tool" own_copy
listed=$(./own_copy own_copy 2>&1)
status=$?
if ((status != 0)) || [[ -n $listed ]] || [[ $(sed -n 2p own_copy) != "# $kLine" ]]; then
  fail "the tool over itself: status $status, told '$listed', its second line '$(sed -n 2p own_copy)'"
else
  echo "ok [the tool over itself]"
fi

exit $((failures > 0))
