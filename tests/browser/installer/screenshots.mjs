// Pictures of the main screen and every dialog in English and Russian, to
// look at the design: node installer/screenshots.mjs FOLDER
import fs from 'node:fs';
import path from 'node:path';
import { openInstaller, closeBrowser } from './harness.mjs';
import { car, hostile } from './mods.mjs';

const folder = process.argv[2];
if (!folder) throw new Error('usage: node installer/screenshots.mjs FOLDER');
fs.mkdirSync(folder, { recursive: true });

const dialogs = [
  ['models', '#replace-button'], ['description', '#description-more'], ['authors', '#authors-button'],
  ['manual', '#manual-help'], ['rebuild', '#rebuild-help'], ['language', '#language-button'], ['folder', '#path-button'],
  ['about', '#about-button'], ['viewer', '#carousel-list .shot'],
];

for (const language of ['en', 'ru']) {
  const session = await openInstaller({ ...car, authors: hostile.authors, screenshots: hostile.screenshots, language });
  const { page } = session;
  const shot = (name) => page.screenshot({ path: path.join(folder, `${language}-${name}.png`) });
  await shot('main');
  for (const [name, opener] of dialogs) {
    await page.click(opener);
    await shot(name);
    await page.keyboard.press('Escape');
  }
  await page.evaluate(() => Native.exception({ type: 'InstallerException', name: 'INSTALLER_ERROR',
    text: Storage.Strings.templateStrings.INSTALLER_ERROR, info: 'data\\vehicles.ide' }));
  await page.click('#error-details summary');
  await shot('error');
  await page.keyboard.press('Escape');
  await page.evaluate(() => Native.progress(42, 'models\\gta3.img'));
  await shot('progress');
  await page.evaluate(() => Native.result());
  await shot('result');
  await session.close();
}
const warning = await openInstaller({ ...hostile, language: 'ru' }, { viewport: { width: 800, height: 500 } });
await warning.page.screenshot({ path: path.join(folder, 'ru-moderation-800x500.png') });
await warning.page.keyboard.press('Escape');
await warning.page.setViewportSize({ width: 500, height: 300 });
await warning.page.screenshot({ path: path.join(folder, 'ru-zoom200.png'), fullPage: true });
await warning.close();
await closeBrowser();
