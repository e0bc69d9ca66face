// The installer page: fills itself from the program's data, sends the
// player's choices back and shows what the program reports.
//
// The mod's own texts (names, description, authors, addresses) come from
// whoever made the mod: they go into the page only as text, and links made
// from them open outside only when they are absolute http, https or mailto
// addresses. The program's template texts are ours and may carry markup.
(function () {
  'use strict';

  // Labels for controls that have no template text, in the page's languages.
  const WORDS = {
    en: { previous: 'Previous screenshot', next: 'Next screenshot', closeInstaller: 'Close the installer',
      close: 'Close', up: 'Up one folder', screenshot: 'Screenshot %1 of %2', loading: 'Loading',
      folderAccepted: 'The game was found in this folder', folderUnreadable: 'This folder cannot be read',
      folderRoots: 'Drives and home folder',
      engine: "Page engine: Gearsmithy's own, in your web browser" },
    ru: { previous: 'Предыдущий снимок', next: 'Следующий снимок', closeInstaller: 'Закрыть установщик',
      close: 'Закрыть', up: 'На папку выше', screenshot: 'Снимок %1 из %2', loading: 'Загрузка',
      folderAccepted: 'В этой папке найдена игра', folderUnreadable: 'Эту папку нельзя прочитать',
      folderRoots: 'Диски и домашняя папка',
      engine: 'Страница: собственный движок Gearsmithy, в вашем браузере' },
    de: { previous: 'Vorheriger Screenshot', next: 'Nächster Screenshot', closeInstaller: 'Installationsprogramm schließen',
      close: 'Schließen', up: 'Einen Ordner nach oben', screenshot: 'Screenshot %1 von %2', loading: 'Wird geladen',
      folderAccepted: 'In diesem Ordner wurde das Spiel gefunden', folderUnreadable: 'Dieser Ordner kann nicht gelesen werden',
      folderRoots: 'Laufwerke und Benutzerordner',
      engine: 'Seiten-Engine: die eigene von Gearsmithy, in Ihrem Webbrowser' },
    fr: { previous: 'Capture précédente', next: 'Capture suivante', closeInstaller: "Fermer l'installateur",
      close: 'Fermer', up: 'Dossier parent', screenshot: "Capture %1 sur %2", loading: 'Chargement',
      folderAccepted: 'Le jeu a été trouvé dans ce dossier', folderUnreadable: 'Ce dossier ne peut pas être lu',
      folderRoots: 'Lecteurs et dossier personnel',
      engine: 'Moteur de la page : celui de Gearsmithy, dans votre navigateur' },
    es: { previous: 'Captura anterior', next: 'Captura siguiente', closeInstaller: 'Cerrar el instalador',
      close: 'Cerrar', up: 'Subir una carpeta', screenshot: 'Captura %1 de %2', loading: 'Cargando',
      folderAccepted: 'El juego se encontró en esta carpeta', folderUnreadable: 'Esta carpeta no se puede leer',
      folderRoots: 'Unidades y carpeta personal',
      engine: 'Motor de la página: el propio de Gearsmithy, en su navegador' },
    pt: { previous: 'Captura anterior', next: 'Próxima captura', closeInstaller: 'Fechar o instalador',
      close: 'Fechar', up: 'Subir uma pasta', screenshot: 'Captura %1 de %2', loading: 'Carregando',
      folderAccepted: 'O jogo foi encontrado nesta pasta', folderUnreadable: 'Esta pasta não pode ser lida',
      folderRoots: 'Unidades e pasta pessoal',
      engine: 'Motor da página: o próprio do Gearsmithy, no seu navegador' },
  };

  const AUTHORS_LINE_ROOM = 15;
  const CAROUSEL_SIZE = 3;
  const GRID_COLUMNS = 4;

  // What the program gave the page; fetched once per load (a language change
  // reloads the page).
  const Storage = { Strings: {}, Images: {}, ModData: {} };
  window.Storage = Storage;

  const state = {
    scope: null,
    site: '',
    words: WORDS.en,
    models: [],
    shownModel: null,
    carousel: null,
    shotUrls: [],
    viewerIndex: 0,
    openDialog: null,
    returnFocus: null,
    busy: false,
    manualSent: null,
    folder: null,
  };

  // ---- data from the program ------------------------------------------------

  function object(value) { return value !== null && typeof value === 'object' && !Array.isArray(value) ? value : {}; }
  function list(value) { return Array.isArray(value) ? value : []; }
  function text(value) { return typeof value === 'string' ? value : value === undefined || value === null ? '' : String(value); }

  function ask(name, fallback) {
    try {
      const value = view[name]();
      return value === '' || value === undefined ? fallback : value;
    } catch (error) {
      console.error(error);
      return fallback;
    }
  }

  function imageType(bytes) {
    if (bytes.length > 3 && bytes[0] === 0xff && bytes[1] === 0xd8) return 'image/jpeg';
    if (bytes.length > 8 && bytes[0] === 0x89 && bytes[1] === 0x50) return 'image/png';
    return 'application/octet-stream';
  }

  function blobUrl(bytes) {
    if (!(bytes instanceof Uint8Array) || bytes.length === 0) return '';
    return URL.createObjectURL(new Blob([bytes], { type: imageType(bytes) }));
  }

  function fetchData() {
    Storage.Strings.modStrings = object(ask('GetModStrings', {}));
    Storage.Strings.templateStrings = object(ask('GetTemplateStrings', {}));
    Storage.Strings.templateLanguages = object(ask('GetTemplateLanguages', {}));
    Storage.Images.modImages = list(ask('GetModImages', [])).map(blobUrl).filter(Boolean);
    const images = {};
    for (const [name, bytes] of Object.entries(object(ask('GetTemplateImages', {})))) images[name] = blobUrl(bytes);
    Storage.Images.templateImages = images;
    Storage.ModData.modModels = list(ask('GetModModels', []));
    const settings = object(ask('GetInstallSettings', {}));
    settings.installFlags = object(settings.installFlags);
    Storage.ModData.installSettings = settings;
    Storage.ModData.uiSettings = object(ask('GetUISettings', {}));
    Storage.ModData.installState = object(ask('GetInstallState', {}));
  }

  const strings = () => Storage.Strings.templateStrings;
  const mod = () => Storage.Strings.modStrings;
  const settings = () => Storage.ModData.installSettings;
  const flag = (name) => settings().installFlags[name] === 'true';
  const image = (name) => Storage.Images.templateImages[name] || '';

  function word(key, ...values) {
    return (state.words[key] || WORDS.en[key]).replace(/%(\d)/g, (_, n) => String(values[n - 1]));
  }

  // ---- links -----------------------------------------------------------------

  // An absolute http, https or mailto address, or null.
  function safeUrl(address) {
    let url;
    try {
      url = new URL(text(address));
    } catch (error) {
      return null;
    }
    if (url.protocol === 'mailto:') return url.href;
    if ((url.protocol === 'http:' || url.protocol === 'https:') && url.hostname) return url.href;
    return null;
  }

  // The mod site's address from its host name, or '' when it is none.
  function modSite() {
    const domain = text(mod().domain).trim();
    return /^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*(:\d{1,5})?$/.test(domain)
      ? 'https://' + domain : '';
  }

  function sitePath(...parts) {
    const base = modSite();
    return base ? base + '/' + parts.map(encodeURIComponent).join('/') : '';
  }

  // A link with the given text, or the bare text when the address is not one
  // that may be opened.
  function link(address, label, attributes) {
    const href = safeUrl(address);
    if (!href) return q.make('span', attributes, [text(label)]);
    return q.make('a', Object.assign({ href }, attributes), [text(label)]);
  }

  // No click ever navigates the page itself; allowed addresses open outside.
  function guardLinks() {
    const handle = (event) => {
      const anchor = event.target instanceof Element ? event.target.closest('a') : null;
      if (!anchor) return;
      event.preventDefault();
      if (event.type !== 'click') return;
      const href = safeUrl(anchor.getAttribute('href'));
      if (href) {
        try {
          view.OpenLink(href);
        } catch (error) {
          console.error(error);
        }
      }
    };
    document.addEventListener('click', handle, true);
    document.addEventListener('auxclick', handle, true);
    document.addEventListener('dragstart', (event) => {
      if (event.target instanceof Element && event.target.closest('a')) event.preventDefault();
    });
  }

  // ---- dialogs -----------------------------------------------------------------

  const STICKY = new Set(['dialog-progress', 'dialog-result']);

  function focusables(root) {
    return Array.from(root.querySelectorAll(
      'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), summary, [tabindex]:not([tabindex="-1"])'))
      .filter((element) => !element.closest('[hidden]') && element.getClientRects().length > 0);
  }

  function openDialog(id, focusTarget) {
    const dialog = document.getElementById(id);
    if (state.openDialog && state.openDialog !== dialog) state.openDialog.hidden = true;
    else if (!state.openDialog) state.returnFocus = document.activeElement;
    q('#modal').show();
    document.getElementById('app').inert = true;
    dialog.hidden = false;
    state.openDialog = dialog;
    const target = focusTarget || focusables(dialog.querySelector('.dialog-body, .viewer-body') || dialog)[0] ||
      dialog.querySelector('.dialog-close');
    if (target) target.focus();
    else {
      dialog.tabIndex = -1;
      dialog.focus();
    }
  }

  function closeDialog() {
    const dialog = state.openDialog;
    if (!dialog || STICKY.has(dialog.id)) return;
    // The viewer may have moved the strip past the shot it was opened from.
    if (dialog.id === 'dialog-viewer') state.returnFocus = document.querySelector('#carousel-list .shot[data-index="' + state.viewerIndex + '"]');
    dialog.hidden = true;
    state.openDialog = null;
    q('#modal').hide();
    document.getElementById('app').inert = false;
    const back = state.returnFocus;
    state.returnFocus = null;
    if (back && document.contains(back) && typeof back.focus === 'function') back.focus();
  }

  function trapFocus(event) {
    const dialog = state.openDialog;
    if (!dialog) return;
    const items = focusables(dialog);
    if (items.length === 0) {
      event.preventDefault();
      return;
    }
    const at = items.indexOf(document.activeElement);
    let next;
    if (event.shiftKey) next = at <= 0 ? items[items.length - 1] : items[at - 1];
    else next = at < 0 || at === items.length - 1 ? items[0] : items[at + 1];
    event.preventDefault();
    next.focus();
  }

  function onKey(event) {
    if (event.key === 'Tab') return trapFocus(event);
    if (event.key === 'Escape' && state.openDialog) {
      event.preventDefault();
      return closeDialog();
    }
    if (state.openDialog && state.openDialog.id === 'dialog-viewer' &&
        (event.key === 'ArrowLeft' || event.key === 'ArrowRight')) {
      event.preventDefault();
      return stepViewer(event.key === 'ArrowRight' ? 1 : -1);
    }
    if (event.key === 'Enter' && !state.openDialog && !event.defaultPrevented) {
      const target = event.target;
      const control = target instanceof Element && target.closest('a, button, select, textarea, summary');
      if (!control) {
        event.preventDefault();
        install();
      }
    }
  }

  // ---- sections ----------------------------------------------------------------

  function setImages() {
    const root = document.documentElement.style;
    for (const [name, url] of Object.entries(Storage.Images.templateImages)) {
      if (url) root.setProperty('--img-' + name, 'url("' + url + '")');
    }
    const logo = settings().language === 'ru' && image('logo-ru') ? image('logo-ru') : image('logo');
    for (const id of ['logo', 'about-logo', 'viewer-watermark']) document.getElementById(id).src = logo;
    const flagImage = document.getElementById('language-flag');
    flagImage.src = image('flag-' + settings().language);
    flagImage.alt = text(Storage.Strings.templateLanguages[settings().language]);
  }

  // Names taken while they fit the line's room (", " between them counts).
  function authorsOnLine(authors) {
    const taken = [];
    let used = 0;
    for (const author of authors) {
      const name = text(author.name);
      const need = name.length + (taken.length ? 2 : 0);
      if (used + need > AUTHORS_LINE_ROOM) break;
      taken.push(name);
      used += name.length;
    }
    return taken;
  }

  function fillAuthors() {
    const authors = list(mod().authors).map(object);
    const line = document.getElementById('authors-line');
    line.replaceChildren();
    if (authors.length === 0) {
      line.textContent = '—';
      return;
    }
    const taken = authorsOnLine(authors);
    const button = q.make('button', { type: 'button', class: 'authors-button', id: 'authors-button', 'aria-haspopup': 'dialog' });
    taken.forEach((name, index) => {
      if (index) button.append(', ');
      button.append(q.make('span', { class: 'name' }, [name]));
    });
    if (taken.length < authors.length) {
      if (taken.length) button.append(', ');
      button.append(q.make('span', { class: 'name more' }, ['...']));
    }
    button.setAttribute('aria-label', text(strings().titleModAuthors) + ': ' + authors.map((a) => text(a.name)).join(', '));
    button.addEventListener('click', () => openDialog('dialog-authors'));
    line.append(button);

    const entries = authors.map((author) => {
      const name = text(author.name);
      const rows = [q.make('p', { class: 'author-name' }, [q.make('strong', {}, [name]),
        author.role ? q.make('span', { class: 'author-role' }, [' · ' + text(author.role)]) : null])];
      const section = sitePath(text(object(mod().game).alias), text(object(mod().category).alias));
      const page = section ? section + '/author:' + encodeURIComponent(name) : '';
      if (page) rows.push(q.make('p', {}, [link(page, page.replace(/^https:\/\//, ''))]));
      if (author.www) rows.push(q.make('p', {}, ['www: ', link(author.www, author.www)]));
      if (author.email) rows.push(q.make('p', {}, ['email: ', link('mailto:' + encodeURIComponent(text(author.email)), author.email)]));
      return q.make('li', { class: 'author' }, rows);
    });
    document.getElementById('authors-list').replaceChildren(...entries);
  }

  function fillUploader() {
    const box = document.getElementById('uploader');
    const user = text(mod().user);
    const address = sitePath('profile', user);
    box.replaceChildren(user ? link(address ? address + '/' : '', user) : '—');
  }

  // The description's text without carriage-return references, with at most
  // one empty line in a row.
  function cleanText(raw) {
    return text(raw).replace(/&#13;?/g, '').replace(/\r/g, '').replace(/\n{3,}/g, '\n\n');
  }

  function paragraph(block) {
    const p = document.createElement('p');
    block.split('\n').forEach((line, index) => {
      if (index) p.append(document.createElement('br'));
      p.append(document.createTextNode(line));
    });
    return p;
  }

  function fillDescription() {
    const clean = cleanText(mod().text);
    const section = document.getElementById('description');
    const cut = clean.indexOf('\n');
    const first = cut < 0 ? clean : clean.slice(0, cut);
    section.classList.toggle('short', clean.trim() === '');
    q('#description-text').show(clean.trim() !== '');
    document.getElementById('description-first').textContent = first;
    const blocks = cut < 0 ? [clean] : [clean.slice(0, cut), clean.slice(cut + 1)];
    document.getElementById('description-full').replaceChildren(...blocks.map(paragraph));
  }

  function fillLabel() {
    const game = object(mod().game);
    const category = object(mod().category);
    const anchor = document.getElementById('game-anchor');
    anchor.textContent = text(game.anchor || game.header);
    const gamePage = safeUrl(sitePath(text(game.alias)));
    if (gamePage) anchor.href = gamePage + '/';
    else anchor.removeAttribute('href');
    document.getElementById('label').setAttribute('aria-label', text(game.header || game.anchor));

    const parts = text(strings().linkDownloadMore).split('%');
    const line = document.getElementById('download-more');
    const target = sitePath(text(game.alias), text(category.alias));
    if (parts.length >= 3) line.replaceChildren(parts[0], link(target, parts[1]), parts.slice(2).join('%'));
    else line.replaceChildren(link(target, parts[0]));
  }

  function fillOptions() {
    const manual = document.getElementById('manual-mode');
    const rebuild = document.getElementById('rebuild-archives');
    manual.checked = flag('manualMode');
    rebuild.checked = flag('rebuildArchives');
    q('#option-manual').show(flag('canChangeManualMode'));
    const rebuildShown = () => flag('canChangeRebuildArchives') &&
      !(flag('canChangeManualMode') ? manual.checked : flag('manualMode'));
    q('#option-rebuild').show(rebuildShown());
    manual.addEventListener('change', () => q('#option-rebuild').show(rebuildShown()));
    q('.options-row').toggleClass('no-options', !flag('canChangeManualMode') && !rebuildShown());
  }

  // ---- models ------------------------------------------------------------------

  function fillModels() {
    const all = list(Storage.ModData.modModels).map(object).filter((m) => text(m.name) !== '');
    state.models = all.map((m) => ({ name: text(m.name), label: text(m.label || m.name), tag: text(m.tag),
      isDefault: m.isDefault === true || m.isDefault === 'true', image: blobUrl(m.image) }));
    const section = document.getElementById('replace');
    if (state.models.length === 0) {
      section.hidden = true;
      document.getElementById('content').classList.add('no-replace');
      return;
    }
    state.shownModel = state.models.find((m) => m.name === settings().modModel) ||
      state.models.find((m) => m.isDefault) || state.models[0];
    const changeable = flag('canChangeModModel');
    q('#replace-button').show(changeable);
    q('#replace-static').show(!changeable);
    showModel();

    const tagless = state.models.some((m) => m.tag === '');
    q('#tag-filter').show(!tagless);
    q('#filter-analog').show(!tagless);
    const select = document.getElementById('tag-select');
    const tags = Array.from(new Set(state.models.map((m) => m.tag))).sort();
    select.replaceChildren(q.make('option', { value: '' }, ['—']), ...tags.map((tag) => q.make('option', { value: tag }, [tag])));
    select.addEventListener('change', () => {
      if (select.value === '') return applyFilter('all');
      markFilter(null);
      renderModels(state.models.filter((m) => m.tag === select.value));
    });
    q('.filter').on('click', (event) => applyFilter(event.currentTarget.dataset.filter));
    document.getElementById('replace-button').addEventListener('click', () => {
      applyFilter('all');
      const active = document.querySelector('#model-table .model-cell.active');
      openDialog('dialog-models', active || undefined);
    });
    document.getElementById('model-table').addEventListener('keydown', moveInGrid);
    applyFilter('all');
  }

  function showModel() {
    const model = state.shownModel;
    const picture = document.getElementById('replace-image');
    picture.src = model.image;
    picture.alt = model.label;
    document.getElementById('replace-label').textContent = model.label;
    document.getElementById('replace-static').textContent = model.label;
    document.getElementById('replace-button').setAttribute('aria-label', text(strings().titleModModel) + ': ' + model.label);
  }

  function markFilter(name) {
    q('.filter').each((button) => {
      const on = button.dataset.filter === name;
      button.classList.toggle('active', on);
      button.setAttribute('aria-pressed', on ? 'true' : 'false');
    });
  }

  function applyFilter(name) {
    const defaults = state.models.filter((m) => m.isDefault);
    const analogTag = defaults.length ? defaults[defaults.length - 1].tag : null;
    const chosen = {
      all: state.models,
      original: defaults,
      analog: state.models.filter((m) => analogTag !== null && m.tag === analogTag),
    }[name] || state.models;
    markFilter(name);
    document.getElementById('tag-select').value = '';
    renderModels(chosen);
  }

  function renderModels(models) {
    const body = document.querySelector('#model-table tbody');
    const rows = [];
    for (let i = 0; i < models.length; i += GRID_COLUMNS) {
      const row = document.createElement('tr');
      for (let j = i; j < i + GRID_COLUMNS; j++) {
        const model = models[j];
        if (!model) {
          row.append(q.make('td', { class: 'pad', 'aria-hidden': 'true' }));
          continue;
        }
        const active = model === state.shownModel;
        const cell = q.make('button', { type: 'button', class: 'model-cell' + (active ? ' active' : ''),
          'aria-pressed': active ? 'true' : 'false', tabindex: active || (!models.includes(state.shownModel) && j === 0) ? '0' : '-1',
          'data-name': model.name },
        // The pictures carry the model's name; a label only stands in for a missing one.
        model.image ? [q.make('img', { src: model.image, alt: model.label, class: 'model-picture' })]
          : [q.make('span', { class: 'model-label' }, [model.label])]);
        cell.addEventListener('click', () => {
          state.shownModel = model;
          showModel();
          closeDialog();
        });
        row.append(q.make('td', {}, [cell]));
      }
      rows.push(row);
    }
    body.replaceChildren(...rows);
  }

  function moveInGrid(event) {
    const cells = Array.from(document.querySelectorAll('#model-table .model-cell'));
    const at = cells.indexOf(document.activeElement);
    if (at < 0) return;
    const moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -GRID_COLUMNS, ArrowDown: GRID_COLUMNS };
    let next;
    if (event.key in moves) next = at + moves[event.key];
    else if (event.key === 'Home') next = 0;
    else if (event.key === 'End') next = cells.length - 1;
    else return;
    event.preventDefault();
    if (next < 0 || next >= cells.length) return;
    cells[at].tabIndex = -1;
    cells[next].tabIndex = 0;
    cells[next].focus();
  }

  // ---- screenshots ---------------------------------------------------------------

  function fillScreenshots() {
    const urls = Storage.Images.modImages;
    state.shotUrls = urls;
    state.carousel = new Carousel(urls.length, CAROUSEL_SIZE);
    const shots = document.getElementById('carousel');
    if (urls.length === 0) {
      shots.hidden = true;
      return;
    }
    const items = urls.map((url, index) => {
      const button = q.make('button', { type: 'button', class: 'shot', 'data-index': index,
        'aria-label': word('screenshot', index + 1, urls.length), 'aria-haspopup': 'dialog' },
      [q.make('img', { src: url, alt: '' })]);
      button.addEventListener('click', () => openViewer(index));
      return q.make('li', { 'data-index': index }, [button]);
    });
    document.getElementById('carousel-list').replaceChildren(...items);
    q('#carousel-previous, #carousel-next').show(state.carousel.scrolls);
    document.getElementById('carousel-previous').addEventListener('click', () => moveCarousel(-1));
    document.getElementById('carousel-next').addEventListener('click', () => moveCarousel(1));
    document.getElementById('carousel-list').addEventListener('keydown', (event) => {
      const moves = { ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1 };
      if (!(event.key in moves)) return;
      event.preventDefault();
      const shown = state.carousel.shown();
      const slot = shown.indexOf(Number(document.activeElement.dataset.index));
      if (state.carousel.scrolls) moveCarousel(moves[event.key]);
      else {
        const next = Math.min(Math.max(slot + moves[event.key], 0), shown.length - 1);
        focusShot(shown[next]);
        return;
      }
      focusShot(state.carousel.shown()[Math.max(slot, 0)]);
    });
    renderCarousel();
  }

  function focusShot(index) {
    const button = document.querySelector('#carousel-list .shot[data-index="' + index + '"]');
    if (button) button.focus();
  }

  function moveCarousel(step) {
    if (step > 0) state.carousel.next();
    else state.carousel.previous();
    renderCarousel();
  }

  function renderCarousel() {
    const shown = state.carousel.shown();
    q('#carousel-list > li').each((item) => {
      const at = shown.indexOf(Number(item.dataset.index));
      item.hidden = at < 0;
      item.style.order = String(at);
    });
  }

  function openViewer(index) {
    state.viewerIndex = index;
    q('#viewer-previous, #viewer-next').show(state.shotUrls.length > 1);
    showViewerImage();
    openDialog('dialog-viewer', state.shotUrls.length > 1 ? document.getElementById('viewer-next') : undefined);
  }

  function showViewerImage() {
    const index = state.viewerIndex;
    const label = word('screenshot', index + 1, state.shotUrls.length);
    const picture = document.getElementById('viewer-image');
    picture.src = state.shotUrls[index];
    picture.alt = label;
    picture.dataset.index = String(index);
    document.getElementById('viewer-title').textContent = text(mod().name) + ' — ' + (index + 1) + ' / ' + state.shotUrls.length;
  }

  function stepViewer(step) {
    const count = state.shotUrls.length;
    if (count < 2) return;
    state.viewerIndex = Carousel.step(state.viewerIndex, step, count);
    state.carousel.reveal(state.viewerIndex, step > 0);
    renderCarousel();
    showViewerImage();
  }

  // ---- settings and requests ------------------------------------------------------------

  function settingsToSend() {
    const current = settings();
    const out = JSON.parse(JSON.stringify(current));
    out.installFlags = Object.assign({}, current.installFlags);
    if (flag('canChangeModModel') && state.shownModel) out.modModel = state.shownModel.name;
    if (flag('canChangeManualMode')) out.installFlags.manualMode = document.getElementById('manual-mode').checked ? 'true' : 'false';
    if (flag('canChangeRebuildArchives')) {
      out.installFlags.rebuildArchives = document.getElementById('rebuild-archives').checked ? 'true' : 'false';
    }
    out.installPath = text(state.scope.form.installPath);
    return out;
  }

  function call(name, argument) {
    try {
      return view[name](argument);
    } catch (error) {
      console.error(error);
      return undefined;
    }
  }

  function install() {
    if (state.busy) return;
    const chosen = settingsToSend();
    state.manualSent = chosen.installFlags.manualMode === 'true';
    call('Install', chosen);
  }

  function setPath(path) {
    state.scope.form.installPath = path;
    document.getElementById('install-path').value = path;
  }

  function choosePath() {
    if (text(Storage.ModData.uiSettings.folderChooser) === 'system') {
      const chosen = call('SelectInstallationFolder', settingsToSend());
      if (typeof chosen === 'string' && chosen !== '') setPath(chosen);
      return;
    }
    listFolder(text(state.scope.form.installPath));
    openDialog('dialog-folder');
  }

  function joinPath(folder, name) {
    if (folder === '') return name;
    const separator = folder.includes('\\') && !folder.includes('/') ? '\\' : '/';
    return folder.endsWith(separator) ? folder + name : folder + separator + name;
  }

  function listFolder(path) {
    const request = settingsToSend();
    request.installPath = path;
    let answer = object(call('ListFolders', request));
    // A typed path that cannot be listed: start from the top instead.
    if (!('path' in answer) && path !== '') answer = object(call('ListFolders', Object.assign(request, { installPath: '' })));
    state.folder = { path: text(answer.path), parent: answer.parent === undefined ? null : text(answer.parent),
      acceptable: answer.acceptable === true, readable: answer.readable !== false };
    const folder = state.folder;
    document.getElementById('folder-path').textContent = folder.path || word('folderRoots');
    document.getElementById('folder-up').disabled = folder.path === '';
    const entries = list(answer.folders).map((name) => {
      const button = q.make('button', { type: 'button', class: 'folder' }, [q.make('span', { class: 'folder-icon', 'aria-hidden': 'true' }), text(name)]);
      button.addEventListener('click', () => {
        listFolder(joinPath(folder.path, text(name)));
        const first = document.querySelector('#folder-list .folder') || document.getElementById('folder-up');
        first.focus();
      });
      return q.make('li', {}, [button]);
    });
    document.getElementById('folder-list').replaceChildren(...entries);
    const verdict = document.getElementById('folder-verdict');
    verdict.classList.toggle('accepted', folder.acceptable);
    verdict.textContent = folder.path === '' ? '' : !folder.readable ? word('folderUnreadable')
      : folder.acceptable ? '✓ ' + word('folderAccepted') : text(strings().FOLDER_INVALID);
    document.getElementById('folder-ok').disabled = !folder.acceptable;
  }

  function changeLanguage(code) {
    if (state.busy || code === settings().language) return closeDialog();
    const chosen = settingsToSend();
    chosen.language = code;
    call('ChangeLang', chosen);
  }

  // ---- what the program reports ---------------------------------------------------------

  function manualMode() {
    return state.manualSent === null ? flag('manualMode') : state.manualSent;
  }

  function setBusy(busy) {
    state.busy = busy;
    document.getElementById('language-button').disabled = busy;
    document.getElementById('install-button').disabled = busy;
  }

  function progress(percent, message) {
    const value = Math.max(0, Math.min(100, Math.round(Number(percent) || 0)));
    setBusy(true);
    document.getElementById('progress-title').textContent =
      text(manualMode() ? strings().titleProgressManualMode : strings().titleProgress);
    const bar = document.getElementById('progress-bar');
    bar.setAttribute('aria-valuenow', String(value));
    bar.setAttribute('aria-valuetext', value + '%' + (message ? ' ' + text(message) : ''));
    document.getElementById('progress-fill').style.width = value + '%';
    document.getElementById('progress-percent').textContent = value + '%';
    document.getElementById('progress-text').textContent = text(message);
    if (!state.openDialog || state.openDialog.id !== 'dialog-progress') {
      forceOpen('dialog-progress');
    }
  }

  // Sticky dialogs replace whatever is open.
  function forceOpen(id, focusTarget) {
    if (state.openDialog) state.openDialog.hidden = true;
    state.openDialog = null;
    openDialog(id, focusTarget);
  }

  function result() {
    setBusy(true);
    const manual = manualMode();
    document.getElementById('result-title').textContent = text(manual ? strings().titleResultManualMode : strings().titleResult).trim();
    document.getElementById('result-text').textContent = text(manual ? strings().textResultManualMode : strings().textResult);
    forceOpen('dialog-result', document.getElementById('result-button'));
  }

  function helpAddress(name) {
    const site = safeUrl(text(Storage.ModData.uiSettings.site)) ? text(Storage.ModData.uiSettings.site).replace(/\/+$/, '') : '';
    if (!site) return '';
    const key = name.toLowerCase();
    const game = object(mod().game);
    return site + '/errors?utm_source=installer&utm_medium=error&utm_campaign=' + encodeURIComponent(key) +
      '&utm_content=' + encodeURIComponent(text(game.alias)) + '&utm_term=' + encodeURIComponent(text(mod().id)) +
      '#' + encodeURIComponent(key);
  }

  function exception(data) {
    const error = object(data);
    const name = text(error.name);
    const rows = [[strings().labelExceptionName, name], [strings().labelExceptionText, text(error.text)]];
    if (text(error.info) !== '') rows.push([null, text(error.info)]);
    const address = helpAddress(name);
    const helpLabel = text(strings().labelExceptionLink);
    const list = document.getElementById('error-rows');
    list.replaceChildren(...rows.map(([label, value]) => q.make('div', { class: 'error-row' },
      [q.make('dt', {}, [text(label)]), q.make('dd', {}, [value])])));
    list.append(q.make('div', { class: 'error-row' }, [q.make('dt', {}, []), q.make('dd', {}, [link(address, helpLabel)])]));
    document.getElementById('error-lead').textContent = text(error.text);
    const help = document.getElementById('error-help');
    help.textContent = helpLabel;
    if (safeUrl(address)) help.href = address;
    else help.removeAttribute('href');
    document.getElementById('error-details').open = false;
    setBusy(false);
    if (state.openDialog && STICKY.has(state.openDialog.id)) {
      state.openDialog.hidden = true;
      state.openDialog = null;
      if (!state.returnFocus) state.returnFocus = document.getElementById('install-button');
    }
    openDialog('dialog-error', document.querySelector('#dialog-error .dialog-close'));
  }

  window.Native = {
    progress,
    result,
    exception,
    comeForward() { window.focus(); },
  };

  // ---- start -------------------------------------------------------------------------------

  function wire() {
    guardLinks();
    document.addEventListener('keydown', onKey);
    document.getElementById('form').addEventListener('submit', (event) => {
      event.preventDefault();
      install();
    });
    document.getElementById('close-button').addEventListener('click', () => view.close());
    document.getElementById('result-button').addEventListener('click', () => view.close());
    document.getElementById('language-button').addEventListener('click', () => {
      if (!state.busy) openDialog('dialog-language', document.querySelector('#language-list .language.current'));
    });
    document.getElementById('description-more').addEventListener('click', () => openDialog('dialog-description'));
    document.getElementById('manual-help').addEventListener('click', () => openDialog('dialog-manual'));
    document.getElementById('rebuild-help').addEventListener('click', () => openDialog('dialog-rebuild'));
    document.getElementById('about-button').addEventListener('click', () => openDialog('dialog-about'));
    document.getElementById('path-button').addEventListener('click', choosePath);
    document.getElementById('folder-up').addEventListener('click', () => {
      if (state.folder && state.folder.path !== '') listFolder(state.folder.parent || '');
    });
    document.getElementById('folder-ok').addEventListener('click', () => {
      if (!state.folder || !state.folder.acceptable) return;
      setPath(state.folder.path);
      closeDialog();
    });
    document.getElementById('viewer-previous').addEventListener('click', () => stepViewer(-1));
    document.getElementById('viewer-next').addEventListener('click', () => stepViewer(1));
    document.getElementById('viewer-image').addEventListener('click', () => stepViewer(1));
    q('.dialog-close').on('click', closeDialog).each((button) => {
      button.setAttribute('aria-label', word('close'));
      button.title = word('close');
    });
    document.getElementById('modal').addEventListener('mousedown', (event) => {
      if (event.target.id === 'modal') closeDialog();
    });
  }

  function fillLanguages() {
    const current = settings().language;
    q('#language-list .language').each((button) => {
      const code = button.dataset.code;
      const flagImage = button.querySelector('img');
      flagImage.src = image('flag-' + code);
      const isCurrent = code === current;
      button.classList.toggle('current', isCurrent);
      if (isCurrent) button.setAttribute('aria-current', 'true');
      button.addEventListener('click', () => changeLanguage(code));
    });
  }

  function start() {
    fetchData();
    const language = text(settings().language) || 'en';
    document.documentElement.lang = language;
    state.words = WORDS[language] || WORDS.en;
    state.site = text(Storage.ModData.uiSettings.site);
    state.scope = {
      strings: strings(),
      mod: mod(),
      words: state.words,
      languages: Storage.Strings.templateLanguages,
      form: { installPath: text(settings().installPath) },
    };
    document.title = text(mod().name) || 'Gearsmithy';
    Plus.bind(document.body, state.scope);
    setImages();
    fillAuthors();
    fillUploader();
    fillDescription();
    fillLabel();
    fillOptions();
    fillModels();
    fillScreenshots();
    fillLanguages();
    wire();

    document.getElementById('app').hidden = false;
    document.getElementById('preloader').remove();

    const running = object(Storage.ModData.installState);
    if (running.state === 'progress') progress(running.percentage, running.text);
    else if (running.state === 'result') result();
    else if (text(mod().published).trim() === '') openDialog('dialog-moderation');
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
