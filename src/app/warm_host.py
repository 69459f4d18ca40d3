# The warm converter host. Runs inside Calibre's own interpreter (calibre-debug -e), loads the
# conversion code once and forks one child per request of the warm client, so that a book does
# not pay for starting Python and importing Calibre again.
#
# Arguments: the socket path (its folder is private to the user), then the program's process id.
# Requests come as one SOCK_SEQPACKET message with the client's standard input, output and error:
# NUL-separated fields "shelfshift-warm-1", process group, working folder, argument count,
# arguments, environment entries. The child says "started <pid>" and waits for "go", so that a
# client that fell back to plain ebook-convert meanwhile never gets its book converted twice;
# the host answers "exit <code>" or "signal <number>" when the child has ended.
import ctypes
import errno
import os
import select
import signal
import socket
import sys
import traceback

MAGIC = b'shelfshift-warm-1'
MAX_REQUEST = 1 << 20
PR_SET_PDEATHSIG = 1


def die_with_parent(sig):
    # The host ends with the program, and a conversion with the host, however they end.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, int(sig))


# What conversions import on their way, heaviest first; loaded once here, every child shares it.
# A name this Calibre does not have is skipped.
PRELOAD = (
    'calibre.ebooks.conversion.plumber', 'calibre.customize.ui', 'calibre.library.comments',
    'calibre.ebooks.BeautifulSoup', 'calibre.ebooks.oeb.base', 'calibre.ebooks.oeb.stylizer',
    'calibre.ebooks.oeb.transforms.jacket', 'calibre.ebooks.oeb.transforms.flatcss',
    'calibre.ebooks.oeb.transforms.structure', 'calibre.ebooks.oeb.transforms.split',
    'calibre.ebooks.oeb.polish.container', 'calibre.ebooks.oeb.iterator.book',
    'calibre.ebooks.oeb.reader', 'calibre.ebooks.metadata.opf2', 'calibre.ebooks.metadata.meta',
    'calibre.ebooks.mobi.writer2.main', 'calibre.ebooks.mobi.writer8.main', 'calibre.ebooks.epub',
    'calibre.utils.img', 'css_parser', 'html5_parser', 'lxml.html', 'PIL.Image',
)


def preload():
    import importlib
    from calibre.customize.ui import input_format_plugins, output_format_plugins
    list(input_format_plugins())
    list(output_format_plugins())
    for name in PRELOAD:
        try:
            importlib.import_module(name)
        except Exception:
            pass


def peer_allowed(conn, program_pid):
    # Only the program's own children of this user may ask for a conversion.
    import struct
    creds = conn.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize('3i'))
    pid, uid, _gid = struct.unpack('3i', creds)
    if uid != os.getuid():
        return False
    try:
        with open('/proc/%d/stat' % pid, 'rb') as f:
            stat = f.read()
    except OSError:
        return False
    fields = stat[stat.rindex(b')') + 2:].split()
    return int(fields[1]) == program_pid


def parse_request(data):
    fields = data.split(b'\0')
    if len(fields) < 4 or fields[0] != MAGIC:
        raise ValueError('not a request')
    pgid, cwd, argc = int(fields[1]), fields[2], int(fields[3])
    args = fields[4:4 + argc]
    if len(args) != argc:
        raise ValueError('short request')
    env = [e for e in fields[4 + argc:] if e]
    return pgid, cwd, args, env


def convert(args):
    from calibre.ebooks.conversion.cli import main
    try:
        code = main([os.fsdecode(a) for a in args])
    except SystemExit as e:
        code = e.code
    except BaseException:
        traceback.print_exc()
        code = 1
    if code is None:
        code = 0
    elif not isinstance(code, int):
        print(code, file=sys.stderr)
        code = 1
    return code


