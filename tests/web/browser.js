// What the browser tests share: Debian's Chromium driven headless, pages opened from file:// with
// every request outside the page refused, the headless player's screenshots as the reference,
// and the canvas's backing store read back.
'use strict';

const assert = require('node:assert');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

const lectern = process.env.LECTERN_BINARY;
const playerPage = process.env.LECTERN_PLAYER_PAGE;
const sourceDir = path.resolve(__dirname, '../..');
const buildDir = path.dirname(lectern || '.');

function scratchFolder() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'lectern-web-'));
}

function runLectern(args, options = {}) {
  return spawnSync(lectern, args, { encoding: 'utf8', ...options });
}

// A page of `lesson` exported into `folder`.
function exportLesson(lesson, folder, name = 'lesson.html') {
  const out = path.join(folder, name);
  execFileSync(lectern, ['web-export', lesson, '-o', out, '--player-page', playerPage]);
  return out;
}

// The headless player's screenshot after `script`, as base64 PNG. The run ends when the script
// is used up and the lesson waits for a key (status 3).
function referenceScreenshot(lesson, script, folder) {
  const shot = path.join(folder, `reference-${Date.now()}-${Math.random()}.png`);
  const run = runLectern(['play', lesson, '--frontend=headless', '--keys', script, '--screenshot', shot]);
  assert.strictEqual(run.status, 3, `headless run of ${JSON.stringify(script)}: ${run.stderr}`);
  return fs.readFileSync(shot).toString('base64');
}

async function launch() {
  return chromium.launch({ executablePath: process.env.LECTERN_CHROMIUM || '/usr/bin/chromium' });
}

// Opens the page at `file` and records every request it makes; each one that is not for the page
// itself is refused.
async function openPage(browser, file) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const url = pathToFileURL(file).href;
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await context.route('**/*', (route) =>
    route.request().url() === url ? route.continue() : route.abort());
  await page.goto(url);
  return { context, page, url, requests, errors };
}

// Pixels of the canvas's backing store that differ from the PNG (base64), or a size mismatch; the
// PNG is decoded by the browser, drawn at its own size.
async function canvasDifference(page, pngBase64) {
  return page.evaluate(async (png) => {
    const screen = document.getElementById('screen');
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    if (image.width !== screen.width || image.height !== screen.height) {
      return `the canvas is ${screen.width} x ${screen.height}, the screenshot ${image.width} x ${image.height}`;
    }
    const scratch = document.createElement('canvas');
    scratch.width = image.width;
    scratch.height = image.height;
    const context = scratch.getContext('2d');
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, image.width, image.height).data;
    const have = screen.getContext('2d').getImageData(0, 0, image.width, image.height).data;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) ++differing;
    }
    return differing === 0 ? null : `${differing} pixels differ`;
  }, pngBase64);
}

// Waits until the canvas shows exactly the PNG; fails with what differs at the end.
async function expectCanvas(page, pngBase64, what, timeoutMs = 5000) {
  const until = Date.now() + timeoutMs;
  let difference;
  while (true) {
    difference = await canvasDifference(page, pngBase64);
    if (difference === null || Date.now() > until) break;
    await page.waitForTimeout(50);
  }
  assert.strictEqual(difference, null, `${what}: ${difference}`);
}

async function noticeText(page) {
  await page.waitForSelector('#notice:not([hidden])');
  return page.textContent('#notice');
}

// The requests the page made that were not for the page itself.
function outsideRequests(opened) {
  return opened.requests.filter((url) => url !== opened.url);
}

module.exports = {
  buildDir, sourceDir, lectern, playerPage, scratchFolder, runLectern, exportLesson,
  referenceScreenshot, launch, openPage, canvasDifference, expectCanvas, noticeText, outsideRequests,
};
