// The fixture mods of the page tests.

// Texts a hostile modder might write: each would run script if the page
// ever took it as markup or followed it as an address.
const SCRIPT = '<script>window.__pwned = "script"</script>';
const IMAGE = '<img src=x onerror="window.__pwned = \'img\'">';
const JS_LINK = 'javascript:window.__pwned="link"';

export const hostile = {
  id: 'hostile-1', alias: 'hostile', category: 'cars', replace: 'admiral', domain: 'www.gearsmithy.example',
  published: '', user: '<svg onload="window.__pwned=\'user\'">',
  names: { en: 'Evil ' + SCRIPT, ru: 'Злой ' + SCRIPT },
  texts: { en: 'First line ' + IMAGE + '&#13;\nSecond <a href="' + JS_LINK + '">click</a>\n\n\n\nThird', ru: 'Первая строка ' + IMAGE },
  anchors: { en: '<b onmouseover="window.__pwned=1">All mods</b>', ru: 'Все моды' },
  // Names of 9, 3 and 11 characters: the line has room for the first two.
  authors: [
    { name: 'Alexander', www: JS_LINK, email: '<i>a</i>@example.org', role: IMAGE },
    { name: 'Bob', www: 'https://bob.example.org/page', email: 'bob@example.org' },
    { name: 'Christopher', www: 'file:///etc/passwd' },
  ],
  screenshots: ['admiral', 'cheetah', 'infernus', 'bullet', 'glendale'],
};

// Weapons have no groups: no group filter, no analogs.
export const weapon = {
  id: 'colt-gold-2', alias: 'colt-gold', category: 'weapons', replace: 'colt45', domain: 'www.gearsmithy.example',
  published: '2026-11-02', user: 'gunsmith',
  names: { en: 'Golden 9mm', ru: 'Золотой 9мм' },
  texts: { en: 'A gold-plated pistol.', ru: 'Позолоченный пистолет.' },
  anchors: { en: 'All mods for GTA San Andreas', ru: 'Все моды для GTA San Andreas' },
  authors: [],
  screenshots: ['colt45'],
};

// A plain car mod shown first in Russian.
export const car = {
  id: 'admiral-sunset-1', alias: 'admiral-sunset', category: 'cars', replace: 'admiral', domain: 'www.gearsmithy.example',
  published: '2026-12-13', user: 'modder42', language: 'ru',
  names: { en: 'Admiral Sunset Edition', ru: 'Адмирал «Закат»' },
  texts: { en: 'A lowered Admiral with a sunset paint job.\nNew handling: a little heavier, more grip.',
    ru: 'Заниженный Адмирал в закатной окраске.\nНовая управляемость: чуть тяжелее, лучше держит дорогу.' },
  anchors: { en: 'All mods for GTA San Andreas', ru: 'Все моды для GTA San Andreas' },
  authors: [{ name: 'Ivan Petrov', email: 'ivan@example.org', www: 'https://ivan.example.org', role: 'Model' },
    { name: 'Ana Lima', role: 'Textures' }],
  screenshots: ['admiral', 'cheetah', 'infernus'],
};
