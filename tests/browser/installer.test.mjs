// The installer's page in headless Chromium, against the installer program
// with fixture mods (see installer/harness.mjs for how it is started).
import { test as baseTest, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { openInstaller, closeBrowser, snapshot, standIn, underWine, startProgram } from './installer/harness.mjs';
import { hostile, weapon, car } from './installer/mods.mjs';

after(closeBrowser);

// Under Wine the page is the same; what is tried there is the Windows
// program itself: one installation from the page and its uninstaller.
const test = (name, body) => baseTest(name, { skip: underWine && !name.startsWith('one installation') }, body);

const texts = (page, selector) => page.$$eval(selector, (found) => found.filter((e) => !e.closest('[hidden]')).map((e) => e.textContent.trim()));
const visible = (page, selector) => page.$eval(selector, (e) => !e.closest('[hidden]') && e.getClientRects().length > 0);
const calls = (page, name) => page.evaluate((wanted) => window.__calls.filter((c) => c.name === wanted), name);
const shownShots = (page) => page.$$eval('#carousel-list > li', (items) => items.filter((i) => !i.hidden)
  .sort((a, b) => Number(a.style.order) - Number(b.style.order)).map((i) => Number(i.dataset.index)));

test('a hostile mod\'s texts show as text, run nothing and open no unsafe link', async () => {
  const session = await openInstaller(hostile);
  const { page } = session;
  try {
    // Unpublished: the warning comes first.
    assert.ok(await visible(page, '#dialog-moderation'));
    await page.keyboard.press('Escape');
    assert.equal(await visible(page, '#modal'), false);

    assert.equal(await page.textContent('#mod-name'), hostile.names.en);
    assert.equal(await page.textContent('#uploader'), hostile.user);
    assert.match(await page.textContent('#description-first'), /^First line <img src=x onerror=/);
    assert.equal(await page.textContent('#game-anchor'), hostile.anchors.en);
    // 9 + 2 + 3 fits the line; the 11 characters of the third do not.
    assert.equal(await page.textContent('#authors-line'), 'Alexander, Bob, ...');

    await page.click('#description-more');
    const paragraphs = await texts(page, '#description-full p');
    assert.equal(paragraphs.length, 2);
    assert.ok(!paragraphs.join('').includes('&#13'));
    assert.equal(await page.$$eval('#description-full p:last-child br', (b) => b.length), 2, 'four line feeds become two');
    await page.keyboard.press('Escape');

    await page.click('#authors-button');
    const authorLinks = await page.$$eval('#authors-list a', (links) => links.map((a) => a.getAttribute('href')));
    assert.ok(authorLinks.every((href) => /^(https:|mailto:)/.test(href)), authorLinks.join(' '));
    assert.ok(authorLinks.includes('https://bob.example.org/page'));
    assert.ok(authorLinks.includes('https://www.gearsmithy.example/gta-san-andreas/cars/author:Alexander'));
    // The unsafe addresses stay text.
    const authorText = await page.textContent('#authors-list');
    assert.ok(authorText.includes('javascript:window.__pwned') && authorText.includes('file:///etc/passwd'));
    await page.click('#authors-list a[href^="https://bob"]');
    await page.keyboard.press('Escape');

    // Every piece of data was text: no element came from it.
    const smuggled = await page.$$eval('script:not([src]), svg, [onerror], [onload], [onmouseover], a[href^="javascript"]', (e) => e.length);
    assert.equal(smuggled, 0);
    await page.hover('#game-anchor');
    await page.click('#uploader');
    assert.deepEqual(await page.evaluate(() => [window.__pwned, window.__ran]), [undefined, []]);
    assert.deepEqual((await calls(page, 'OpenLink')).map((c) => c.args[0]).slice(0, 1), ['https://bob.example.org/page']);
    assert.ok(page.url().startsWith(session.program.url), 'the page stayed');
    assert.deepEqual(session.problems, []);
  } finally {
    await session.close();
  }
});

test('screenshots: a window of three over five moves along with the viewer', async () => {
  const session = await openInstaller({ ...hostile, published: '2026-01-01' });
  const { page } = session;
  try {
    assert.deepEqual(await shownShots(page), [2, 1, 0]);
    await page.click('#carousel-next');
    assert.deepEqual(await shownShots(page), [3, 2, 1]);
    await page.click('#carousel-previous');
    await page.click('#carousel-previous');
    assert.deepEqual(await shownShots(page), [1, 0, 4], 'wraps below 0');
    await page.click('#carousel-next');

    await page.click('#carousel-list .shot[data-index="1"]');
    assert.ok(await visible(page, '#dialog-viewer'));
    const at = () => page.$eval('#viewer-image', (i) => Number(i.dataset.index));
    assert.equal(await at(), 1);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    assert.equal(await at(), 3);
    assert.deepEqual(await shownShots(page), [3, 2, 1], 'the strip follows the viewer');
    await page.click('#viewer-image');
    await page.click('#viewer-next');
    assert.equal(await at(), 0, 'cyclic');
    assert.ok((await shownShots(page)).includes(0));
    await page.click('#viewer-previous');
    assert.equal(await at(), 4);
    assert.equal(await page.$eval('#viewer-image', (i) => i.naturalWidth), 160, 'the picture itself is shown');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.index), '4', 'focus on the shot last seen');
  } finally {
    await session.close();
  }

  const single = await openInstaller(weapon);
  try {
    assert.deepEqual(await shownShots(single.page), [0]);
    assert.equal(await visible(single.page, '#carousel-next'), false);
    await single.page.click('#carousel-list .shot');
    assert.equal(await visible(single.page, '#viewer-next'), false);
    assert.equal(await visible(single.page, '#viewer-previous'), false);
  } finally {
    await single.close();
  }
});

