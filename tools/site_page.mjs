// SPDX-License-Identifier: GPL-2.0-or-later
// node tools/site_page.mjs PAGE OUTPUT: copies a page of the site, with each script it marks
// `<script src="NAME" data-inline></script>` written into it from NAME beside the page: a
// script the page needs before anything else comes, without a request of its own.
import fs from 'node:fs';
import path from 'node:path';

const [page, output] = process.argv.slice(2);
if (!page || !output) {
  console.error('usage: node site_page.mjs PAGE OUTPUT');
  process.exit(2);
}

const kMarkedScript = /<script src="([^"]+)" data-inline><\/script>/g;
const kMarkedStyle = /<link rel="stylesheet" href="([^"]+)" data-inline>/g;
const besidePage = (name) => fs.readFileSync(path.join(path.dirname(page), name), 'utf8').trimEnd();
// The page's parser would end the element there.
function writable(name, text, end) {
  if (text.toLowerCase().includes(end) || text.includes('<!--')) {
    throw new Error(`${name} cannot be written into ${page}: it holds "${end}" or "<!--"`);
  }
  return text;
}
const text = fs.readFileSync(page, 'utf8')
  .replace(kMarkedScript, (marked, name) => `<script>\n${writable(name, besidePage(name), '</script')}\n</script>`)
  .replace(kMarkedStyle, (marked, name) => `<style>\n${writable(name, besidePage(name), '</style')}\n</style>`);
fs.writeFileSync(output, text);
