"""A private desktop for road tests: the started program used as a person uses it.

Xvfb, a session bus, openbox and the accessibility bus in a home of their own; controls are found by role and
accessible name through AT-SPI and driven by real X input (xdotool, through XTest). Every wait has a generous
deadline that ends as soon as what it waits for comes, so a loaded machine only makes a road slower.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

DEADLINE = float(os.environ.get("TARVIN_ROAD_DEADLINE", "60"))


class RoadError(AssertionError):
    pass


def _wait(what, probe, deadline=DEADLINE, interval=0.1):
    """Returns probe()'s first true value; raises RoadError naming `what` when the deadline passes."""
    end = time.monotonic() + deadline
    while True:
        try:
            value = probe()
        except Exception:  # the tree changes under us while windows open and close
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise RoadError(f"timed out after {deadline:.0f} s waiting for {what}")
        time.sleep(interval)


def _states(node):
    try:
        return node.getState().getStates()
    except Exception:
        return []


def showing(node):
    return pyatspi.STATE_SHOWING in _states(node)


def enabled(node):
    states = _states(node)
    return pyatspi.STATE_ENABLED in states or pyatspi.STATE_SENSITIVE in states


def checked(node):
    return pyatspi.STATE_CHECKED in _states(node)


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def walk(node, depth=0, limit=60, shown_only=False):
    """Every node below `node`, depth first (the node itself first). With shown_only the walk leaves out what lies
    inside a node that is not showing (a closed window, a hidden page, a shut menu): nothing inside it shows either,
    and those subtrees hold most of a main window's nodes, each one a round trip to the program."""
    yield node
    if depth >= limit or (shown_only and depth > 0 and not showing(node)):
        return
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child, depth + 1, limit, shown_only)


# The long day (Monday first) and month names of the Chinese locale.
CHINESE_DAYS = ["星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"]
CHINESE_MONTHS = ["一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"]


def matches(node, role=None, name=None, contains=None):
    try:
        if role is not None and node.getRoleName() != role:
            return False
        text = node.name or ""
    except Exception:
        return False
    if name is not None and text.replace("&", "") != name:
        return False
    if contains is not None and contains not in text:
        return False
    return True


