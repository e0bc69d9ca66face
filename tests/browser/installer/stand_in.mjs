// A stand-in for the installer program while its view is being written: it
// serves the page files and the engine's page runtime over the same wire
// (native calls, ordered calls of page functions) and answers the native
// calls from a data object. Run directly to look at the page by hand:
//   node installer/stand_in.mjs   (prints the address)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const pageFolder = path.join(root, 'src/view/page');
const imageFolder = path.join(root, 'src/templates/images');
const csp = "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' blob: data:; " +
  "font-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

const bytes = (file) => ({ $bytes: fs.readFileSync(file).toString('base64') });

export function templateData(language) {
  const raw = JSON.parse(fs.readFileSync(path.join(root, 'src/templates/template_strings', language + '.json'), 'utf8'));
  const strings = {};
  for (const [key, value] of Object.entries(raw)) {
    strings[key] = (Array.isArray(value) ? value.join('') : value).replaceAll('{site}', 'http://www.gearsmithy.net')
      .replaceAll('{host}', 'www.gearsmithy.net').replaceAll('{year}', '2026');
  }
  const images = {};
  for (const line of fs.readFileSync(path.join(imageFolder, 'images.list'), 'utf8').split('\n')) {
    const match = /^(\S+)\s+(\S+\.(png|jpg))$/.exec(line.trim());
    if (!match || match[2].startsWith('models/')) continue;
    const name = match[1].replace(/\.(png|jpg)$/, '').replace(/^lang-/, 'flag-');
    images[name] = bytes(path.join(imageFolder, match[2]));
  }
  return { strings, images };
}

export const modelPicture = (name) => bytes(path.join(imageFolder, 'models', name + '.png'));

export function startStandIn(data) {
  const secret = 'f'.repeat(32);
  const prefix = '/' + secret + '/';
  const calls = [];
  let events = [];
  const streams = new Set();
  let closed = false;
  let document = 1;

  function send(stream, event) {
    stream.write('id: ' + event.id + '\nevent: call\ndata: ' + JSON.stringify({ name: event.name, args: event.args }) + '\n\n');
  }

  const api = {
    calls,
    get closed() { return closed; },
    // Calls a page function, as the program does.
    callPage(name, ...args) {
      const event = { id: events.length + 1, name, args };
      events.push(event);
      for (const stream of streams) send(stream, event);
    },
    reload() {
      document += 1;
      for (const stream of streams) stream.end('event: reload\ndata: {}\n\n');
      streams.clear();
    },
  };

  const handlers = {
    GetModStrings: () => data.mod,
    GetModImages: () => data.screenshots,
    GetInstallSettings: () => data.settings,
    GetTemplateLanguages: () => data.languages,
    GetTemplateImages: () => data.template().images,
    GetTemplateStrings: () => data.template().strings,
    GetModModels: () => data.models,
    GetUISettings: () => data.ui,
    GetInstallState: () => data.installState || { state: 'idle', percentage: 0, text: '' },
    Install: (settings) => { data.onInstall && data.onInstall(settings, api); return 0; },
    ChangeLang: (settings) => { data.settings = { ...data.settings, language: settings.language }; setTimeout(api.reload, 10); return 0; },
    SelectInstallationFolder: () => data.systemFolder || '',
    ListFolders: (settings) => data.listFolders(settings.installPath),
    OpenLink: () => true,
  };
  const arity = { Install: 1, ChangeLang: 1, SelectInstallationFolder: 1, ListFolders: 1, OpenLink: 1 };

  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const headers = { 'Content-Security-Policy': csp, 'Cache-Control': 'no-store' };
    if (!url.pathname.startsWith(prefix)) { response.writeHead(403, headers); return response.end(); }
    const rest = decodeURIComponent(url.pathname.slice(prefix.length));
    if (rest === '') {
      const html = fs.readFileSync(path.join(pageFolder, 'installer.html'), 'utf8').replaceAll('template-files:', prefix + 'r/template-files:')
        .replace('<head>', '<head><script src="' + prefix + 'engine.js" data-document="' + document + '"></script>');
      response.writeHead(200, { ...headers, 'Content-Type': 'text/html; charset=utf-8' });
      return response.end(html);
    }
    if (rest === 'engine.js') {
      response.writeHead(200, { ...headers, 'Content-Type': 'text/javascript' });
      return response.end(fs.readFileSync(path.join(root, 'src/engine/page_runtime.js')));
    }
    if (rest.startsWith('r/template-files:')) {
      const name = rest.slice('r/template-files:'.length);
      const file = path.join(pageFolder, name);
      if (!/^[a-z0-9._-]+$/.test(name) || !fs.existsSync(file)) { response.writeHead(404, headers); return response.end(); }
      const type = { css: 'text/css', js: 'text/javascript', html: 'text/html' }[name.split('.').pop()];
      let body = fs.readFileSync(file, 'utf8');
      if (type === 'text/css') body = body.replaceAll('template-files:', prefix + 'r/template-files:');
      response.writeHead(200, { ...headers, 'Content-Type': type + '; charset=utf-8' });
      return response.end(body);
    }
    if (rest === 'events') {
      response.writeHead(200, { ...headers, 'Content-Type': 'text/event-stream' });
      if (Number(url.searchParams.get('document')) !== document) return response.end('event: reload\ndata: {}\n\n');
      const last = Number(request.headers['last-event-id'] || 0);
      response.write('retry: 500\n\n');
      for (const event of events) if (event.id > last) send(response, event);
      streams.add(response);
      request.on('close', () => streams.delete(response));
      return;
    }
    if (rest === 'close' && request.method === 'POST') {
      closed = true;
      response.writeHead(204, headers);
      return response.end();
    }
    if (rest === 'call' && request.method === 'POST') {
      let body = '';
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => {
        const { name, args } = JSON.parse(body);
        calls.push({ name, args });
        const handler = handlers[name];
        if (!handler || (arity[name] || 0) !== args.length) {
          response.writeHead(404, { ...headers, 'Content-Type': 'application/json' });
          return response.end('{"error":"unknown function"}');
        }
        response.writeHead(200, { ...headers, 'Content-Type': 'application/json' });
        response.end(JSON.stringify({ value: handler(...args) }));
      });
      return;
    }
    response.writeHead(404, headers);
    response.end();
  });

  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    api.url = 'http://127.0.0.1:' + server.address().port + prefix;
    api.stop = () => { for (const stream of streams) stream.destroy(); return new Promise((done) => server.close(done)); };
    resolve(api);
  }));
}

