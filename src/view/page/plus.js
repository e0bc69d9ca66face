// Binds page elements to script data by their attributes:
//   output="path"          the element's text is the value (always as text)
//   output-markup="path"   the element's content is the value as markup; only
//                          for the program's own template texts, never for a
//                          mod's data
//   output-attr="name:path; name:path"   attributes from values
//   model="path"           a form control shows the value and writes back
//   each="item in path"    repeats the element's <template> once per entry of
//                          the list (or object: item.key / item.value), with
//                          item and itemIndex in scope
// Paths are dotted names looked up in the scope given to Plus.bind.
(function (global) {
  'use strict';

  const listening = new WeakSet();

  function lookup(scope, path) {
    let value = scope;
    for (const key of path.trim().split('.')) {
      if (value === null || value === undefined) return undefined;
      value = value[key];
    }
    return value;
  }

  function assign(scope, path, value) {
    const keys = path.trim().split('.');
    const last = keys.pop();
    const target = keys.length ? lookup(scope, keys.join('.')) : scope;
    if (target !== null && typeof target === 'object') target[last] = value;
  }

  function asText(value) {
    return value === null || value === undefined ? '' : String(value);
  }

  // The elements of root that belong to this scope: not inside a repeated block.
  function own(root, selector) {
    return Array.from(root.querySelectorAll(selector)).filter((element) => {
      const repeater = element.parentElement && element.parentElement.closest('[each]');
      return !repeater || !root.contains(repeater);
    });
  }

  function bindModel(element, scope, path) {
    const value = lookup(scope, path);
    if (element.type === 'checkbox') element.checked = value === true || value === 'true';
    else element.value = asText(value);
    if (listening.has(element)) return;
    listening.add(element);
    const write = () => {
      const current = element.__plusScope;
      if (element.type === 'checkbox') {
        const old = lookup(current, path);
        assign(current, path, typeof old === 'boolean' ? element.checked : (element.checked ? 'true' : 'false'));
      } else {
        assign(current, path, element.value);
      }
    };
    element.addEventListener(element.type === 'checkbox' || element.tagName === 'SELECT' ? 'change' : 'input', write);
  }

  function expand(element, scope) {
    const match = /^\s*([A-Za-z_$][\w$]*)\s+in\s+(.+)$/.exec(element.getAttribute('each'));
    const template = element.querySelector(':scope > template');
    if (!match || !template) return;
    const [, name, path] = match;
    for (const child of Array.from(element.children)) if (child !== template) child.remove();
    const source = lookup(scope, path);
    const entries = Array.isArray(source) ? source
      : source && typeof source === 'object' ? Object.keys(source).map((key) => ({ key, value: source[key] })) : [];
    entries.forEach((entry, index) => {
      const inner = Object.create(scope);
      inner[name] = entry;
      inner[name + 'Index'] = index;
      const copy = template.content.cloneNode(true);
      bind(copy, inner);
      element.append(copy);
    });
  }

  function bind(root, scope) {
    for (const element of own(root, '[output]')) element.textContent = asText(lookup(scope, element.getAttribute('output')));
    for (const element of own(root, '[output-markup]')) element.innerHTML = asText(lookup(scope, element.getAttribute('output-markup')));
    for (const element of own(root, '[output-attr]')) {
      for (const pair of element.getAttribute('output-attr').split(';')) {
        const at = pair.indexOf(':');
        if (at < 0) continue;
        const value = lookup(scope, pair.slice(at + 1));
        if (value === undefined || value === null) element.removeAttribute(pair.slice(0, at).trim());
        else element.setAttribute(pair.slice(0, at).trim(), String(value));
      }
    }
    for (const element of own(root, '[model]')) {
      element.__plusScope = scope;
      bindModel(element, scope, element.getAttribute('model'));
    }
    for (const element of own(root, '[each]')) expand(element, scope);
    return root;
  }

  global.Plus = { bind, lookup, assign };
})(window);
