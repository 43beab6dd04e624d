// Writes the page as one file: the markup with the application icon, the core's script (the
// wasm inside it) and the page's script put in their places.
// Usage: node inline_page.mjs MARKUP CORE_SCRIPT PAGE_SCRIPT ICON OUTPUT
import { readFileSync, writeFileSync } from 'node:fs';

const [markupFile, coreFile, pageFile, iconFile, outputFile] = process.argv.slice(2);

// Inside a script element the parser ends the script at "</script" and changes its state at
// "<!--": neither may occur in an inlined script.
function inlined(file) {
  const text = readFileSync(file, 'utf8');
  const found = /<\/script|<!--/i.exec(text);
  if (found) throw new Error(`${file} holds "${found[0]}" at ${found.index} and cannot be inlined`);
  return text;
}

// The page's script goes in without its whole-line comments and its indentation, which its
// readers have in the source; no line of it starts inside a string.
const withoutComments = (script) =>
  script
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '' && !line.startsWith('//'))
    .join('\n');

const parts = {
  '@ICON@': `data:image/png;base64,${readFileSync(iconFile).toString('base64')}`,
  '@CORE_SCRIPT@': inlined(coreFile),
  '@PAGE_SCRIPT@': withoutComments(inlined(pageFile)),
};
let page = readFileSync(markupFile, 'utf8');
for (const [mark, text] of Object.entries(parts)) {
  if (page.split(mark).length !== 2) throw new Error(`${markupFile} must hold ${mark} exactly once`);
  page = page.replace(mark, () => text);
}
writeFileSync(outputFile, page);