test('models: filters, groups, the choice and what Install is sent', async () => {
  const session = await openInstaller({ ...hostile, published: '2026-01-01' });
  const { page } = session;
  try {
    await page.click('#replace-button');
    const cells = () => page.$$eval('#model-table .model-cell', (c) => c.map((e) => e.dataset.name));
    const all = await cells();
    assert.ok(all.length > 4 && all.includes('admiral') && all.includes('cheetah'));
    const rows = await page.$$eval('#model-table tr', (r) => r.map((row) => row.cells.length));
    assert.ok(rows.every((n) => n === 4), 'four cells a row, the last one padded');
    assert.equal(await page.getAttribute('#model-table .model-cell.active', 'data-name'), 'admiral');

    await page.click('.filter[data-filter="original"]');
    assert.deepEqual(await cells(), ['admiral']);
    await page.click('.filter[data-filter="analog"]');
    const analogs = await cells();
    assert.ok(analogs.includes('admiral') && analogs.length < all.length);
    const groups = await page.$$eval('#tag-select option', (o) => o.map((e) => e.value));
    assert.equal(groups[0], '');
    assert.deepEqual(groups.slice(1), [...groups.slice(1)].sort());
    await page.selectOption('#tag-select', groups[groups.length - 1]);
    assert.ok(await page.$eval('.filter.active', () => false).catch(() => true), 'no filter marked');
    const grouped = await cells();
    assert.ok(grouped.length > 0 && grouped.length < all.length);
    await page.selectOption('#tag-select', '');
    assert.deepEqual(await cells(), all);

    // Arrow keys walk the grid; a click chooses and closes.
    await page.focus('#model-table .model-cell.active');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.name), all[5]);
    await page.click('#model-table .model-cell[data-name="cheetah"]');
    assert.equal(await visible(page, '#modal'), false);
    assert.match(await page.textContent('#replace-label'), /cheetah/i);

    await page.fill('#install-path', path.join(session.scratch, 'nowhere'));
    await page.click('#install-button');
    const [sent] = (await calls(page, 'Install')).map((c) => c.args[0]);
    assert.equal(sent.modModel, 'cheetah');
    assert.equal(sent.installPath, path.join(session.scratch, 'nowhere'));
    assert.equal(sent.installFlags.manualMode, 'false');
    await page.waitForSelector('#dialog-error:not([hidden])');
  } finally {
    await session.close();
  }

  const weapons = await openInstaller(weapon);
  try {
    assert.equal(await visible(weapons.page, '#filter-analog'), false);
    assert.equal(await visible(weapons.page, '#tag-filter'), false);
  } finally {
    await weapons.close();
  }
});

