// Runs in the page before the program starts (emcc --pre-js). The data folder lives in the
// browser's IndexedDB: it is read in before main() and written back after every file the game
// saves (its saves end with a rename into the folder), and once more when the page is put away.
// The folder's name is WEB_DATA_FOLDER of platform/sdl/backend.h.
var KOLUMO_DATA = '/data';

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir(KOLUMO_DATA);
  FS.mount(IDBFS, {}, KOLUMO_DATA);
  addRunDependency('kolumo-data');
  FS.syncfs(true, function (error) {
    // A store that cannot be read leaves the game with its defaults; it says so and goes on.
    if (error) console.warn('kolumo: the saved settings could not be read:', error);
    removeRunDependency('kolumo-data');
  });

  var syncing = false;
  var again = false;
  function save() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('kolumo: the settings could not be stored:', error);
      Module['kolumoSaves'] = (Module['kolumoSaves'] || 0) + 1;
      if (again) {
        again = false;
        save();
      }
    });
  }
  Module['kolumoSave'] = save;

  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(FS, arguments);
    if (String(to).indexOf(KOLUMO_DATA + '/') === 0) save();
    return result;
  };

  // SDL reports the page hidden and shown; pagehide (the tab closed, the page left for another,
  // a phone ending the browser) it does not.
  window.addEventListener('pagehide', function () {
    if (Module['_kolumo_page_hide']) Module['_kolumo_page_hide']();
    save();
  });
  window.addEventListener('pageshow', function (event) {
    if (event.persisted && Module['_kolumo_page_show']) Module['_kolumo_page_show']();
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') save();
  });
});
