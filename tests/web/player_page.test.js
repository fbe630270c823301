// The player page (lectern web-page) opens a lesson given as a folder through its file input, or
// as a zip of the folder, and says so when a folder holds no lesson.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const fflate = require('fflate');
const web = require('./browser.js');

const tour = path.join(web.buildDir, 'tour');

describe('the player page', () => {
  let browser, folder, index, firstScreen;
  before(async () => {
    folder = web.scratchFolder();
    browser = await web.launch();
    const made = web.runLectern(['web-page', '-o', path.join(folder, 'site'), '--player-page', web.playerPage]);
    assert.strictEqual(made.status, 0, made.stderr);
    index = path.join(folder, 'site', 'index.html');
    firstScreen = web.referenceScreenshot(tour, '', folder);
  });
  after(async () => {
    await browser?.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  test('plays a lesson folder given through its folder input, and starts it again when opened again', async () => {
    const opened = await web.openPage(browser, index);
    await opened.page.setInputFiles('#open-folder', tour);
    await web.expectCanvas(opened.page, firstScreen, 'the first screen');
    await opened.page.keyboard.press('Enter');
    await web.expectCanvas(opened.page, web.referenceScreenshot(tour, 'Enter', folder), 'after Enter');
    // The lesson playing ends, and the one opened starts from its beginning.
    await opened.page.setInputFiles('#open-folder', tour);
    await web.expectCanvas(opened.page, firstScreen, 'the first screen again');
    assert.deepStrictEqual(web.outsideRequests(opened), []);
    assert.deepStrictEqual(opened.errors, []);
  });

  test('plays a zip of a lesson folder, the lesson one folder down in it', async () => {
    const entries = {};
    for (const name of fs.readdirSync(tour)) {
      entries[`tour/${name}`] = new Uint8Array(fs.readFileSync(path.join(tour, name)));
    }
    const zip = path.join(folder, 'tour.zip');
    fs.writeFileSync(zip, fflate.zipSync(entries));
    const opened = await web.openPage(browser, index);
    await opened.page.setInputFiles('#open-zip', zip);
    await web.expectCanvas(opened.page, firstScreen, 'the first screen');
    assert.deepStrictEqual(opened.errors, []);
  });

  test('plays a zip dropped on it', async () => {
    const entries = {};
    for (const name of fs.readdirSync(tour)) {
      entries[name] = new Uint8Array(fs.readFileSync(path.join(tour, name)));
    }
    const opened = await web.openPage(browser, index);
    await opened.page.evaluate((bytes) => {
      const dropped = new DataTransfer();
      dropped.items.add(new File([new Uint8Array(bytes)], 'tour.zip'));
      document.getElementById('stage').dispatchEvent(
        new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }));
    }, [...fflate.zipSync(entries)]);
    await web.expectCanvas(opened.page, firstScreen, 'the first screen');
    assert.deepStrictEqual(opened.errors, []);
  });

  test('says which folder holds no lesson, and plays the next one opened', async () => {
    const empty = path.join(folder, 'holiday photos');
    fs.mkdirSync(empty);
    fs.writeFileSync(path.join(empty, 'beach.txt'), 'sand');
    const opened = await web.openPage(browser, index);
    await opened.page.setInputFiles('#open-folder', empty);
    const notice = await web.noticeText(opened.page);
    assert.match(notice, /There is no lesson in this folder:\s+holiday photos/);
    await opened.page.setInputFiles('#open-folder', tour);
    await web.expectCanvas(opened.page, firstScreen, 'the first screen');
  });

  test('a zip that is not one is reported on the page', async () => {
    const bad = path.join(folder, 'broken.zip');
    fs.writeFileSync(bad, 'not a zip at all');
    const opened = await web.openPage(browser, index);
    await opened.page.setInputFiles('#open-zip', bad);
    assert.match(await web.noticeText(opened.page), /lectern: broken\.zip: /);
  });
});
