// SPDX-License-Identifier: GPL-2.0-or-later
// Every page asks for the service worker, which keeps the whole site for visits without a
// network (service_worker.js); a browser without one, or a page opened from a file, runs as
// before. Asked for once the page has loaded and the browser is idle: the worker's first
// visit fetches every file of the site, and asking takes the page's time, either of which
// would hold back a program's first frame (its load event may come before it).
'use strict';
if ('serviceWorker' in navigator && window.isSecureContext) {
  window.addEventListener('load', () => {
    const register = () => navigator.serviceWorker.register('service_worker.js').catch(error => {
      console.warn(`the site will not be kept for offline visits: ${error.message}`);
    });
    if (typeof requestIdleCallback === 'function') requestIdleCallback(register, { timeout: 2000 });
    else setTimeout(register, 0);
  });
}