class Desktop:
    """One X server with a window manager and the accessibility bus, and the program started on it."""

    def __init__(self, program, screen="1400x1050x24"):
        self.program = program
        self.screen = screen
        self.root = tempfile.mkdtemp(prefix="tarvin-road-")
        self.home = os.path.join(self.root, "home")
        self.artifacts = os.environ.get("TARVIN_ARTIFACTS") or os.path.join(self.root, "artifacts")
        self.procs = []
        self.app_proc = None
        self.env = None

    # -- the desktop --------------------------------------------------------------------------------------------
    def __enter__(self):
        try:
            self._start_desktop()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None and not issubclass(kind, KeyboardInterrupt):
            self.screenshot("failure")
        self.close()
        return False

    def _spawn(self, args, **kw):
        proc = subprocess.Popen(args, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True, **kw)
        self.procs.append(proc)
        return proc

    def _start_desktop(self):
        run = os.path.join(self.root, "run")
        for d in (self.home, run, os.path.join(self.home, ".config"), os.path.join(self.home, ".local", "share"),
                  os.path.join(self.home, "Documents")):
            os.makedirs(d, exist_ok=True)
        os.chmod(run, 0o700)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "DBUS_", "XDG_", "AT_SPI"))}
        env.update(HOME=self.home, XDG_RUNTIME_DIR=run, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"), LANG="en_US.UTF-8",
                   LC_ALL="en_US.UTF-8", TZ=os.environ.get("TZ", "UTC"), NO_AT_BRIDGE="0")
        self.env = env
        # Xvfb picks a free display itself and writes its number to the pipe once it listens. -noreset: by default
        # an X server starts afresh whenever its last client leaves, and refuses a client that connects meanwhile;
        # the short-lived clients of the start-up (dbus-launch, the probes below) left the next one, openbox or the
        # program, to that race on a loaded machine ("could not connect to display").
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.screen, "-nolisten", "tcp",
                                 "-noreset", "-ac"], pass_fds=(write_fd,), env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(xvfb)
        os.close(write_fd)
        number = b""
        end = time.monotonic() + DEADLINE
        try:
            while not number.endswith(b"\n"):
                if not select.select([read_fd], [], [], max(0.0, end - time.monotonic()))[0]:
                    raise RoadError(f"Xvfb gave no display number within {DEADLINE:.0f} s")
                chunk = os.read(read_fd, 16)
                if not chunk:
                    raise RoadError(f"Xvfb ended before it listened (exit status {xvfb.poll()})")
                number += chunk
        finally:
            os.close(read_fd)
        display = ":" + number.decode().strip()
        env["DISPLAY"] = display
        self._wait_running("the X server to accept a client", [xvfb], lambda: _x_root_property(display))
        out = subprocess.run(["dbus-launch", "--sh-syntax"], env=env, capture_output=True, text=True, check=True).stdout
        for line in out.splitlines():
            if "=" in line and line.startswith("DBUS_"):
                key, value = line.split("=", 1)
                env[key] = value.rstrip(";").strip("'")
        self._bus_pid = int(env.get("DBUS_SESSION_BUS_PID", "0"))
        self._bus_start = _start_time(self._bus_pid)
        openbox = self._spawn(["openbox"])
        launcher = "/usr/libexec/at-spi-bus-launcher"
        self._spawn([launcher, "--launch-immediately"])
        # pyatspi reads the bus of this desktop from the environment of this process.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"):
            os.environ[key] = env[key]
        # A window manager announces itself on the root window (EWMH); dialogs placed before that would lie wrong.
        self._wait_running("the window manager", [xvfb, openbox],
                           lambda: _x_root_property(display, "_NET_SUPPORTING_WM_CHECK"))

    def _wait_running(self, what, procs, probe):
        """_wait that fails at once, naming the process, when one of procs ends meanwhile."""
        def alive_and(test):
            for proc in procs:
                if proc.poll() is not None:
                    return proc
            return test() or None

        result = _wait(what, lambda: alive_and(probe))
        if isinstance(result, subprocess.Popen):
            raise RoadError(f"{result.args[0]} ended with {result.returncode} while waiting for {what}")
        return result

    def close(self):
        self.stop_program()
        for proc in reversed(self.procs):
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except Exception:
                pass
        for proc in reversed(self.procs):
            try:
                proc.wait(10)
            except Exception:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except Exception:
                    pass
        # The session bus is no child of ours: its number may already belong to another process (another road's X
        # server) once the bus has gone, so it is ended only while it is still the process that started then.
        if getattr(self, "_bus_pid", 0) and _start_time(self._bus_pid) == getattr(self, "_bus_start", None):
            try:
                os.kill(self._bus_pid, signal.SIGTERM)
            except Exception:
                pass
        self.procs = []
        if os.environ.get("TARVIN_ROAD_KEEP") != "1":
            shutil.rmtree(self.root, ignore_errors=True)

    # -- the program --------------------------------------------------------------------------------------------
    def start_program(self, *args, extra_env=None, close_tip=True):
        """Starts the program; a new user's program shows the Tip of the Day over the main window at every start,
        and with close_tip the road closes it as a user does before going on."""
        env = dict(self.env)
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb")
        if extra_env:
            env.update(extra_env)
        self.app_proc = subprocess.Popen([self.program, *args], env=env, stdout=subprocess.PIPE,
                                         stderr=subprocess.STDOUT, start_new_session=True)
        app = self.app()
        if close_tip:
            tip = self.window("Tip of the Day")
            # The tip may still be placed, or lie under the Reminders window that opened after it: raise it as a
            # user clicks its title, and click again until it goes.
            end = time.monotonic() + DEADLINE
            while showing(tip):
                if time.monotonic() > end:
                    raise RoadError("the Tip of the Day did not close")
                self._raise_window("^Tip of the Day$")
                self.click(self.find(tip, "push button", "Close"))
                if showing(tip):
                    # On a slow machine the click may still meet the window above it: Escape closes the tip too.
                    self._raise_window("^Tip of the Day$")
                    subprocess.run(["xdotool", "key", "--clearmodifiers", "Escape"], env=self.env,
                                   capture_output=True, timeout=30)
                try:
                    self.gone(tip, deadline=3)
                except RoadError:
                    pass
        return app

    def _raise_window(self, name):
        """Raises and focuses the windows of that title as a user's click on them does. XRaiseWindow and the focus
        hold also while the window manager is too busy to answer an activation, which alone can leave another window
        above."""
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=self.env, capture_output=True,
                             text=True, timeout=30).stdout.split()
        for wid in ids:
            subprocess.run(["xdotool", "windowraise", wid], env=self.env, capture_output=True, timeout=30)
            subprocess.run(["xdotool", "windowactivate", wid], env=self.env, capture_output=True, timeout=30)
            subprocess.run(["xdotool", "windowfocus", wid], env=self.env, capture_output=True, timeout=30)

    def stop_program(self, deadline=DEADLINE):
        """Ends the program as a log-out does (SIGTERM) and waits until it is gone."""
        proc, self.app_proc = self.app_proc, None
        if proc is None or proc.poll() is not None:
            return None if proc is None else proc.returncode
        proc.send_signal(signal.SIGTERM)
        try:
            return proc.wait(deadline)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(10)
            raise RoadError("the program did not end within the deadline after SIGTERM")

    def program_output(self):
        return self.app_proc.stdout.read().decode(errors="replace") if self.app_proc else ""

    def app(self, name="TarvinCalendar"):
        def probe():
            if self.app_proc is not None and self.app_proc.poll() is not None:
                raise_now(f"the program ended with {self.app_proc.returncode}:\n{self.program_output()}")
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                node = desktop.getChildAtIndex(i)
                if node is not None and node.name == name:
                    return node
            return None

        def raise_now(message):
            raise RoadError(message)

        end = time.monotonic() + DEADLINE
        while True:
            node = probe()
            if node is not None:
                return node
            if time.monotonic() > end:
                raise RoadError(f"{name} never reached the accessibility tree")
            time.sleep(0.2)

    # -- finding ------------------------------------------------------------------------------------------------
    def find_all(self, root, role=None, name=None, contains=None, visible=True):
        return [n for n in walk(root, shown_only=visible) if matches(n, role, name, contains)
                and (not visible or showing(n))]

    def find(self, root, role=None, name=None, contains=None, visible=True, deadline=DEADLINE):
        what = f"{role or 'control'} {name or contains or ''!r}"
        return _wait(what, lambda: next(iter(self.find_all(root, role, name, contains, visible)), None), deadline)

    def window(self, name=None, contains=None, roles=("dialog", "frame", "window", "alert"), deadline=DEADLINE):
        def probe():
            app = self.app()
            for i in range(app.childCount):
                node = app.getChildAtIndex(i)
                if node is not None and node.getRoleName() in roles and matches(node, None, name, contains) \
                        and showing(node):
                    return node
            return None
        return _wait(f"the window {name or contains!r}", probe, deadline)

    def menu(self, window, *path):
        """Clicks through a menu path from the window's menu bar: menu(main, "File", "Print Preview..."). An item
        named twice along the path is taken at its last place (the one in the menu opened last)."""
        self.click(self.find(window, "menu item", path[0]))
        for item in path[1:]:
            self.find(self.app(), "menu item", item)
            self.click(self.find_all(self.app(), "menu item", item)[-1])

    def gone(self, node, deadline=DEADLINE):
        _wait("a window to close", lambda: not showing(node), deadline)

    # -- real input ---------------------------------------------------------------------------------------------
    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def centre(self, node):
        box = extents(node)
        if box.width <= 0 or box.height <= 0:
            raise RoadError(f"{node.getRoleName()} {node.name!r} is laid out {box.width}x{box.height}")
        return box.x + box.width // 2, box.y + box.height // 2

    def click(self, node, button=1, double=False, at=None):
        _wait(f"{node.getRoleName()} {node.name!r} to be enabled", lambda: enabled(node))
        x, y = at if at is not None else self.centre(node)
        self.xdotool("mousemove", str(x), str(y))
        if double:
            self.xdotool("click", "--repeat", "2", "--delay", "80", str(button))
        else:
            self.xdotool("click", str(button))

    def key(self, *keys):
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def replace_text(self, node, text):
        """Clicks into an edit box, selects all it holds and types `text` over it."""
        self.click(node)
        self.key("ctrl+a")
        self.type(text)

    def type_into(self, node, text, leave="Tab"):
        """Types `text` over what the edit box holds and leaves it (Tab), as a user finishes a field."""
        self.replace_text(node, text)
        if leave:
            self.key(leave)

    def field(self, root, label, role="text"):
        """The edit box of a control named by its label ("Due date:"): the control itself when it has the role,
        else the first such control inside it."""
        def probe():
            found = [n for n in self.find_all(root, None, label) if n.getRoleName() != "label"]
            # A combo box's own edit box bears its label's name too: a date box of that name goes first.
            return next((n for n in found if n.parent is None or n.parent.getRoleName() != "combo box"),
                        next(iter(found), None))
        control = _wait(f"the control {label!r}", probe)
        if matches(control, role):
            return control
        return self.find(control, role)

    def beside(self, node, role, deadline=DEADLINE):
        """The nearest control of the role to the right of `node` on its row (a time box beside its date box)."""
        box = extents(node)
        row = box.y + box.height // 2

        def on_the_row(n):
            other = extents(n)
            return other.x >= box.x + box.width and other.y <= row <= other.y + other.height

        def probe():
            found = [n for n in self.find_all(self.app(), role) if on_the_row(n)]
            return min(found, key=lambda n: extents(n).x, default=None)
        return _wait(f"a {role} beside {node.name!r}", probe, deadline)

    def answer(self, contains, key="Return", deadline=DEADLINE):
        """Waits for a message that says `contains` and answers it with a key; returns its text."""
        def probe():
            for n in walk(self.app(), shown_only=True):
                if matches(n, None, None, contains) and showing(n) and \
                        n.getRoleName() in ("label", "alert", "dialog", "text"):
                    return n
            return None
        node = _wait(f"a message saying {contains!r}", probe, deadline)
        text = node.name
        self.key(key)
        _wait(f"the message {contains!r} to close", lambda: not showing(node), deadline)
        return text

    # -- the calendar -------------------------------------------------------------------------------------------
    def calendar_view(self, window):
        """The calendar's view shown now: a table named by its kind ("Month Calendar", under Chinese "月视图") whose
        children are days and items."""
        kinds = ("Day Calendar", "Work Week Calendar", "Week Calendar", "Month Calendar", "Year Calendar", "Time Grid",
                 "日视图", "工作周视图", "周视图", "月视图", "年视图", "时间网格")
        return _wait("the calendar view",
                     lambda: next((n for n in self.find_all(window, "table") if n.name in kinds), None))

    def calendar_day(self, window, day):
        """The day's cell in the calendar view, named by its long date ("Tuesday, January 5, 2027"; under Chinese
        windows the en_US long form with the Chinese month and day names, "星期二, 一月 5, 2027")."""
        names = {f"{day:%A}, {day:%B} {day.day}, {day.year}",
                 f"{CHINESE_DAYS[day.weekday()]}, {CHINESE_MONTHS[day.month - 1]} {day.day}, {day.year}"}
        view = self.calendar_view(window)
        return _wait(f"the day {day}", lambda: next(
            (n for n in self.find_all(view, "table cell") if n.name in names), None))

    def calendar_items(self, window, day=None):
        """The captions of the items the calendar view shows (on the day, when given)."""
        view = self.calendar_view(window)
        cell = extents(self.calendar_day(window, day)) if day is not None else None
        captions = []
        for item in self.find_all(view, "list item"):
            box = extents(item)
            if cell is None or (cell.x <= box.x + box.width // 2 <= cell.x + cell.width
                                and cell.y <= box.y + box.height // 2 <= cell.y + cell.height):
                captions.append(item.name)
        return captions

    def wait_items(self, window, day):
        """The captions on the day once it shows any."""
        return _wait(f"items on {day}", lambda: self.calendar_items(window, day))

    def text_of(self, node):
        try:
            t = node.queryText()
            return t.getText(0, t.characterCount)
        except Exception:
            return node.name or ""

    def screenshot(self, label):
        if not self.env or "DISPLAY" not in self.env:
            return None
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, f"road-{label}-{int(time.time())}.png")
        tool = shutil.which("import")
        if tool:
            subprocess.run([tool, "-window", "root", path], env=self.env, capture_output=True)
        else:
            try:
                _x_screenshot(self.env["DISPLAY"], path)
            except Exception as error:  # a picture for a person to look at: the road goes on without it
                print(f"no screenshot: {error}", file=sys.stderr)
                return None
        print(f"screenshot: {path}", file=sys.stderr)
        return path


