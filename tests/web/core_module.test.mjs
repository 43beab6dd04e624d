// The page's core module under node: the description it gives the page, and texts, key presses
// and errors crossing between the page and the sheet. The rules themselves are tested in C++;
// this tests the crossing.
// Run by CTest in the WebAssembly build, with QUENLOR_CORE_JS naming the module.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';

const QuenlorCore = createRequire(import.meta.url)(process.env.QUENLOR_CORE_JS);

async function loaded() {
  const core = QuenlorCore();
  await core.ready;
  return core;
}

// A key press as a KeyboardEvent gives it, with the modifiers named held.
const press = (key, code, ...held) => ({
  key,
  code,
  ...Object.fromEntries(['shiftKey', 'ctrlKey', 'altKey', 'metaKey'].map((name) => [name, held.includes(name)])),
});

// A calculator whose page logs every text shown and every report, in order.
async function started() {
  const core = await loaded();
  const log = [];
  const calculator = new core.Calculator({
    showText: (field, text) => log.push(`${field} ${text}`),
    reportError: (caption, text) => log.push(`report ${caption}: ${text}`),
  });
  return { core, calculator, log };
}

describe('the description', async () => {
  const description = (await loaded()).description();
  const named = (name) => description.controls.find((control) => control.name === name);

  test('holds the window and its twenty controls, those that take the focus first', () => {
    assert.equal(description.caption, 'Quenlor');
    assert.deepEqual([description.width, description.height], [659, 346]);
    assert.deepEqual(
      description.controls.map((control) => control.name),
      ['Edit1', 'Memo1', 'Edit2', 'Edit3', 'Edit4', 'Edit5', 'Edit6', 'Edit7', 'Edit8', 'Edit9']
        .concat(['Label1', 'Label2', 'Label3', 'Label4', 'Label5', 'Label6', 'Label8', 'Label9', 'Label10', 'Label7']),
    );
    assert.equal(description.firstFocus, 'Edit1');
    assert.equal(description.maxTextLength, 32767);
  });

  test('gives each control its place, text, border and caption', () => {
    const edit1 = named('Edit1');
    assert.deepEqual([edit1.left, edit1.top, edit1.width, edit1.height], [124, 44, 105, 24]);
    assert.deepEqual([edit1.text, edit1.border, edit1.readOnly, edit1.alignment], ['0.00', 'sunken', false, 'right']);
    assert.equal(named(edit1.caption).text, '1.已纳税款：');
    const edit9 = named('Edit9');
    assert.deepEqual([edit9.border, edit9.readOnly, edit9.height], ['flat', true, 22]);
    assert.equal(named(edit9.caption).text, '9.收入合计：');
    assert.equal(named(named('Memo1').caption).text, '说\u3000\u3000明');
    assert.equal(named('Label1').caption, null);
  });

  test('joins the help text\'s 24 lines, spaces and full-width signs as they are', () => {
    const lines = named('Memo1').text.split('\n');
    assert.equal(lines.length, 24);
    assert.equal(lines[0], '计算公式：');
    assert.equal(lines[23], '\u3000'.repeat(15) + '2012-2-23');
    assert.equal(named('Memo1').verticalScrollBar, true);
  });
});