test('a language change reloads every label in the new language', async () => {
  const session = await openInstaller(car);
  const { page } = session;
  try {
    const labels = () => page.evaluate(() => ({
      lang: document.documentElement.lang,
      install: document.getElementById('install-button').textContent,
      manual: document.querySelector('label[for="manual-mode"]').textContent,
      rebuild: document.querySelector('label[for="rebuild-archives"]').textContent,
      path: document.querySelector('.path-label').textContent,
      modelsTitle: document.getElementById('models-title').textContent,
      languageTitle: document.getElementById('language-title').textContent,
      name: document.getElementById('mod-name').textContent,
      about: document.getElementById('about-engine').textContent,
      logo: document.getElementById('logo').src,
    }));
    const russian = await labels();
    assert.equal(russian.lang, 'ru');
    assert.equal(russian.install, 'Установить');
    assert.equal(russian.name, car.names.ru);
    await page.click('#language-button');
    assert.equal(await page.getAttribute('#language-list .language.current', 'data-code'), 'ru');
    assert.ok((await page.$$eval('#language-list img', (i) => i.map((e) => e.naturalWidth))).every((w) => w > 0), 'every flag shows');
    await Promise.all([page.waitForEvent('load'), page.click('#language-list .language[data-code="en"]')]);
    await page.waitForSelector('#app:not([hidden])');
    const english = await labels();
    assert.deepEqual({ ...english, logo: '' }, { lang: 'en', install: 'Install', manual: 'Manual installation', rebuild: 'Rebuild archives',
      path: 'Select the folder for installation', modelsTitle: 'Replaceable model selection', languageTitle: 'Language selection',
      name: car.names.en, about: "Page engine: Gearsmithy's own, in your web browser", logo: '' });
    for (const key of Object.keys(russian)) if (key !== 'logo') assert.notEqual(russian[key], english[key], key);
  } finally {
    await session.close();
  }
});

test('the error dialog: the player\'s text first, the rows beneath, the help link', async () => {
  const session = await openInstaller(car);
  const { page } = session;
  try {
    const cases = [
      { name: 'GAME_RUNNING', text: 'Close the game', info: '', rows: 3 },
      { name: 'INSTALLER_ERROR', text: 'Failed <b>x</b>', info: 'C:\\Games\\<img src=x onerror=alert(1)>', rows: 4 },
    ];
    for (const c of cases) {
      await page.evaluate((data) => Native.exception({ type: 'InstallerException', ...data }), c);
      assert.ok(await visible(page, '#dialog-error'));
      assert.equal(await page.textContent('#error-lead'), c.text);
      const rows = await page.$$eval('#error-rows .error-row', (r) => r.map((row) => row.querySelector('dd').textContent));
      assert.equal(rows.length, c.rows, c.name);
      assert.deepEqual(rows.slice(0, 2), [c.name, c.text]);
      if (c.info) assert.equal(rows[2], c.info);
      const key = c.name.toLowerCase();
      const help = `https://www.gearsmithy.net/errors?utm_source=installer&utm_medium=error&utm_campaign=${key}` +
        `&utm_content=gta-san-andreas&utm_term=admiral-sunset-1#${key}`;
      assert.equal(await page.getAttribute('#error-rows .error-row:last-child a', 'href'), help);
      assert.equal(await page.getAttribute('#error-help', 'href'), help);
      await page.keyboard.press('Escape');
    }
    assert.deepEqual(await page.evaluate(() => window.__ran), []);
  } finally {
    await session.close();
  }
});

