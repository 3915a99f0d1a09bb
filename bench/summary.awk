# SPDX-License-Identifier: GPL-2.0-or-later
# The summary table of ./bench. Input: each benchmark's output after a header line
#   "\036bench NAME STATUS"   (STATUS: the benchmark's exit status)
# Figure lines read "<figure>: <value> <unit> (budget <budget>; reference <what>: <value>)"
# with an optional verdict after the parenthesis (OVER BUDGET, FAIL, ok). A figure's verdict
# is its own when it states one; else "ok" when its benchmark ended with status 0; else the
# budget read against the value ("<= N", ">= N", a bare N as at most, "Nx" of the reference),
# "?" where the budget cannot be read. A benchmark that printed no figure line shows its
# lines as they are. The last line is "all budgets met" or "BUDGETS FAILED"; the exit
# status is 1 when any benchmark failed.

function trim(text) {
  sub(/^[ \t]+/, "", text)
  sub(/[ \t]+$/, "", text)
  return text
}

# The position of the last occurrence of `part` in `text`, 0 if none.
function last_index(text, part,    at, found) {
  found = 0
  while ((at = index(substr(text, found + 1), part)) > 0) found += at
  return found
}

function is_number(text) {
  return text ~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/
}

# Splits "12.5 ms" into number_part and unit_part; "0.05%" gives 0.05 and "%".
function split_quantity(text,    word, rest) {
  text = trim(text)
  word = text
  sub(/[ \t].*$/, "", word)
  rest = trim(substr(text, length(word) + 1))
  number_part = word
  unit_part = rest
  if (!is_number(number_part) && match(word, /^[-+]?[0-9.]+/)) {
    number_part = substr(word, 1, RLENGTH)
    unit_part = trim(substr(word, RLENGTH + 1) " " rest)
  }
  gsub(/,/, "", number_part)
  return is_number(number_part)
}

# The budget against the value: "ok", "FAIL" or "?".
function judge(value, unit, budget, reference_value,    op, limit, word) {
  budget = trim(budget)
  op = "<="
  if (budget ~ /^(<=|>=)/) {
    op = substr(budget, 1, 2)
    budget = substr(budget, 3)
  } else if (budget ~ /^[<>]/) {
    op = substr(budget, 1, 1)
    budget = substr(budget, 2)
  } else if (budget ~ /^at least /) {
    op = ">="
    budget = substr(budget, 10)
  } else if (budget ~ /^(at most|within) /) {
    sub(/^(at most|within) /, "", budget)
  }
  budget = trim(budget)
  if (match(budget, /^[0-9.]+x/) && substr(budget, RLENGTH + 1, 1) ~ /^( |)$/) {
    if (!is_number(reference_value)) return "?"
    limit = substr(budget, 1, RLENGTH - 1) * reference_value
  } else {
    if (!split_quantity(budget)) return "?"
    limit = number_part
    # The budget's unit is the word after its number; another unit than the value's (ms
    # against s) is not guessed at.
    word = unit_part
    sub(/[ \t].*$/, "", word)
    sub(/[,;]+$/, "", word)
    sub(/[ \t].*$/, "", unit)
    if (word != "" && word != unit) return "?"
  }
  value += 0
  limit += 0
  if (op == "<=") return value <= limit ? "ok" : "FAIL"
  if (op == "<") return value < limit ? "ok" : "FAIL"
  if (op == ">=") return value >= limit ? "ok" : "FAIL"
  return value > limit ? "ok" : "FAIL"
}

function add_row(verdict, figure, value, budget, reference) {
  rows++
  row_verdict[rows] = verdict
  row_figure[rows] = figure
  row_value[rows] = value
  row_budget[rows] = budget
  row_reference[rows] = reference
  row_plain[rows] = ""
  if (length(figure) > width_figure) width_figure = length(figure)
  if (length(value) > width_value) width_value = length(value)
  if (length(budget) > width_budget) width_budget = length(budget)
}

function add_plain(text) {
  rows++
  row_plain[rows] = text
}

# Reads one figure line into the table; 0 when the line is not one.
function take_figure(line,    open, shut, head, colon, inner, marker, at, figure, value,
                     unit, budget, reference, reference_value, verdict) {
  open = index(line, " (budget ")
  if (open == 0) return 0
  head = substr(line, 1, open - 1)
  colon = last_index(head, ": ")
  if (colon == 0) return 0
  figure = trim(substr(head, 1, colon - 1))
  if (!split_quantity(substr(head, colon + 2))) return 0
  value = number_part
  unit = unit_part
  shut = last_index(line, ")")
  if (shut <= open) return 0
  inner = substr(line, open + 9, shut - open - 9)
  marker = substr(line, shut + 1)
  at = index(inner, "; reference ")
  reference = "-"
  reference_value = ""
  if (at > 0) {
    budget = trim(substr(inner, 1, at - 1))
    reference = trim(substr(inner, at + 12))
    colon = last_index(reference, ": ")
    if (colon > 0 && split_quantity(substr(reference, colon + 2))) reference_value = number_part
  } else {
    budget = trim(inner)
  }
  if (marker ~ /OVER BUDGET|FAIL/) {
    verdict = "FAIL"
  } else if (marker ~ /(^|[^A-Za-z])(ok|OK|pass|PASS)([^A-Za-z]|$)/) {
    verdict = "ok"
  } else if (status == 0) {
    verdict = "ok"
  } else {
    verdict = judge(value, unit, budget, reference_value)
  }
  add_row(verdict, figure, value " " unit, budget, reference)
  figures++
  if (verdict == "FAIL") failed_figures++
  return 1
}

function finish_bench(    i, ending) {
  if (name == "") return
  ending = status == 124 ? "timed out" : "exit status " status
  if (figures == 0) {
    add_row(status == 0 ? "ok" : "FAIL", name " (" ending "; no figure lines, its output:)", "",
            "", "")
    for (i = 1; i <= plain_count; i++) add_plain("        " plain[i])
  } else if (status != 0 && (failed_figures == 0 || status != 1)) {
    add_row("FAIL", name " ended: " ending, "", "", "")
  }
  if (status != 0 || failed_figures > 0) failed = 1
  name = ""
}

BEGIN { failed = 0; rows = 0; width_figure = 6; width_value = 5; width_budget = 6 }

/^\036bench / {
  finish_bench()
  name = $2
  status = $3 + 0
  figures = 0
  failed_figures = 0
  plain_count = 0
  next
}

name != "" {
  if (!take_figure($0) && trim($0) != "") plain[++plain_count] = $0
}

END {
  finish_bench()
  format = "%-7s %-" width_figure "s  %-" width_value "s  %-" width_budget "s  %s\n"
  printf format, "verdict", "figure", "value", "budget", "reference"
  for (i = 1; i <= rows; i++) {
    if (row_plain[i] != "") {
      print row_plain[i]
    } else {
      line = sprintf(format, row_verdict[i], row_figure[i], row_value[i], row_budget[i],
                     row_reference[i])
      sub(/[ \t]+\n$/, "\n", line)
      printf "%s", line
    }
  }
  print failed ? "BUDGETS FAILED" : "all budgets met"
  exit failed
}