def run_child(conn, fds, pgid, cwd, args, env):
    signal.signal(signal.SIGCHLD, signal.SIG_DFL)
    signal.signal(signal.SIGTERM, signal.SIG_DFL)
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    die_with_parent(signal.SIGKILL)
    try:
        os.setpgid(0, pgid)
        conn.sendall(b'started %d' % os.getpid())
        if conn.recv(16) != b'go':
            os._exit(0)
    except OSError:
        os._exit(0)
    conn.close()
    for target, fd in enumerate(fds):
        os.dup2(fd, target)
        os.close(fd)
    os.chdir(cwd)
    os.environ.clear()
    for entry in env:
        key, _, value = entry.partition(b'=')
        os.environb[key] = value
    sys.argv = [os.fsdecode(a) for a in args]
    code = convert(args)
    sys.stdout.flush()
    sys.stderr.flush()
    os._exit(code & 0xff)


def status_text(status):
    if os.WIFSIGNALED(status):
        return b'signal %d' % os.WTERMSIG(status)
    return b'exit %d' % os.waitstatus_to_exitcode(status)


class Host:
    def __init__(self, path, program_pid):
        self.program_pid = program_pid
        self.children = {}
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        self.listener.bind(path)
        self.listener.listen(64)
        self.wake_read, wake_write = os.pipe2(os.O_NONBLOCK | os.O_CLOEXEC)
        signal.set_wakeup_fd(wake_write)
        signal.signal(signal.SIGCHLD, lambda *_: None)

    def serve(self):
        while os.getppid() == self.program_pid:
            ready, _, _ = select.select([self.listener, self.wake_read], [], [], 1.0)
            if self.wake_read in ready:
                self.drain_wake()
            self.reap()
            if self.listener in ready:
                self.accept()

    def drain_wake(self):
        try:
            while os.read(self.wake_read, 256):
                pass
        except BlockingIOError:
            pass

    def accept(self):
        conn, _ = self.listener.accept()
        fds = []
        try:
            if not peer_allowed(conn, self.program_pid):
                return
            conn.settimeout(5.0)
            data, fds, flags, _addr = socket.recv_fds(conn, MAX_REQUEST, 3)
            if flags & (socket.MSG_TRUNC | socket.MSG_CTRUNC):
                raise ValueError('more than a request')
            request = parse_request(data)
            if len(fds) != 3:
                raise ValueError('descriptors missing')
            self.start(conn, fds, *request)
            conn = None
        except (OSError, ValueError):
            pass
        finally:
            # The request's descriptors are the child's now, or nobody's: the host keeps none.
            for fd in fds:
                os.close(fd)
            if conn is not None:
                conn.close()

    def start(self, conn, fds, pgid, cwd, args, env):
        sys.stdout.flush()
        sys.stderr.flush()
        pid = os.fork()
        if pid == 0:
            try:
                # The child keeps only what its conversion needs: nothing of the host's own.
                signal.set_wakeup_fd(-1)
                self.listener.detach()
                for other in self.children.values():
                    other.detach()
                keep = sorted([conn.fileno()] + fds)
                for low, high in zip([2] + keep, keep + [os.sysconf('SC_OPEN_MAX')]):
                    os.closerange(low + 1, high)
                run_child(conn, fds, pgid, cwd, args, env)
            except BaseException:
                traceback.print_exc()
            os._exit(1)
        self.children[pid] = conn

    def reap(self):
        while self.children:
            try:
                pid, status = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                return
            conn = self.children.pop(pid, None)
            if conn is None:
                continue
            try:
                conn.sendall(status_text(status))
            except OSError:
                pass
            conn.close()


def main(argv):
    path, program_pid = argv[0], int(argv[1])
    die_with_parent(signal.SIGTERM)
    if os.getppid() != program_pid:
        return
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    host = Host(path, program_pid)
    preload()
    print('ready', flush=True)
    try:
        host.serve()
    finally:
        try:
            os.unlink(path)
        except OSError as e:
            if e.errno != errno.ENOENT:
                raise


if __name__ == '__main__':
    main(sys.argv[1:])
