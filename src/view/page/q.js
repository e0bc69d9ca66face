// A small selector helper: q(selector[, root]) gives a list of the matching
// elements with the few operations the page needs; q(element) wraps one.
(function (global) {
  'use strict';

  function List(elements) {
    this.elements = elements;
    this.length = elements.length;
  }

  List.prototype = {
    first() { return this.elements[0] || null; },
    each(fn) { this.elements.forEach(fn); return this; },
    on(type, handler, options) {
      return this.each((element) => element.addEventListener(type, handler, options));
    },
    text(value) {
      if (value === undefined) return this.elements.map((e) => e.textContent).join('');
      return this.each((element) => { element.textContent = value == null ? '' : String(value); });
    },
    attr(name, value) {
      if (value === undefined) return this.elements.length ? this.elements[0].getAttribute(name) : null;
      return this.each((element) => {
        if (value === null || value === false) element.removeAttribute(name);
        else element.setAttribute(name, value === true ? '' : String(value));
      });
    },
    show(visible) {
      const on = visible === undefined ? true : !!visible;
      return this.each((element) => { element.hidden = !on; });
    },
    hide() { return this.show(false); },
    toggleClass(name, on) { return this.each((element) => element.classList.toggle(name, on)); },
    addClass(name) { return this.toggleClass(name, true); },
    removeClass(name) { return this.toggleClass(name, false); },
    remove() { return this.each((element) => element.remove()); },
    empty() { return this.each((element) => element.replaceChildren()); },
  };

  function q(selector, root) {
    if (selector instanceof List) return selector;
    if (selector instanceof Element || selector === document || selector === window) return new List([selector]);
    if (Array.isArray(selector)) return new List(selector);
    return new List(Array.from((root || document).querySelectorAll(selector)));
  }

  // One element built with its attributes and children; text children
  // become text nodes, so data never turns into markup here.
  q.make = function (tag, attributes, children) {
    const element = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) {
      if (value === null || value === undefined || value === false) continue;
      if (name === 'class') element.className = value;
      else if (name === 'text') element.textContent = String(value);
      else element.setAttribute(name, value === true ? '' : String(value));
    }
    for (const child of [].concat(children || [])) {
      if (child === null || child === undefined) continue;
      element.append(child instanceof Node ? child : document.createTextNode(String(child)));
    }
    return element;
  };

  q.List = List;
  global.q = q;
})(window);
