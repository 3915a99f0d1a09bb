#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# standard_options.sh CHANGELOG PROGRAM... : each built program answers --help and --version
# without a terminal, a display or its picture files, as GNU programs do (the text on
# standard output, status 0, nothing on standard error), refuses any other argument in two
# lines on standard error with status 2, and reports a help it could not write. The version
# is the one in the package's changelog, followed by the copyright and the licence.
set -u
changelog=${1:?usage: standard_options.sh CHANGELOG PROGRAM...}
shift
version=$(sed -n '1s/^[a-z0-9.+-]* (\([^)]*\)).*/\1/p' "$changelog")
[[ -n $version ]] || { echo "FAIL: no version in $changelog"; exit 1; }
programs=()
for program in "$@"; do programs+=("$(realpath "$program")"); done
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
mkdir "$work/here" && cd "$work/here" || exit 1
failures=0
fail() { echo "FAIL [$name $*]"; failures=$((failures + 1)); }

# run ARGUMENT...: the program with no terminal, no display and nothing to read; sets
# status, out and err.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TERM=dumb "$program" "$@" \
    </dev/null >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

for program in "${programs[@]}"; do
  name=$(basename "$program")

  run --help
  if ((status != 0)) || [[ -n $err ]] || [[ $(head -n 1 <<<"$out") != "Usage: $name [OPTION]" ]]; then
    fail "--help]: status $status, standard error '$err', standard output '$out'"
  elif ! grep -q -- '--version' <<<"$out" || ! grep -q "man $name" <<<"$out"; then
    fail "--help]: names neither --version nor the manual page: '$out'"
  else
    echo "ok [$name --help]"
  fi

  run --version
  first=$(head -n 1 <<<"$out")
  if ((status != 0)) || [[ -n $err ]] || [[ $first != "$name (biorhythm) $version" ]]; then
    fail "--version]: status $status, standard error '$err', first line '$first'"
  elif ! grep -q '^Copyright (C) [0-9]\{4\} ' <<<"$out"; then
    fail "--version]: no copyright line: '$out'"
  elif ! grep -q '^License GPLv2+: GNU GPL version 2 or later ' <<<"$out"; then
    fail "--version]: no licence line: '$out'"
  else
    echo "ok [$name --version]"
  fi

  for arguments in --bogus -x chart.BIO '--help=yes' '-- --help'; do
    # shellcheck disable=SC2086  # each case is a list of words
    run $arguments
    lines=$(wc -l <"$work/err")
    if ((status != 2)) || [[ -n $out ]] || ((lines != 2)) ||
      [[ $(head -n 1 <<<"$err") != "$name: "* ]] ||
      [[ $(tail -n 1 <<<"$err") != "Try '$name --help' for more information." ]]; then
      fail "$arguments]: status $status, standard output '$out', standard error '$err'"
    else
      echo "ok [$name $arguments]"
    fi
  done

  # A C1 control in the complaint would act on the terminal (CSI 2J clears it), be it a byte
  # of its own (an 8-bit terminal) or U+009B (a UTF-8 one).
  for argument in $'--y\x9b2J' $'--y\xc2\x9b2J'; do
    run "$argument"
    if ((status != 2)) || LC_ALL=C grep -q $'[\x80-\x9f]' "$work/err" ||
      ! grep -q '2J' "$work/err"; then
      fail "$(printf '%q' "$argument")]: status $status, standard error $(printf "%q" "$err")"
    else
      echo "ok [$name $(printf '%q' "$argument")]"
    fi
  done

  env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help </dev/null >/dev/full 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
  if ((status != 1)) || [[ $err != "$name: write error: No space left on device" ]]; then
    fail "--help >/dev/full]: status $status, standard error '$err'"
  else
    echo "ok [$name --help >/dev/full]"
  fi
  [[ -z $(ls -A) ]] || fail "]: files were made: $(ls -A)"
done

exit $((failures > 0))
