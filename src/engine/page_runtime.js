// The page's side of the engine. `view.Name(args...)` calls the program's
// native function of that name and argument count and returns its value; the
// program's calls of page functions ("Native.progress") arrive in the order
// they were made, through one event stream that resumes where it broke off.
(function () {
  'use strict';
  const base = location.pathname.replace(/[^/]*$/, '');
  const script = document.currentScript;
  const documentNumber = script ? script.getAttribute('data-document') : '0';

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // Byte arrays travel as {"$bytes": base64}.
  function encode(value) {
    if (value instanceof ArrayBuffer) return { $bytes: toBase64(new Uint8Array(value)) };
    if (ArrayBuffer.isView(value)) {
      return { $bytes: toBase64(new Uint8Array(value.buffer, value.byteOffset, value.byteLength)) };
    }
    if (Array.isArray(value)) return value.map(encode);
    if (value !== null && typeof value === 'object') {
      const out = {};
      for (const key of Object.keys(value)) out[key] = encode(value[key]);
      return out;
    }
    return value === undefined ? null : value;
  }

  function decode(value) {
    if (Array.isArray(value)) return value.map(decode);
    if (value !== null && typeof value === 'object') {
      const keys = Object.keys(value);
      if (keys.length === 1 && keys[0] === '$bytes') return fromBase64(value.$bytes);
      const out = {};
      for (const key of keys) out[key] = decode(value[key]);
      return out;
    }
    return value;
  }

  function post(path, body) {
    const request = new XMLHttpRequest();
    // Native calls answer at once, as the page expects of them.
    request.open('POST', base + path, false);
    request.setRequestHeader('Content-Type', 'application/json');
    request.send(body === undefined ? '' : JSON.stringify(body));
    return request;
  }

  function callNative(name, args) {
    const answer = post('call', { name: name, args: args.map(encode) });
    if (answer.status === 404) throw new TypeError('view.' + name + ': unknown function with ' + args.length + ' arguments');
    if (answer.status !== 200) throw new Error('view.' + name + ': the program answered ' + answer.status);
    const result = JSON.parse(answer.responseText);
    return 'value' in result ? decode(result.value) : undefined;
  }

  let events = null;

  function close() {
    // The program ends with this call: a stream left open would break off.
    if (events) events.close();
    try {
      post('close');
    } finally {
      window.close();
    }
  }

  window.view = new Proxy({}, {
    get(target, name) {
      if (typeof name !== 'string') return undefined;
      if (name === 'close') return close;
      return function () { return callNative(name, Array.prototype.slice.call(arguments)); };
    },
  });

  function pageFunction(dottedName) {
    let owner = window;
    const parts = dottedName.split('.');
    for (let i = 0; i < parts.length - 1; i++) {
      owner = owner[parts[i]];
      if (owner === undefined || owner === null) return null;
    }
    const fn = owner[parts[parts.length - 1]];
    return typeof fn === 'function' ? fn.bind(owner) : null;
  }

  function listen() {
    events = new EventSource(base + 'events?document=' + encodeURIComponent(documentNumber));
    events.addEventListener('call', function (event) {
      const call = JSON.parse(event.data);
      const fn = pageFunction(call.name);
      if (!fn) {
        console.error('the program called ' + call.name + ', which the page does not have');
        return;
      }
      try {
        fn.apply(null, decode(call.args));
      } catch (error) {
        console.error(error);
      }
    });
    events.addEventListener('reload', function () {
      events.close();
      location.reload();
    });
  }

  // The page's own scripts define its functions first.
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', listen);
  } else {
    listen();
  }
})();
