// Browser key presses, as Chromium delivers them to the page, reach the lesson as the PC key
// bytes of the one key table: read back from the page's recording of the keys it handed over,
// written in the key names of key scripts.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const web = require('./browser.js');

// Each press: a key Playwright presses on a US keyboard, or a KeyboardEvent of another layout
// dispatched as the browser would; and what the lesson gets (nothing: the press gave no key).
const presses = [
  { press: 'KeyA', gives: '"a"' },
  { press: 'Shift+KeyA', gives: '"A"' },
  { press: 'Shift+Digit1', gives: '"!"' },
  { press: 'Space', gives: 'Space' },
  { press: 'Enter', gives: 'Enter' },
  { press: 'Escape', gives: 'Esc' },
  { press: 'Tab', gives: 'Tab' },
  { press: 'Shift+Tab', gives: 'scan:15' },
  { press: 'Backspace', gives: 'Backspace' },
  { press: 'F1', gives: 'F1' },
  { press: 'Shift+F1', gives: 'Shift+F1' },
  { press: 'Control+F10', gives: 'Ctrl+F10' },
  { press: 'Alt+F1', gives: 'Alt+F1' },
  { press: 'Control+KeyA', gives: 'Ctrl+A' },
  { press: 'Alt+KeyZ', gives: 'Alt+Z' },
  { press: 'Alt+Digit1', gives: 'scan:120' },
  { press: 'ArrowLeft', gives: 'Left' },
  { press: 'Control+ArrowRight', gives: 'Ctrl+Right' },
  { press: 'Home', gives: 'Home' },
  { press: 'PageDown', gives: 'PgDn' },
  { press: 'Insert', gives: 'Ins' },
  { press: 'Delete', gives: 'Del' },
  { press: 'Control+End', gives: 'Ctrl+End' },
  // Host keys: fullscreen, and F12 left to the browser.
  { press: 'F11', gives: null },
  { press: 'Alt+Enter', gives: null },
  { press: 'F12', gives: null },
  // The logo key's presses are the desktop's.
  { press: 'Meta+KeyA', gives: null },
  // A German layout: AltGr+Q types '@', reported with Ctrl and Alt on some systems.
  { event: { code: 'KeyQ', key: '@', modifierAltGraph: true }, gives: '"@"' },
  { event: { code: 'KeyQ', key: '@', modifierAltGraph: true, ctrlKey: true, altKey: true }, gives: '"@"' },
  // A French layout's key that types é, a dead key, and a character code page 437 lacks.
  { event: { code: 'Digit2', key: 'é' }, gives: '"é"' },
  { event: { code: 'BracketLeft', key: 'Dead' }, gives: null },
  { event: { code: 'KeyE', key: '€', modifierAltGraph: true }, gives: null },
  // The browser's own repeat of a held key: the PC's typematic repeats it instead.
  { event: { code: 'KeyA', key: 'a', repeat: true }, gives: null },
];

// After every press, a key that always gives "0", so that a press that gives nothing shows too.
const marker = '"0"';

async function tokensTyped(page) {
  return tokensOf(await page.evaluate(() => window.lectern.keyScript()));
}

function tokensOf(script) {
  return script.split('\n').filter((line) => !line.startsWith('#')).join(' ')
    .split(/\s+/).filter((token) => token && !token.startsWith('wait:'));
}

describe('key presses in the page', () => {
  let browser, folder, opened;
  before(async () => {
    folder = web.scratchFolder();
    const lesson = path.join(folder, 'keys');
    const built = web.runLectern(['build', path.join(__dirname, 'fixtures', 'keys.toml'), '-o', lesson]);
    assert.strictEqual(built.status, 0, built.stderr);
    browser = await web.launch();
    opened = await web.openPage(browser, web.exportLesson(lesson, folder));
    await opened.page.waitForFunction(() => window.lectern.running());
  });
  after(async () => {
    await browser?.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  test('give the PC keys of the one key table', async () => {
    const { page } = opened;
    const got = [];
    for (const { press, event } of presses) {
      const before = (await tokensTyped(page)).length;
      if (press) {
        await page.keyboard.press(press);
      } else {
        await page.evaluate((init) => {
          document.dispatchEvent(new KeyboardEvent('keydown', init));
          document.dispatchEvent(new KeyboardEvent('keyup', init));
        }, event);
      }
      await page.keyboard.press('Digit0');
      const handle = await page.waitForFunction(
        ([count, last]) => {
          const tokens = window.lectern.keyScript().split('\n').filter((line) => !line.startsWith('#'))
            .join(' ').split(/\s+/).filter((token) => token && !token.startsWith('wait:'));
          return tokens.length > count && tokens[tokens.length - 1] === last ? tokens.slice(count, -1) : null;
        }, [before, marker]);
      const given = await handle.jsonValue();
      got.push(given.length === 0 ? null : given.join(' '));
    }
    const expected = presses.map((p) => p.gives);
    const table = presses.map((p, i) => `${JSON.stringify(p.press ?? p.event)} -> ${got[i]}` +
      (got[i] === expected[i] ? '' : `   (want ${expected[i]})`));
    assert.deepStrictEqual(got, expected, table.join('\n'));
  });

  test("a held key repeats at the PC keyboard's pace, from half a second on", async () => {
    const { page } = opened;
    const before = (await tokensTyped(page)).length;
    await page.keyboard.down('KeyB');
    await page.waitForTimeout(1200);
    await page.keyboard.up('KeyB');
    await page.keyboard.press('Digit0');
    await page.waitForFunction((last) => window.lectern.keyScript().trimEnd().endsWith(last), marker);
    const typed = (await tokensTyped(page)).slice(before, -1);
    // The press, then a repeat every 91.7 ms after the first 500 ms: 8 in 1.2 s, give or take
    // the time the page takes to press and release.
    assert.ok(typed.every((token) => token === '"b"'), typed.join(' '));
    assert.ok(typed.length >= 5 && typed.length <= 12, `${typed.length} keys: ${typed.join(' ')}`);
  });

  test("F11 and Alt+Enter turn the page's fullscreen on and off", async () => {
    const { page } = opened;
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
  });
});
