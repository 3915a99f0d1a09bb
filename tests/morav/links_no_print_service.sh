#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# links_no_print_service.sh PROGRAM: fails when the program loads libcups, and shows the
# line of ldd that says so.
program=$1
libraries=$(ldd "$program") || { echo "ldd cannot read $program" >&2; exit 1; }
if printf '%s\n' "$libraries" | grep -i 'libcups'; then
  echo "$program loads the print service, though it never prints" >&2
  exit 1
fi
exit 0
