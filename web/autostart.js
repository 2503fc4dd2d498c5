'use strict';
// The settings switch «يشتغل مع الجهاز»: it shows what the system says each time the settings
// open (the words «شغل يارو مع الجهاز» may have changed it since), and a flip asks the server
// to change it, then shows the state read back. Nothing is remembered in the page.
// data-state on the switch: "on" or "off" as read, "busy" while a change is asked for, and
// "unknown" (disabled) when the system could not be read.
(() => {
  const P = window.yaroPage;
  const box = document.getElementById('autostartToggle');
  const opener = document.getElementById('settingsBtn');
  if (!P || !box || !opener) return;

  let asking = 0; // the newest request: an older answer arriving late is dropped

  function show(d, mine) {
    if (mine !== asking) return;
    const known = d !== null && typeof d.on === 'boolean';
    box.checked = known && d.on;
    box.disabled = !known;
    box.dataset.state = known ? (d.on ? 'on' : 'off') : 'unknown';
  }

  function read() {
    const mine = ++asking;
    P.fetchJSON('/api/autostart').then((d) => show(d, mine), () => show(null, mine));
  }

  box.addEventListener('change', () => {
    const mine = ++asking;
    box.disabled = true;
    box.dataset.state = 'busy';
    // A refused change shows the state the system still has.
    P.postJSON('/api/autostart', { on: box.checked }).then((d) => show(d, mine), () => {
      if (mine === asking) read();
    });
  });
  opener.addEventListener('click', read);
  read();
})();
