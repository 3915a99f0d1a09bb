// SPDX-License-Identifier: GPL-2.0-or-later
// The site as morav's browser tests serve it: a copy in a fresh scratch folder with the test
// title pictures (MORAV_TEST_PICTURES) in place of the drawn ones, and the pages morav shows
// for them on the scripted platform (MORAV_EXPECTED_PAGES): { served, pages }.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { checkSite } from './browser.mjs';

export function moravTestSite(site, picturesTool, expectedTool, scratch) {
  fs.rmSync(scratch, { recursive: true, force: true });
  const pages = path.join(scratch, 'pages');
  const served = path.join(scratch, 'site');
  fs.mkdirSync(pages, { recursive: true });
  checkSite(site, ['morav.html', 'morav.js', 'morav.wasm']);
  fs.cpSync(site, served, { recursive: true });
  for (const file of ['morav.lgt', 'morav.lgb']) fs.rmSync(path.join(served, file), { force: true });
  execFileSync(picturesTool, [served], { stdio: 'inherit' });
  execFileSync(expectedTool, [served, pages], { stdio: 'inherit' });
  return { served, pages };
}
