// Starts the installer for one fixture mod and opens its page in headless
// Chromium. The program is the real one: a setup made with gsmod (pack, then
// attach onto the installer program) started with --no-browser on a small
// game folder in a temporary folder. GS_PAGE_STAND_IN=1 uses the stand-in
// program instead (stand_in.mjs), for working on the page alone.
//
// GS_INSTALLER: the installer program; GSMOD: gsmod; GS_CHROMIUM: the browser.
// GS_WINE=1: the installer is the Windows build, run under Wine (the browser
// stays on Linux and reaches it over the loopback).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startStandIn, demoData, modelPicture } from './stand_in.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const build = path.join(root, 'build/native');
const installerProgram = process.env.GS_INSTALLER || path.join(build, 'src/startup/gearsmithy');
const gsmodProgram = process.env.GSMOD || path.join(build, 'tools/gsmod/gsmod');
const browserPath = process.env.GS_CHROMIUM || '/usr/bin/chromium';
export const standIn = process.env.GS_PAGE_STAND_IN === '1';
export const underWine = process.env.GS_WINE === '1';
// The path as the program sees it: Wine shows the Linux root as drive Z:.
export const programPath = (file) => (underWine ? 'Z:' + file.replace(/\//g, '\\') : file);
// Starts a program of the build, under Wine for the Windows one.
export function startProgram(file, args, options, run = spawn) {
  return underWine ? run('wine', [file, ...args], options) : run(file, args, options);
}
const pictures = path.join(root, 'src/templates/images/models');
const gameFixtures = path.join(root, 'tests/gamedata/fixtures');

let browser;
export async function theBrowser() {
  if (!browser) browser = await chromium.launch({ executablePath: browserPath, headless: true, args: ['--no-sandbox'] });
  return browser;
}
export async function closeBrowser() {
  if (browser) await browser.close();
  browser = null;
}

const escapeXml = (value) => String(value).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const element = (name, value) => (value === undefined ? '' : `<${name}>${escapeXml(value)}</${name}>`);
const perLanguage = (name, texts) => `<${name}>${Object.entries(texts).map(([code, value]) => element(code, value)).join('')}</${name}>`;

// The mod's description as a modder writes it.
export function descriptionXml(mod) {
  const authors = (mod.authors || []).map((author) => '<author>' + element('name', author.name) + element('email', author.email) +
    element('www', author.www) + (author.role ? perLanguage('role', { en: author.role, ru: author.role }) : '') + '</author>').join('');
  const shots = (mod.screenshots || []).map((_, i) => `<screenshot><source>shots/${i}.png</source></screenshot>`).join('');
  return `<?xml version="1.0" encoding="utf-8"?>
<data>
  <mod id="${escapeXml(mod.id)}">${element('alias', mod.alias)}${element('published', mod.published)}
    <texts>${perLanguage('names', mod.names)}${perLanguage('texts', mod.texts)}</texts>
  </mod>
  <domain>${Object.keys(mod.names).map((code) => element(code, mod.domain)).join('')}</domain>
  ${mod.user ? '<user>' + element('name', mod.user) + '</user>' : ''}
  <game><alias>gta-san-andreas</alias><texts>${perLanguage('headers', { en: 'GTA San Andreas', ru: 'GTA San Andreas' })}${perLanguage('anchors', mod.anchors)}</texts></game>
  <category><alias>${escapeXml(mod.category)}</alias><texts>${perLanguage('headers', { en: mod.category })}${perLanguage('anchors', { en: 'All ' + mod.category })}</texts></category>
  <parameters><authors>${authors}</authors>${element('replace', mod.replace)}</parameters>
  <screenshots>${shots}</screenshots>
  <files><file><source>readme.txt</source><path>modloader\\${escapeXml(mod.alias)}\\readme.txt</path></file></files>
</data>
`;
}

function makeGame(folder) {
  fs.mkdirSync(path.join(folder, 'data'), { recursive: true });
  fs.mkdirSync(path.join(folder, 'models'), { recursive: true });
  fs.writeFileSync(path.join(folder, 'gta_sa.exe'), 'stand-in game\n');
  for (const name of ['vehicles.ide', 'handling.cfg', 'carcols.dat', 'carmods.dat']) {
    fs.copyFileSync(path.join(gameFixtures, name), path.join(folder, 'data', name));
  }
  execFileSync(gsmodProgram, ['img', 'new', path.join(folder, 'models/gta3.img'), '--room', '4']);
}

// Every file below a folder with its bytes, to compare a folder before and after.
export function snapshot(folder) {
  const found = {};
  const walk = (at) => {
    for (const entry of fs.readdirSync(at, { withFileTypes: true })) {
      const full = path.join(at, entry.name);
      const name = path.relative(folder, full);
      if (entry.isDirectory()) {
        found[name + '/'] = '';
        walk(full);
      } else {
        found[name] = fs.readFileSync(full).toString('base64');
      }
    }
  };
  walk(folder);
  return found;
}

async function startReal(mod, scratch) {
  const game = path.join(scratch, 'GTA San Andreas');
  makeGame(game);
  const source = path.join(scratch, 'mod');
  fs.mkdirSync(path.join(source, 'shots'), { recursive: true });
  fs.writeFileSync(path.join(source, 'description.xml'), descriptionXml(mod));
  fs.writeFileSync(path.join(source, 'readme.txt'), 'read me\n');
  (mod.screenshots || []).forEach((picture, i) => fs.copyFileSync(path.join(pictures, picture + '.png'), path.join(source, 'shots', i + '.png')));
  const gsrc = path.join(scratch, 'mod.gsrc');
  const setup = path.join(scratch, underWine ? 'setup.exe' : 'setup');
  execFileSync(gsmodProgram, ['pack', source, '-o', gsrc]);
  execFileSync(gsmodProgram, ['attach', installerProgram, gsrc, '-o', setup]);
  fs.chmodSync(setup, 0o755);
  for (const name of ['session', 'data', 'tmp']) fs.mkdirSync(path.join(scratch, name));
  const env = { ...process.env, GEARSMITHY_REGISTRY: path.join(scratch, 'registry.sqlite3'), XDG_DATA_HOME: path.join(scratch, 'data'),
    XDG_RUNTIME_DIR: path.join(scratch, 'session'), TMPDIR: path.join(scratch, 'tmp'), GS_NO_DIALOGS: '1', HOME: scratch };
  if (underWine) {
    // One Wine prefix for every run, made once by the caller (WINEPREFIX).
    for (const name of ['WINEPREFIX', 'WINEDEBUG', 'WINEDLLOVERRIDES']) if (process.env[name]) env[name] = process.env[name];
  }
  const args = ['--no-browser', '--install-path', programPath(game)].concat(mod.language ? ['--language', mod.language] : []);
  const program = startProgram(setup, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  let errors = '';
  program.stderr.on('data', (chunk) => { errors += chunk; });
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the installer printed no address: ' + errors)), 30000);
    program.stdout.on('data', (chunk) => {
      output += chunk;
      const match = output.match(/^(http:\/\/127\.0\.0\.1:\d+\/\S*)\r?\n/);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    program.on('exit', (code) => { clearTimeout(timer); reject(new Error('the installer ended with ' + code + ': ' + errors)); });
  });
  const ended = new Promise((resolve) => {
    if (program.exitCode !== null) resolve(program.exitCode);
    else program.on('exit', (code) => resolve(code));
  });
  return {
    url, game, env,
    ended: () => ended,
    stop: async () => {
      if (program.exitCode === null) program.kill();
      await ended;
    },
    uninstaller: () => {
      const folder = path.join(game, 'Gearsmithy uninstallers');
      const found = fs.existsSync(folder) ? fs.readdirSync(folder).filter((n) => n.startsWith('uninstall-')) : [];
      return found.length ? path.join(folder, found[0]) : null;
    },
  };
}

// The stand-in's version of the same mod: what the program would answer.
async function startStandInFor(mod, scratch) {
  const game = path.join(scratch, 'GTA San Andreas');
  makeGame(game);
  const catalog = { cars: [['admiral', 'Admiral', 'sedan'], ['cheetah', 'Cheetah', 'sport'], ['infernus', 'Infernus', 'sport'],
    ['bullet', 'Bullet', 'sport'], ['glendale', 'Glendale', 'sedan'], ['sentinel', 'Sentinel', 'sedan']],
  weapons: [['colt45', '9mm', ''], ['ak47', 'AK47', ''], ['m4', 'M4', '']] }[mod.category];
  const language = mod.language || 'en';
  const stringsIn = (code) => ({ id: mod.id, domain: mod.domain, user: mod.user || '', alias: mod.alias, name: mod.names[code] || mod.names.en,
    text: mod.texts[code] || mod.texts.en || '', published: mod.published || '',
    authors: (mod.authors || []).map((a) => ({ name: a.name, email: a.email || '', www: a.www || '', role: a.role || '' })),
    game: { alias: 'gta-san-andreas', header: 'GTA San Andreas', anchor: mod.anchors[code] || mod.anchors.en },
    category: { alias: mod.category, header: mod.category, anchor: 'All ' + mod.category } });
  const data = demoData({
    screenshots: (mod.screenshots || []).map(modelPicture),
    models: catalog.map(([name, label, tag]) => ({ image: modelPicture(name), name, label, tag, isDefault: name === mod.replace })),
    settings: { installPath: game, language, modModel: mod.replace, installFlags: { canChangeModModel: 'true', canChangeManualMode: 'true',
      canChangeRebuildArchives: 'true', manualMode: 'false', rebuildArchives: 'true' } },
    listFolders: (where) => {
      const at = where || '/';
      let folders = [];
      try {
        folders = fs.readdirSync(at, { withFileTypes: true }).filter((e) => e.isDirectory()).map((e) => e.name).sort();
      } catch (error) { /* unreadable */ }
      return { path: at, parent: path.dirname(at), folders, acceptable: fs.existsSync(path.join(at, 'gta_sa.exe')), readable: true };
    },
    onInstall(settings, api) {
      const manual = settings.installFlags.manualMode === 'true';
      const ok = manual ? fs.existsSync(settings.installPath) : fs.existsSync(path.join(settings.installPath, 'gta_sa.exe'));
      if (!ok) {
        const text = data.template().strings.FOLDER_INVALID;
        setTimeout(() => api.callPage('Native.exception', { type: 'InstallerException', name: 'FOLDER_INVALID', text, info: '' }), 10);
        return;
      }
      [0, 50, 100].forEach((p, i) => setTimeout(() => api.callPage('Native.progress', p, 'step ' + i), 20 * i));
      setTimeout(() => api.callPage('Native.result'), 100);
    },
  });
  Object.defineProperty(data, 'mod', { get: () => stringsIn(data.settings.language) });
  const api = await startStandIn(data);
  return { url: api.url, game, ended: async () => { while (!api.closed) await new Promise((r) => setTimeout(r, 50)); return 0; },
    stop: () => api.stop(), uninstaller: () => null, standIn: api };
}

// Run in the page before its scripts: records the native calls other than
// the getters (window.__calls) and lets a test change what a getter answers
// (answers: {GetInstallSettings: {installFlags: {...}}}, merged into the
// program's own answer), for states the program reaches only on other systems.
function watchCalls(answers) {
  window.__calls = [];
  const merge = (into, from) => {
    for (const [key, value] of Object.entries(from)) {
      if (value && typeof value === 'object' && !Array.isArray(value) && into[key] && typeof into[key] === 'object') merge(into[key], value);
      else into[key] = value;
    }
    return into;
  };
  const open = XMLHttpRequest.prototype.open;
  const send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.open = function (method, url, ...rest) {
    this.__url = String(url);
    return open.call(this, method, url, ...rest);
  };
  XMLHttpRequest.prototype.send = function (body) {
    const call = this.__url.endsWith('/call') ? JSON.parse(body) : null;
    if (call && !call.name.startsWith('Get')) window.__calls.push(call);
    const result = send.call(this, body);
    if (call && answers[call.name] && this.status === 200) {
      const answer = JSON.parse(this.responseText);
      answer.value = merge(answer.value, answers[call.name]);
      Object.defineProperty(this, 'responseText', { value: JSON.stringify(answer) });
    }
    return result;
  };
}

// One installer with its page open; close() ends both.
export async function openInstaller(mod, { viewport, answers } = {}) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'gs-page-'));
  const program = standIn ? await startStandInFor(mod, scratch) : await startReal(mod, scratch);
  const context = await (await theBrowser()).newContext({ viewport: viewport || { width: 1000, height: 600 } });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error' && !/favicon|status of 40[34]/.test(message.text())) problems.push(message.text()); });
  // Anything the mod's data might sneak in would call these.
  await page.addInitScript(() => {
    window.__ran = [];
    for (const name of ['alert', 'confirm', 'prompt']) window[name] = (...args) => { window.__ran.push([name, ...args]); };
  });
  await page.addInitScript(watchCalls, answers || {});
  await page.goto(program.url);
  await page.waitForSelector('#app:not([hidden])');
  return {
    page, program, scratch, problems,
    async close() {
      await context.close();
      await program.stop();
      fs.rmSync(scratch, { recursive: true, force: true });
    },
  };
}
