// Writes the page as one file: the markup with the application icon, the core's script (the
// wasm inside it) and the page's script (its modules bundled into one) put in their places. The
// markup's comments and indentation are left out and its style sheets minified by esbuild,
// which the page's readers have in the source.
// Usage: node inline_page.mjs ESBUILD MARKUP CORE_SCRIPT PAGE_SCRIPT ICON OUTPUT
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';

const [esbuild, markupFile, coreFile, pageFile, iconFile, outputFile] = process.argv.slice(2);

// Inside a script element the parser ends the script at "</script" and changes its state at
// "<!--": neither may occur in an inlined script.
function inlined(file) {
  const text = readFileSync(file, 'utf8');
  const found = /<\/script|<!--/i.exec(text);
  if (found) throw new Error(`${file} holds "${found[0]}" at ${found.index} and cannot be inlined`);
  return text;
}

const minifiedStyle = (css) =>
  execFileSync(esbuild, ['--loader=css', '--minify', '--target=chrome95,firefox100,safari15', '--log-level=warning'], {
    input: css,
    encoding: 'utf8',
  }).trim();

// The markup holds no element whose text keeps its white space, so every line can be trimmed.
const compact = (markup) =>
  markup
    .replace(/<!--[\s\S]*?-->\n?/g, '')
    .replace(/(<style[^>]*>)([\s\S]*?)(<\/style>)/g, (_, open, css, close) => open + minifiedStyle(css) + close)
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .join('\n');

const parts = {
  '@ICON@': `data:image/png;base64,${readFileSync(iconFile).toString('base64')}`,
  '@CORE_SCRIPT@': inlined(coreFile),
  '@PAGE_SCRIPT@': inlined(pageFile),
};
let page = compact(readFileSync(markupFile, 'utf8'));
for (const [mark, text] of Object.entries(parts)) {
  if (page.split(mark).length !== 2) throw new Error(`${markupFile} must hold ${mark} exactly once`);
  page = page.replace(mark, () => text);
}
writeFileSync(outputFile, page);
