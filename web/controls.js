// testpat's controls for a finger or a mouse: a bar of the keys the
// screens read, which comes with a touch or a move of the pointer and goes
// after a few seconds without one, so a pattern is clean to look at; and
// taps on the menu's entries (a first tap picks one, a second runs it).
// Everything reaches the program as its own keys (page.js's testpatPage).
'use strict';

(() => {
  const page = window.testpatPage;
  const { stage, canvas } = page;
  const bar = document.getElementById('controls');
  const fullScreenButton = document.getElementById('full-screen');

  // The BIOS words of the keys on the bar (console/bios_keys.h).
  const words = {
    Esc: 0x011b, F1: 0x3b00, Enter: 0x1c0d, Space: 0x3920, Up: 0x4800, Down: 0x5000,
    Left: 0x4b00, Right: 0x4d00, PgUp: 0x4900, PgDn: 0x5100, 'Ctrl+PgUp': 0x8400,
    'Ctrl+PgDn': 0x7600,
  };
  const shownFor = 4000;  // ms after the last touch or move

  let hideTimer = 0;
  function show() {
    bar.hidden = false;
    stage.classList.add('pointing');
    clearTimeout(hideTimer);
    hideTimer = setTimeout(hide, shownFor);
  }
  function hide() {
    clearTimeout(hideTimer);
    bar.hidden = true;
    stage.classList.remove('pointing');
  }

  // A mouse shows the bar when it moves; a finger or pen when it touches.
  stage.addEventListener('pointermove', (event) => {
    if (event.pointerType === 'mouse' && (event.movementX || event.movementY)) show();
  });
  stage.addEventListener('pointerdown', show);
  // A long press is no context menu, a double tap no zoom.
  stage.addEventListener('contextmenu', (event) => event.preventDefault());
  stage.addEventListener('dblclick', (event) => event.preventDefault());

  for (const button of bar.querySelectorAll('button[data-key]')) {
    const word = words[button.dataset.key];
    button.addEventListener('click', (event) => {
      event.preventDefault();
      show();
      if (page.ended) page.startAgain();
      else page.type(word);
    });
  }
  fullScreenButton.addEventListener('click', (event) => {
    event.preventDefault();
    show();
    page.toggleFullScreen();
  });
  document.addEventListener('fullscreenchange', () => {
    fullScreenButton.setAttribute('aria-pressed', document.fullscreenElement ? 'true' : 'false');
  });

  // A tap or click on the picture: on the menu it picks or runs the entry
  // under it; after the end it starts the program again. A press that
  // wanders (a swipe) or lingers (a long press) is no tap.
  let press = null;
  canvas.addEventListener('pointerdown', (event) => {
    if (!event.isPrimary) return;
    press = { x: event.clientX, y: event.clientY, at: event.timeStamp };
  });
  canvas.addEventListener('pointerup', (event) => {
    const pressed = press;
    press = null;
    if (!pressed || !event.isPrimary) return;
    const moved = Math.hypot(event.clientX - pressed.x, event.clientY - pressed.y);
    if (moved > 16 || event.timeStamp - pressed.at > 800) return;
    if (page.ended) {
      page.startAgain();
      return;
    }
    const box = canvas.getBoundingClientRect();
    page.tap(event.clientX - box.left, event.clientY - box.top);
  });
  canvas.addEventListener('pointercancel', () => {
    press = null;
  });
})();