describe('the calculator', () => {
  test('shows the default texts at once and nothing else', async () => {
    const { log } = await started();
    assert.deepEqual(log, ['1 0.00', '2 0.00', '3 0.00', '4 0.00', '5 42000.00', '6 0.00', '7 42000.00', '8 0.00', '9 42000.00']);
  });

  test('runs the chain of a user edit and shows every text it writes, the edited one not again', async () => {
    const { calculator, log } = await started();
    log.length = 0;
    assert.equal(calculator.userEdit(1, '1000'), true);
    assert.deepEqual(log, ['3 1000.00', '4 12222.21', '7 54222.21', '9 54222.21']);
    assert.equal(calculator.text(1), '1000');
  });

  test('reports an error once, with the window\'s caption and the whole text', async () => {
    const { calculator, log } = await started();
    log.length = 0;
    calculator.userEdit(1, 'abc');
    assert.deepEqual(log, ["report Quenlor: 'abc' is not a valid floating point value."]);
    log.length = 0;
    calculator.userEdit(8, '1');
    assert.deepEqual(log, ['9 42001.00']);
  });

  test('refuses an edit of a result field', async () => {
    const { calculator, log } = await started();
    log.length = 0;
    assert.equal(calculator.userEdit(3, '5'), false);
    assert.deepEqual(log, []);
    assert.equal(calculator.text(3), '0.00');
  });

  test('carries every code unit through, lone surrogates and long texts included', async () => {
    const { calculator, log } = await started();
    const texts = ['😀', '\uD800x', 'x\uDFFF', '', '1'.repeat(100000) + 'x', '\u0000\u3000'];
    for (const text of texts) {
      log.length = 0;
      calculator.userEdit(2, text);
      assert.equal(calculator.text(2), text);
      assert.equal(log.length, 1);
      assert.ok(log[0].startsWith('report Quenlor: '), log[0]);
    }
  });

  test('judges a typed character by the field\'s text, and a press by its key and modifiers', async () => {
    const { calculator } = await started();
    assert.equal(calculator.keyPress(1, '.'.charCodeAt(0)), 0);
    assert.equal(calculator.keyPress(1, '7'.charCodeAt(0)), '7'.charCodeAt(0));
    calculator.userEdit(1, '12');
    assert.equal(calculator.keyPress(1, '.'.charCodeAt(0)), '.'.charCodeAt(0));
    assert.equal(calculator.keyDown(1, press('a', 'KeyA')), 'drop');
    assert.equal(calculator.keyDown(1, press('Backspace', 'Backspace')), 'erase-back');
    assert.equal(calculator.keyDown(3, press('c', 'KeyC', 'ctrlKey')), 'browser');
  });

  // Each modifier crosses in its own bit, taken from the description: a press whose outcome
  // that modifier alone changes. Shift alone changes none here; its bit is tested in C++.
  test('takes every modifier of a press from the event\'s own properties', async () => {
    const { core, calculator } = await started();
    assert.deepEqual(Object.keys(core.description().keyModifiers).sort(), ['altKey', 'ctrlKey', 'metaKey', 'shiftKey']);
    const cases = [
      ['ctrlKey', () => core.copiesMessage(press('c', 'KeyC', 'ctrlKey')), true],
      ['altKey', () => calculator.keyDown(1, press('5', 'Digit5', 'altKey')), 'drop'],
      ['metaKey', () => calculator.keyDown(1, press('v', 'KeyV', 'metaKey')), 'browser'],
      ['ctrlKey and altKey, AltGr', () => calculator.keyDown(1, press('5', 'Digit5', 'ctrlKey', 'altKey')), 'browser'],
    ];
    for (const [held, outcome, expected] of cases) assert.equal(outcome(), expected, held);
    assert.equal(core.copiesMessage(press('c', 'KeyC')), false);
    assert.equal(core.copiesMessage(press('c', 'KeyC', 'ctrlKey', 'altKey')), false);
    assert.equal(calculator.keyDown(1, press('v', 'KeyV')), 'drop');
    assert.equal(calculator.keyDown(1, press('5', 'Digit5')), 'browser');
  });

  test('shortens a long text and copies a report, both by the shared rules', async () => {
    const core = await loaded();
    assert.equal(core.shortened('12.5'), '12.5');
    const long = core.shortened('1'.repeat(100000));
    assert.ok(long.length < 600 && long.includes('\u2026'), long);
    const rule = '-'.repeat(27);
    assert.equal(core.messageCopy('Quenlor', 'a\nb', 'OK'), `${rule}\nQuenlor\n${rule}\na\nb\n${rule}\nOK   \n${rule}\n`);
    assert.equal(core.description().cutMark.room, 5);
  });

  test('takes a paste up to its first line break', async () => {
    const core = await loaded();
    assert.equal(core.pastedText('12\r\n34'), '12');
    assert.equal(core.pastedText('\n5'), '');
    assert.equal(core.pastedText('\uD83D\uDE00'), '\uD83D\uDE00');
    assert.equal(core.pasteEdits('', false), false);
    assert.equal(core.pasteEdits('', true), true);
  });
});
