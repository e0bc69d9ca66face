// What the program calls on the page: each call is recorded for the tests.
window.received = [];
window.Native = {
  progress(percent) { window.received.push(percent); },
  result() { window.resultShown = true; },
  exception(data) { window.lastError = data; },
};
