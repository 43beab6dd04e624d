// Writes a page as one file: the markup with each mark ("@PAGE_SCRIPT@") replaced by the files
// named for it, one after another: a PNG as a data: URL (the application icon), a script as
// its text (a module with its wasm inside, a page's modules bundled into one), a module's wasm
// as its raw deflate in base64, which the page inflates (less than half the raw wasm's base64).
// The markup's comments and indentation are left out and its style sheets minified by esbuild,
// which the page's readers have in the source.
// Usage: node inline_page.mjs ESBUILD MARKUP OUTPUT MARK=FILE...
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { constants, deflateRawSync } from 'node:zlib';

const [esbuild, markupFile, outputFile, ...partFiles] = process.argv.slice(2);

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

const parts = {};
for (const part of partFiles) {
  const [, mark, file] = /^(@[A-Z_]+@)=(.+)$/.exec(part) ?? [];
  if (!mark) throw new Error(`"${part}" is no MARK=FILE`);
  let text;
  if (file.endsWith('.png')) text = `data:image/png;base64,${readFileSync(file).toString('base64')}`;
  else if (file.endsWith('.wasm')) text = deflateRawSync(readFileSync(file), { level: constants.Z_BEST_COMPRESSION }).toString('base64');
  else text = inlined(file);
  parts[mark] = mark in parts ? `${parts[mark]}\n${text}` : text;
}
let page = compact(readFileSync(markupFile, 'utf8'));
for (const [mark, text] of Object.entries(parts)) {
  if (page.split(mark).length !== 2) throw new Error(`${markupFile} must hold ${mark} exactly once`);
  page = page.replace(mark, () => text);
}
writeFileSync(outputFile, page);
