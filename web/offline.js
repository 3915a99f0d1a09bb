// Every page asks for the service worker, which keeps the whole site for visits without a
// network (service_worker.js); a browser without one, or a page opened from a file, runs as
// before.
'use strict';
if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('service_worker.js').catch(error => {
    console.warn(`the site will not be kept for offline visits: ${error.message}`);
  });
}