def _start_time(pid):
    """The start time of a process in clock ticks since boot, None when there is no such process."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[19])
    except (OSError, ValueError, IndexError):
        return None


def _x_root_property(display, name=None):
    """True when the X server accepts a client, and, given a name, its root window holds that property."""
    import ctypes
    import ctypes.util

    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XListProperties.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XListProperties.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_int)]
    x.XFree.argtypes = [ctypes.c_void_p]
    dpy = x.XOpenDisplay(display.encode())
    if not dpy:
        return False
    try:
        if name is None:
            return True
        atom = x.XInternAtom(dpy, name.encode(), 1)
        if not atom:
            return False
        count = ctypes.c_int(0)
        atoms = x.XListProperties(dpy, x.XDefaultRootWindow(dpy), ctypes.byref(count))
        if not atoms:
            return False
        try:
            return any(atoms[i] == atom for i in range(count.value))
        finally:
            x.XFree(atoms)
    finally:
        x.XCloseDisplay(dpy)


def _x_screenshot(display, path):
    """The root window as a PNG file, read through Xlib (for a machine without ImageMagick's import)."""
    import ctypes
    import ctypes.util
    import struct
    import zlib

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]

    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XDisplayWidth.restype = x.XDisplayHeight.restype = ctypes.c_int
    dpy = ctypes.c_void_p(x.XOpenDisplay(display.encode()))
    if not dpy:
        raise RoadError(f"cannot open the display {display}")
    try:
        width, height = x.XDisplayWidth(dpy, 0), x.XDisplayHeight(dpy, 0)
        image = x.XGetImage(dpy, ctypes.c_ulong(x.XDefaultRootWindow(dpy)), 0, 0, width, height,
                            ctypes.c_ulong(0xFFFFFFFF), 2).contents
        raw = ctypes.string_at(image.data, image.bytes_per_line * height)
        rows = []
        for y in range(height):
            line = raw[y * image.bytes_per_line:y * image.bytes_per_line + width * 4]
            pixels = bytearray(width * 3)
            pixels[0::3], pixels[1::3], pixels[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(b"\x00" + bytes(pixels))
    finally:
        x.XCloseDisplay(dpy)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


def wait_until(what, probe, deadline=DEADLINE):
    return _wait(what, probe, deadline)


def table_rows(table):
    """The rows a table (or tree) shows, each a dict of its cells' texts by column header ("#<n>" for a header
    without a caption)."""
    grid = table.queryTable()
    headers = []
    for c in range(grid.nColumns):
        header = grid.getColumnHeader(c)
        headers.append((header.name if header is not None else "") or f"#{c}")
    rows = []
    for r in range(grid.nRows):
        cells = {}
        for c in range(grid.nColumns):
            cell = grid.getAccessibleAt(r, c)
            cells[headers[c]] = cell.name if cell is not None else ""
        rows.append(cells)
    return rows
