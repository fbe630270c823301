// An exported lesson page, opened from disk: it shows exactly what the headless player shows for
// the same keys, idles without taking the processor, asks the network for nothing, and shows a
// damaged lesson's fatal error where the person looks.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const web = require('./browser.js');

const tour = path.join(web.buildDir, 'tour');

// The menu, the answers section, a name and two numbers typed into its fields, and the greeting
// that adds the numbers up, one key at a time.
const typed = (text) => [...text].map((c) => ({ token: JSON.stringify(c), key: c === 'A' ? 'Shift+KeyA' : c }));
const walk = [
  { token: 'Enter', key: 'Enter' },
  { token: 'Enter', key: 'Enter' },
  { token: '"a"', key: 'a' },
  { token: 'Enter', key: 'Enter' },
  ...typed('Ada'),
  { token: 'Enter', key: 'Enter' },
  ...typed('12'),
  { token: 'Enter', key: 'Enter' },
  ...typed('30.5'),
  { token: 'Enter', key: 'Enter' },
  { token: 'Enter', key: 'Enter' },
];

// Chrome's own count of the time its main thread spent on tasks, in seconds.
async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'TaskDuration').value;
}

describe('the exported tour', () => {
  let browser, folder, opened;
  before(async () => {
    folder = web.scratchFolder();
    browser = await web.launch();
    opened = await web.openPage(browser, web.exportLesson(tour, folder, 'tour.html'));
  });
  after(async () => {
    await browser?.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  test('shows the first screen, then takes at most 2% of a core while it waits for a key', async () => {
    const { page } = opened;
    await web.expectCanvas(page, web.referenceScreenshot(tour, '', folder), 'the first screen');
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const seconds = 5;
    const before = await taskSeconds(cdp);
    await page.waitForTimeout(seconds * 1000);
    const share = (await taskSeconds(cdp) - before) / seconds;
    console.log(`# idle: ${(share * 100).toFixed(2)}% of a core`);
    assert.ok(share <= 0.02, `the waiting tab took ${(share * 100).toFixed(2)}% of a core`);
  });

  test('shows the pixels of the headless screenshots at every key of a walk', async () => {
    const { page } = opened;
    const script = [];
    for (const step of walk) {
      script.push(step.token);
      await page.keyboard.press(step.key);
      await web.expectCanvas(page, web.referenceScreenshot(tour, script.join(' '), folder),
        `after ${script.join(' ')}`);
    }
  });

  test('asked for nothing but itself, and reported no error', () => {
    assert.deepStrictEqual(web.outsideRequests(opened), []);
    assert.deepStrictEqual(opened.errors, []);
  });
});

describe('an exported damaged lesson', () => {
  test('shows the fatal error page with the lectern: line the headless player writes', async () => {
    const folder = web.scratchFolder();
    const browser = await web.launch();
    try {
      // The frames file cut inside a record.
      const damaged = path.join(folder, 'tour');
      fs.cpSync(tour, damaged, { recursive: true });
      const frames = path.join(damaged, 'TOUR.MOM');
      fs.truncateSync(frames, fs.statSync(frames).size - 3);
      const run = web.runLectern(['play', 'tour', '--frontend=headless'], { cwd: folder });
      assert.strictEqual(run.status, 2, run.stderr);
      const line = run.stderr.trim().split('\n').pop();
      assert.match(line, /^lectern: tour\/TOUR\.MOM: /);

      const opened = await web.openPage(browser, web.exportLesson(damaged, folder));
      const notice = await web.noticeText(opened.page);
      assert.ok(notice.includes(line), `the page says:\n${notice}\nnot:\n${line}`);
      assert.deepStrictEqual(web.outsideRequests(opened), []);
    } finally {
      await browser.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});
