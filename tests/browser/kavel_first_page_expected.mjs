// SPDX-License-Identifier: GPL-2.0-or-later
// kavel's dialogue to its first chart page (a chart of 30 days from 1 March 1990 for a
// birthday of 5 March 1960, all cycles, on the screen) and the page kavel::run shows for it
// on the scripted platform, for the tests that type it in the browser.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';

export const kFirstPageAnswers = ['3', '1', '1990', '3', '5', '1960', '30', 'A'];
// The same dialogue for a chart of `days` days.
export const chartAnswers = (days) =>
  [...kFirstPageAnswers.slice(0, 6), String(days), ...kFirstPageAnswers.slice(7)];
// The keys of answers typed, each ended with Enter.
export const typedKeys = (answers) => answers.flatMap((answer) => [...answer, 'Enter']);

// A fresh scratch folder holding the expected page, drawn by KAVEL_EXPECTED_PAGE for the
// title's Space, each answer ended with Enter and the screen's "1": its path.
export function expectedFirstPage(expectedTool, scratch) {
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  const keys = [' ', ...typedKeys(kFirstPageAnswers), '1'];
  const expected = path.join(scratch, 'first-chart-page.pgm');
  execFileSync(expectedTool, [expected, ...keys], { stdio: 'inherit' });
  return expected;
}
