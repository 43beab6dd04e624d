// Writes the page as one file: the markup with the application icon, the core's script (the
// wasm inside it) and the page's script (its modules bundled into one) put in their places.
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

const parts = {
  '@ICON@': `data:image/png;base64,${readFileSync(iconFile).toString('base64')}`,
  '@CORE_SCRIPT@': inlined(coreFile),
  '@PAGE_SCRIPT@': inlined(pageFile),
};
let page = readFileSync(markupFile, 'utf8');
for (const [mark, text] of Object.entries(parts)) {
  if (page.split(mark).length !== 2) throw new Error(`${markupFile} must hold ${mark} exactly once`);
  page = page.replace(mark, () => text);
}
writeFileSync(outputFile, page);
