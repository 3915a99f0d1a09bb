// SPDX-License-Identifier: GPL-2.0-or-later
// The program's folder in the page, in place of emscripten's file system (half of a
// program's script, all of it read and set up before the first frame): the files the page
// puts there before main (`Module.putFile(name, bytes)`: morav's title pictures), which the
// program opens, reads, seeks and stats as on Linux; standard output and error to the page's
// console, a line at a time. The folder is "/", the program's current one, and holds no
// other folder; it takes no new file and no write (EROFS), so nothing the program writes can
// be lost with the page unnoticed. Every answer is an errno of emscripten's libc: negative
// from the system calls, positive from the WASI ones, as their callers read them.
mergeInto(LibraryManager.library, {
  $PageFolder: {
    // name: its bytes (Uint8Array); made at the first use, as a library's values are written
    // into the script as source
    files: null,
    opened: [],        // descriptor - kFirst: {name (null for the folder), position} or null
    kFirst: 3,         // 0, 1 and 2 are standard input, output and error
    lines: { 1: [], 2: [] },  // the bytes of the output's and the error's unfinished lines
    put: function(name, bytes) {
      PageFolder.folder().set(name, new Uint8Array(bytes));
    },
    folder: function() {
      if (!PageFolder.files) PageFolder.files = new Map();
      return PageFolder.files;
    },
    // The file a path names: {name} for a file of the folder (there or not), {name: null}
    // for the folder, or a negative errno.
    find: function(path) {
      if (path === '') return -{{{ cDefine('ENOENT') }}};
      var parts = [];
      path.split('/').forEach(function(part) {
        if (part === '..') parts.pop();
        else if (part !== '' && part !== '.') parts.push(part);
      });
      if (parts.length === 0) return { name: null };
      // a path into a sub-folder, or a file's name taken for a folder's ("name/")
      if (parts.length > 1 || path.charAt(path.length - 1) === '/') {
        return PageFolder.folder().has(parts[0]) ? -{{{ cDefine('ENOTDIR') }}} : -{{{ cDefine('ENOENT') }}};
      }
      return { name: parts[0] };
    },
    // The lowest descriptor free, as a system gives.
    add: function(found) {
      var opened = PageFolder.opened;
      var index = opened.indexOf(null);
      if (index < 0) index = opened.length;
      opened[index] = { name: found.name, position: 0 };
      return index + PageFolder.kFirst;
    },
    entry: function(fd) {
      return PageFolder.opened[fd - PageFolder.kFirst] || null;
    },
    // The stat of the folder, of a file's bytes, or of a standard stream (a terminal's).
    stat: function(buf, bytes, isFolder) {
      var mode = isFolder ? {{{ cDefine('S_IFDIR') }}} | 493 /* 0755 */
               : bytes ? {{{ cDefine('S_IFREG') }}} | 420 /* 0644 */
               : {{{ cDefine('S_IFCHR') }}} | 400 /* 0620 */;
      var size = bytes ? bytes.length : 0;
      HEAPU8.fill(0, buf, buf + {{{ C_STRUCTS.stat.__size__ }}});
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_mode, 'mode', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_nlink, '1', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_size, 'size', 'i64') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_blksize, '4096', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_blocks, 'Math.ceil(size / 512)', 'i32') }}};
      return 0;
    },
    statPath: function(path, buf) {
      var found = PageFolder.find(path);
      if (typeof found === 'number') return found;
      if (found.name === null) return PageFolder.stat(buf, null, true);
      var bytes = PageFolder.folder().get(found.name);
      return bytes ? PageFolder.stat(buf, bytes, false) : -{{{ cDefine('ENOENT') }}};
    },
    print: function(fd, byte) {
      var line = PageFolder.lines[fd];
      if (byte !== 10) {
        line.push(byte);
        return;
      }
      (fd === 1 ? out : err)(UTF8ArrayToString(line, 0));
      line.length = 0;
    },
    // At the runtime's end (tests under node): the lines not ended yet.
    flush: function() {
      [1, 2].forEach(function(fd) {
        if (PageFolder.lines[fd].length > 0) PageFolder.print(fd, 10);
      });
    }
  },

  $PageFolder__postset: "Module['putFile'] = PageFolder.put;",

  __syscall_open__deps: ['$PageFolder'],
  __syscall_open: function(path, flags, varargs) {
    var found = PageFolder.find(UTF8ToString(path));
    if (typeof found === 'number') return found;
    var writing = (flags & ({{{ cDefine('O_WRONLY') }}} | {{{ cDefine('O_RDWR') }}})) !== 0;
    if (found.name === null) return writing ? -{{{ cDefine('EISDIR') }}} : PageFolder.add(found);
    var exists = PageFolder.folder().has(found.name);
    if (writing || (flags & ({{{ cDefine('O_CREAT') }}} | {{{ cDefine('O_TRUNC') }}}))) {
      return exists || (flags & {{{ cDefine('O_CREAT') }}}) ? -{{{ cDefine('EROFS') }}} : -{{{ cDefine('ENOENT') }}};
    }
    if (!exists) return -{{{ cDefine('ENOENT') }}};
    if (flags & {{{ cDefine('O_DIRECTORY') }}}) return -{{{ cDefine('ENOTDIR') }}};
    return PageFolder.add(found);
  },

  __syscall_fstat64__deps: ['$PageFolder'],
  __syscall_fstat64: function(fd, buf) {
    if (fd >= 0 && fd < PageFolder.kFirst) return PageFolder.stat(buf, null, false);
    var entry = PageFolder.entry(fd);
    if (!entry) return -{{{ cDefine('EBADF') }}};
    if (entry.name === null) return PageFolder.stat(buf, null, true);
    return PageFolder.stat(buf, PageFolder.folder().get(entry.name), false);
  },

  __syscall_fstatat64__deps: ['$PageFolder', '__syscall_fstat64'],
  __syscall_fstatat64: function(dirfd, path, buf, flags) {
    var name = UTF8ToString(path);
    if (name === '' && (flags & {{{ cDefine('AT_EMPTY_PATH') }}})) return ___syscall_fstat64(dirfd, buf);
    // Every path is the folder's or one of its files: the folder a descriptor names is the
    // same folder.
    return PageFolder.statPath(name, buf);
  },
  // No file of the folder is a link.
  __syscall_stat64__deps: ['$PageFolder'],
  __syscall_stat64: function(path, buf) {
    return PageFolder.statPath(UTF8ToString(path), buf);
  },
  __syscall_lstat64__deps: ['$PageFolder'],
  __syscall_lstat64: function(path, buf) {
    return PageFolder.statPath(UTF8ToString(path), buf);
  },

  __syscall_getcwd: function(buf, size) {
    if (size === 0) return -{{{ cDefine('EINVAL') }}};
    if (size < 2) return -{{{ cDefine('ERANGE') }}};
    stringToUTF8('/', buf, size);
    return buf;
  },

  fd_close__deps: ['$PageFolder'],
  fd_close: function(fd) {
    if (fd >= 0 && fd < PageFolder.kFirst) return 0;
    if (!PageFolder.entry(fd)) return {{{ cDefine('EBADF') }}};
    PageFolder.opened[fd - PageFolder.kFirst] = null;
    return 0;
  },

  fd_read__deps: ['$PageFolder'],
  fd_read: function(fd, iov, iovcnt, pnum) {
    var count = 0;
    if (fd !== 0) {
      var entry = PageFolder.entry(fd);
      if (!entry) return {{{ cDefine('EBADF') }}};
      if (entry.name === null) return {{{ cDefine('EISDIR') }}};
      var bytes = PageFolder.folder().get(entry.name);
      for (var i = 0; i < iovcnt; i++) {
        var base = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}};
        var length = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}} >>> 0;
        iov += {{{ C_STRUCTS.iovec.__size__ }}};
        var piece = bytes.subarray(Math.min(entry.position, bytes.length),
                                   Math.min(entry.position + length, bytes.length));
        HEAPU8.set(piece, base);
        entry.position += piece.length;
        count += piece.length;
        if (piece.length < length) break;
      }
    }
    {{{ makeSetValue('pnum', 0, 'count', 'i32') }}};
    return 0;
  },

  fd_write__deps: ['$PageFolder'],
  fd_write__postset: function() {
    addAtExit('PageFolder.flush()');
  },
  fd_write: function(fd, iov, iovcnt, pnum) {
    if (fd !== 1 && fd !== 2) return {{{ cDefine('EBADF') }}};  // nothing else is open for writing
    var count = 0;
    for (var i = 0; i < iovcnt; i++) {
      var base = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}};
      var length = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}} >>> 0;
      iov += {{{ C_STRUCTS.iovec.__size__ }}};
      for (var j = 0; j < length; j++) PageFolder.print(fd, HEAPU8[base + j]);
      count += length;
    }
    {{{ makeSetValue('pnum', 0, 'count', 'i32') }}};
    return 0;
  },

  fd_seek__deps: ['$PageFolder'],
  fd_seek: function(fd, {{{ defineI64Param('offset') }}}, whence, newOffset) {
    {{{ receiveI64ParamAsI32s('offset') }}}
    if (fd >= 0 && fd < PageFolder.kFirst) return {{{ cDefine('ESPIPE') }}};
    var entry = PageFolder.entry(fd);
    if (!entry) return {{{ cDefine('EBADF') }}};
    var size = entry.name === null ? 0 : PageFolder.folder().get(entry.name).length;
    var offset = offset_high * 0x100000000 + (offset_low >>> 0);
    var from = whence === {{{ cDefine('SEEK_SET') }}} ? 0
             : whence === {{{ cDefine('SEEK_CUR') }}} ? entry.position
             : whence === {{{ cDefine('SEEK_END') }}} ? size : NaN;
    if (isNaN(from)) return {{{ cDefine('EINVAL') }}};
    var position = from + offset;
    if (position < 0) return {{{ cDefine('EINVAL') }}};
    if (position >= 0x20000000000000) return {{{ cDefine('EOVERFLOW') }}};
    entry.position = position;
    {{{ makeSetValue('newOffset', '0', 'position', 'i64') }}};
    return 0;
  }
});
