// Which screenshots the side strip shows. With more than `size` pictures a
// window of `size` moves over them: the shown ones are position, position-1,
// ... (wrapping round), and the position starts at size-1.
(function (global) {
  'use strict';

  function wrap(index, count) {
    return ((index % count) + count) % count;
  }

  class Carousel {
    constructor(count, size) {
      this.count = count;
      this.size = size || 3;
      this.position = Math.min(this.size, count) - 1;
    }

    get scrolls() { return this.count > this.size; }

    shown() {
      if (this.count === 0) return [];
      if (!this.scrolls) return Array.from({ length: this.count }, (_, i) => i);
      return Array.from({ length: this.size }, (_, i) => wrap(this.position - i, this.count));
    }

    next() { if (this.scrolls) this.position = wrap(this.position + 1, this.count); }

    previous() { if (this.scrolls) this.position = wrap(this.position - 1, this.count); }

    // Moves the window just enough that `index` is shown: it becomes the
    // newest one when reached going forward, the oldest going back.
    reveal(index, forward) {
      if (this.shown().includes(index)) return;
      this.position = forward ? index : wrap(index + this.size - 1, this.count);
    }

    // The picture after (step 1) or before (step -1) `index`, cyclically.
    static step(index, step, count) { return wrap(index + step, count); }
  }

  global.Carousel = Carousel;
})(window);