test('the page\'s folder chooser walks folders and takes only a game folder', async () => {
  const session = await openInstaller(car);
  const { page } = session;
  const game = session.program.game;
  try {
    await page.fill('#install-path', path.dirname(game));
    await page.click('#path-button');
    assert.ok(await visible(page, '#dialog-folder'));
    assert.equal(await page.textContent('#folder-path'), path.dirname(game));
    assert.ok(await page.isDisabled('#folder-ok'));
    await page.click(`#folder-list .folder:has-text("${path.basename(game)}")`);
    assert.equal(await page.textContent('#folder-path'), game);
    assert.ok(await page.isEnabled('#folder-ok'));
    await page.click('#folder-list .folder:has-text("data")');
    assert.ok(await page.isDisabled('#folder-ok'));
    await page.click('#folder-up');
    assert.equal(await page.textContent('#folder-path'), game);
    await page.click('#folder-ok');
    assert.equal(await visible(page, '#modal'), false);
    assert.equal(await page.inputValue('#install-path'), game);
  } finally {
    await session.close();
  }
});

test('keyboard: focus stays in a dialog, Escape closes it and focus returns', async () => {
  const session = await openInstaller(car);
  const { page } = session;
  try {
    await page.focus('#manual-help');
    await page.keyboard.press('Enter');
    assert.ok(await visible(page, '#dialog-manual'));
    const inside = () => page.evaluate(() => !!document.activeElement.closest('#dialog-manual'));
    for (let i = 0; i < 6; i++) {
      await page.keyboard.press(i % 2 ? 'Shift+Tab' : 'Tab');
      assert.ok(await inside(), 'Tab ' + i);
    }
    await page.keyboard.press('Escape');
    assert.equal(await visible(page, '#dialog-manual'), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'manual-help');
    // The help texts are the program's own markup; their links open outside.
    await page.click('#rebuild-help');
    await page.click('#dialog-rebuild a');
    assert.match((await calls(page, 'OpenLink'))[0].args[0], /^http:\/\/.*\/ru\/options#rebuild$/);
  } finally {
    await session.close();
  }
});

test('manual mode that the player may not change: both boxes hidden, unpacking texts', async () => {
  // The game's own settings always let the player choose; a package that
  // locks manual mode is set up here by changing the program's answers.
  const answers = { GetInstallSettings: { installFlags: { manualMode: 'true', canChangeManualMode: 'false' } } };
  const session = await openInstaller({ ...car, language: 'en' }, { answers });
  const { page } = session;
  try {
    assert.equal(await visible(page, '#option-manual'), false);
    assert.equal(await visible(page, '#option-rebuild'), false);
    await page.evaluate(() => Native.progress(40, 'Extracting readme.txt'));
    assert.equal(await page.textContent('#progress-title'), 'Mod unpacking');
    await page.evaluate(() => Native.result());
    assert.equal(await page.textContent('#result-title'), 'Mod unpacking');
    assert.match(await page.textContent('#result-text'), /unpacking was successfully completed/);
  } finally {
    await session.close();
  }
});

test('manual mode chosen by the player unpacks into the folder it names', async () => {
  const session = await openInstaller({ ...car, language: 'en' });
  const { page } = session;
  try {
    await page.check('#manual-mode');
    assert.equal(await visible(page, '#option-rebuild'), false, 'rebuilding means nothing in manual mode');
    const out = path.join(session.scratch, 'unpacked');
    fs.mkdirSync(out);
    await page.fill('#install-path', out);
    await page.click('#install-button');
    await page.waitForSelector('#dialog-result:not([hidden])', { timeout: 30000 });
    assert.equal(await page.textContent('#progress-title'), 'Mod unpacking');
    assert.equal(await page.textContent('#result-title'), 'Mod unpacking');
    assert.match(await page.textContent('#result-text'), /unpacking was successfully completed/);
    assert.equal((await calls(page, 'Install'))[0].args[0].installFlags.manualMode, 'true');
    if (!standIn) assert.ok(fs.readdirSync(out).length > 0, 'the files were extracted');
  } finally {
    await session.close();
  }
});

test('one installation from the page, then the uninstaller restores the game', async () => {
  const session = await openInstaller({ ...car, language: 'en' });
  const { page } = session;
  const before = snapshot(session.program.game);
  try {
    await page.click('#rebuild-archives');
    // Enter installs when no dialog is open.
    await page.focus('#install-path');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#dialog-result:not([hidden])', { timeout: 60000 });
    assert.equal(await page.textContent('#progress-title'), 'Mod installation');
    assert.equal(await page.getAttribute('#progress-bar', 'aria-valuenow'), '100');
    assert.equal(await page.textContent('#result-title'), 'Mod installation');
    assert.match(await page.textContent('#result-text'), /installation was successfully completed/);
    assert.ok(await page.isDisabled('#language-button'));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'result-button');
    await page.keyboard.press('Escape');
    assert.ok(await visible(page, '#dialog-result'), 'the result stays');
    await page.click('#result-button');
    assert.equal(await session.program.ended(), 0);
    assert.deepEqual(session.problems, []);
    if (standIn) return;

    const uninstaller = session.program.uninstaller();
    assert.ok(uninstaller, 'an uninstaller was written');
    const result = startProgram(uninstaller, ['--silent'], { env: session.program.env, timeout: 60000 }, spawnSync);
    assert.equal(result.status, 0, String(result.stderr));
    for (let i = 0; i < 50 && fs.existsSync(path.dirname(uninstaller)); i++) await new Promise((r) => setTimeout(r, 100));
    assert.deepEqual(snapshot(session.program.game), before);
  } finally {
    await session.close();
  }
});

