// A workbook's parts as the page's tests read them, apart from the tier's own reader: the zip's
// central directory found from its end, each entry's record and its bytes (stored, or inflated
// by node's zlib); and a sheet's cells from its XML, each a number's text or a text.
import assert from 'node:assert/strict';
import { inflateRawSync } from 'node:zlib';

const END_OF_DIRECTORY = 0x06054b50;
const DIRECTORY_RECORD = 0x02014b50;
const LOCAL_HEADER = 0x04034b50;

// Each entry in the directory's order: { name, method, crc, size, raw (its bytes as stored),
// data (as inflated) }. The workbooks of the tests are far from needing zip64.
export function zipEntries(bytes) {
  let end = bytes.length - 22;
  while (end >= 0 && bytes.readUInt32LE(end) !== END_OF_DIRECTORY) --end;
  assert.ok(end >= 0, 'no end of the central directory');
  const count = bytes.readUInt16LE(end + 10);
  const entries = [];
  for (let i = 0, at = bytes.readUInt32LE(end + 16); i < count; ++i) {
    assert.equal(bytes.readUInt32LE(at), DIRECTORY_RECORD, `directory record ${i}`);
    const method = bytes.readUInt16LE(at + 10);
    const crc = bytes.readUInt32LE(at + 16);
    const compressedSize = bytes.readUInt32LE(at + 20);
    const size = bytes.readUInt32LE(at + 24);
    const nameLength = bytes.readUInt16LE(at + 28);
    const local = bytes.readUInt32LE(at + 42);
    const name = bytes.toString('utf8', at + 46, at + 46 + nameLength);
    at += 46 + nameLength + bytes.readUInt16LE(at + 30) + bytes.readUInt16LE(at + 32);
    assert.equal(bytes.readUInt32LE(local), LOCAL_HEADER, `${name}: its local header`);
    const dataAt = local + 30 + bytes.readUInt16LE(local + 26) + bytes.readUInt16LE(local + 28);
    const raw = bytes.subarray(dataAt, dataAt + compressedSize);
    const data = method === 8 ? inflateRawSync(raw) : raw;
    assert.equal(data.length, size, `${name}: its size`);
    entries.push({ name, method, crc, size, raw, data });
  }
  return entries;
}

const unescaped = (text) =>
  text.replace(/&(#x[0-9a-f]+|#[0-9]+|amp|lt|gt|quot|apos);/gi, (_, name) => {
    if (name[0] === '#') return String.fromCodePoint(name[1] === 'x' ? parseInt(name.slice(2), 16) : Number(name.slice(1)));
    return { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" }[name];
  });

// The sheet's cells that hold a number or an inline text, by reference ("H2"): { number } or
// { text }. Cells of shared strings are left out: the results are never shared.
export function sheetCells(xml) {
  const cells = new Map();
  for (const [, reference, attributes, content] of xml.matchAll(/<c r="([A-Z]+[0-9]+)"([^>]*?)(?:\/>|>(.*?)<\/c>)/gs)) {
    if (content === undefined) continue;
    const type = /\bt="([a-zA-Z]+)"/.exec(attributes)?.[1] ?? 'n';
    if (type === 'inlineStr') {
      const text = [...content.matchAll(/<t(?: [^>]*)?>(.*?)<\/t>/gs)].map(([, t]) => unescaped(t)).join('');
      cells.set(reference, { text });
    } else if (type === 'n') {
      const value = /<v>(.*?)<\/v>/s.exec(content);
      if (value) cells.set(reference, { number: value[1] });
    }
  }
  return cells;
}