export function demoData(overrides) {
  const shot = (name) => bytes(path.join(imageFolder, name));
  const data = {
    mod: {
      id: 'admiral-sunset-1', domain: 'www.gearsmithy.example', user: 'modder42', alias: 'admiral-sunset',
      name: 'Admiral Sunset Edition', published: '2026-12-13',
      text: 'A lowered Admiral with a sunset paint job.\nNew handling: a little heavier, more grip.\n\n\n\nInstalls into models\\gta3.img.',
      authors: [{ name: 'Ivan Petrov', email: 'ivan@example.org', www: 'https://ivan.example.org', role: 'Model' },
        { name: 'Ana Lima', email: '', www: '', role: 'Textures' }],
      game: { alias: 'gta-san-andreas', header: 'GTA San Andreas', anchor: 'All mods for GTA San Andreas' },
      category: { alias: 'cars', header: 'Cars', anchor: 'All cars' },
    },
    screenshots: [shot('background.jpg'), shot('models/admiral.png'), shot('models/cheetah.png'), shot('models/infernus.png'), shot('models/bullet.png')],
    settings: { installPath: '/games/GTA San Andreas', language: 'en', modModel: 'admiral',
      installFlags: { canChangeModModel: 'true', canChangeManualMode: 'true', canChangeRebuildArchives: 'true', manualMode: 'false', rebuildArchives: 'false' } },
    languages: { ru: 'Русский', en: 'English', fr: 'Français', de: 'Deutsch', es: 'Español', pt: 'Português' },
    models: ['admiral', 'cheetah', 'infernus', 'bullet', 'turismo', 'banshee'].map((name, i) => ({
      image: modelPicture(name), name, label: name[0].toUpperCase() + name.slice(1), tag: i < 3 ? 'sedan' : 'sport', isDefault: i === 0 })),
    ui: { canChangeModModel: false, canChangeRebuildArchives: false, canChangeManualMode: false, folderChooser: 'page', site: 'https://www.gearsmithy.net' },
    listFolders: (where) => ({ path: where || '/', parent: '/', folders: ['Games', 'home'], acceptable: where === '/games/GTA San Andreas', readable: true }),
  };
  Object.assign(data, overrides || {});
  data.template = () => templateData(data.settings.language);
  return data;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const api = await startStandIn(demoData());
  console.log(api.url);
}
