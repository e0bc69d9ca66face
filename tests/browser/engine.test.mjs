// The engine's test page in headless Chromium: native calls, values, ordered
// calls from the program's worker thread, the page's security and its end.
//
// GS_PAGE_HOST: the test host program; GS_PAGE_FILES: the page's folder;
// GS_WINE=1 runs the host (a Windows build) under Wine, the browser natively.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { chromium } from 'playwright-core';

const host = process.env.GS_PAGE_HOST;
const files = process.env.GS_PAGE_FILES;
const browserPath = process.env.GS_CHROMIUM || '/usr/bin/chromium';

let program;
let output = '';
let url;
let browser;
let page;

function programEnded() {
  return new Promise((resolve) => {
    if (program.exitCode !== null) resolve(program.exitCode);
    else program.on('exit', (code) => resolve(code));
  });
}

before(async () => {
  const command = process.env.GS_WINE === '1' ? ['wine', [host, files]] : [host, [files]];
  program = spawn(command[0], command[1], { stdio: ['ignore', 'pipe', 'inherit'] });
  url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the host printed no address')), 60000);
    program.stdout.on('data', (chunk) => {
      output += chunk;
      const match = output.match(/^(http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\/)\r?$/m);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    program.on('exit', (code) => reject(new Error('the host ended with ' + code)));
  });
  browser = await chromium.launch({ executablePath: browserPath, headless: true, args: ['--no-sandbox'] });
  page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.view !== undefined && document.readyState === 'complete');
});

after(async () => {
  if (browser) await browser.close();
  if (program && program.exitCode === null) program.kill();
});

test('native calls reach the program by exact name and argument count', async () => {
  const answers = await page.evaluate(() => {
    const attempt = (f) => {
      try {
        return { value: f() };
      } catch (error) {
        return { error: String(error) };
      }
    };
    return {
      add: attempt(() => view.Add(2, 40)),
      tooFew: attempt(() => view.Add(2)),
      tooMany: attempt(() => view.Add(1, 2, 3)),
      wrongCase: attempt(() => view.add(1, 2)),
      unknown: attempt(() => view.Missing()),
    };
  });
  assert.deepEqual(answers.add, { value: 42 });
  for (const name of ['tooFew', 'tooMany', 'wrongCase', 'unknown']) {
    assert.match(answers[name].error, /unknown function/, name);
  }
});

test('values cross intact: byte arrays, booleans, integers, nested arrays and maps', async () => {
  const result = await page.evaluate(() => {
    const bytes = new Uint8Array([0, 1, 127, 128, 255, 0]);
    const sent = { flag: true, off: false, count: 7, ratio: 0.5, text: 'Установить 🚗', list: [1, [2, [3, { deep: 'x' }]]],
      image: bytes, images: [bytes, new Uint8Array(0)] };
    const back = view.Echo(sent);
    return {
      same: JSON.stringify({ ...back, image: null, images: null }) === JSON.stringify({ ...sent, image: null, images: null }),
      keys: Object.keys(back),
      imageIsBytes: back.image instanceof Uint8Array,
      image: Array.from(back.image),
      emptyIsBytes: back.images[1] instanceof Uint8Array && back.images[1].length === 0,
      types: [view.TypeOf(true), view.TypeOf(3), view.TypeOf('s'), view.TypeOf([1]), view.TypeOf({ a: 1 }), view.TypeOf(bytes)],
    };
  });
  assert.ok(result.same);
  assert.deepEqual(result.keys, ['flag', 'off', 'count', 'ratio', 'text', 'list', 'image', 'images']);
  assert.ok(result.imageIsBytes);
  assert.deepEqual(result.image, [0, 1, 127, 128, 255, 0]);
  assert.ok(result.emptyIsBytes);
  assert.deepEqual(result.types, [2, 3, 5, 9, 10, 12]);
});

test('calls from the program arrive in order from its worker thread', async () => {
  await page.evaluate(() => { window.received = []; window.resultShown = false; view.SendEvents(2000); });
  await page.waitForFunction(() => window.resultShown === true, null, { timeout: 30000 });
  const received = await page.evaluate(() => window.received);
  assert.equal(received.length, 2000);
  received.forEach((value, index) => assert.equal(value, index));
});

test('the page and its files load; inline script is not run', async () => {
  const state = await page.evaluate(() => ({
    inline: window.inlineScriptRan === true,
    logo: document.getElementById('logo').naturalWidth,
    background: getComputedStyle(document.body).backgroundImage,
  }));
  assert.equal(state.inline, false);
  assert.equal(state.logo, 1);
  assert.match(state.background, /\/r\/template-files:logo\.png/);
});

test('forged requests are refused and never reach the program', async () => {
  const before = await page.evaluate(() => view.Count());
  const secret = new URL(url).pathname;
  const port = new URL(url).port;
  const statuses = await page.evaluate(async (args) => {
    const status = async (path, options) => (await fetch(path, options)).status;
    return {
      noSecret: await status('/call', { method: 'POST', body: '{"name":"Count","args":[]}' }),
      wrongSecret: await status('/' + '0'.repeat(32) + '/call', { method: 'POST', body: '{"name":"Count","args":[]}' }),
      oversized: await status(args.secret + 'call', { method: 'POST', body: ' '.repeat(2 * 1024 * 1024) }),
    };
  }, { secret });
  assert.deepEqual(statuses, { noSecret: 403, wrongSecret: 403, oversized: 413 });

  // Another origin: a page of its own posting to the program.
  const stranger = await browser.newPage();
  await stranger.goto('data:text/html,<p>elsewhere</p>');
  await stranger.evaluate(async (target) => {
    try {
      await fetch(target + 'call', { method: 'POST', mode: 'no-cors', body: '{"name":"Count","args":[]}' });
    } catch (error) {
      // A refusal is what is wanted.
    }
  }, url);
  // The same server under another host name (DNS rebinding).
  const rebound = await stranger.goto(url.replace('127.0.0.1', 'localhost'));
  assert.equal(rebound.status(), 403);
  await stranger.close();

  const afterwards = await page.evaluate(() => view.Count());
  assert.equal(afterwards, before + 1, 'only the page\'s own calls counted');
  assert.ok(port);
});

test('the close button ends the program', async () => {
  const ended = programEnded();
  await page.evaluate(() => view.close()).catch(() => {});
  assert.equal(await ended, 0);
  assert.match(output, /^ended\r?$/m);
});