test('small windows and 200% zoom keep every control reachable and unclipped', async () => {
  for (const viewport of [{ width: 800, height: 500 }, { width: 500, height: 300 }]) {
    const session = await openInstaller(car, { viewport });
    const { page } = session;
    try {
      for (const selector of ['#language-button', '#close-button', '#replace-button', '#authors-button', '#description-more',
        '#install-path', '#path-button', '#manual-mode', '#rebuild-help', '#install-button', '#carousel-list .shot', '#about-button']) {
        const reachable = await page.$eval(selector, (element) => {
          element.scrollIntoView({ block: 'center', inline: 'center' });
          const box = element.getBoundingClientRect();
          const x = box.left + box.width / 2;
          const y = box.top + box.height / 2;
          const top = document.elementFromPoint(x, y);
          return box.width > 0 && box.left >= 0 && box.right <= innerWidth + 0.5 && box.top >= 0 && box.bottom <= innerHeight + 0.5 &&
            !!top && (top === element || element.contains(top) || top.control === element);
        });
        assert.ok(reachable, `${selector} at ${viewport.width}x${viewport.height}`);
      }
      await page.click('#about-button');
      const dialog = await page.$eval('#dialog-about', (d) => d.getBoundingClientRect().toJSON());
      assert.ok(dialog.bottom <= viewport.height && dialog.right <= viewport.width);
      assert.equal(await page.textContent('#about-engine'), 'Страница: собственный движок Gearsmithy, в вашем браузере');
    } finally {
      await session.close();
    }
  }
});

test('a page loaded during or after an installation shows its progress or result again', async () => {
  const cases = [
    { state: { state: 'progress', percentage: 40, text: 'Installing file: readme.txt' }, dialog: '#dialog-progress' },
    { state: { state: 'result', percentage: 100, text: '' }, dialog: '#dialog-result' },
  ];
  for (const c of cases) {
    const session = await openInstaller({ ...car, language: 'en' }, { answers: { GetInstallState: c.state } });
    const { page } = session;
    try {
      assert.ok(await visible(page, c.dialog), c.state.state);
      assert.ok(await page.isDisabled('#language-button'));
      if (c.state.state === 'progress') {
        assert.equal(await page.getAttribute('#progress-bar', 'aria-valuenow'), '40');
        assert.equal(await page.textContent('#progress-text'), c.state.text);
        assert.equal(await page.textContent('#progress-title'), 'Mod installation');
        await page.keyboard.press('Escape');
        assert.ok(await visible(page, c.dialog), 'the progress cannot be closed');
      }
    } finally {
      await session.close();
    }
  }
});
