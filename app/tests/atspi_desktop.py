#!/usr/bin/python3
"""The program as a screen reader or desktop automation sees it (AT-SPI).

Runs the real program on a demo installation, under a virtual X display of
its own (Xvfb) and a private D-Bus session (the caller's dbus-run-session),
and drives it by names only: fills the login by its field captions, opens
every built area by its toolbar caption, reads the lists' cells and the
detail panel's values. Every shown field and button must carry a name.

    atspi_desktop.py --bin BUILD/bin
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

LOGIN_TITLE = "NUVRA Yazılım - Ziyaretçi Takip Programı 1.0.4"
MAIN_TITLE = "NUVRA Yazılım  - Ziyaretçi Takip Programı Sürüm: 1.0.4"
AREAS = ["Ziyaretçi Takip", "Araç Takip", "Personel", "Personel Takip"]
# Controls an operator reaches: each must be named (a combo box's own line
# edit is reached through the combo box).
NAMED_ROLES = {"push button", "toggle button", "check box", "radio button", "combo box", "text",
               "password text", "spin button", "menu item", "table"}
DB_USER, DB_PASSWORD = "SYSDBA", "quoxbrine"


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=20.0):
    end = time.monotonic() + timeout
    while True:
        try:
            result = probe()
        except Exception:  # a node may vanish while we look
            result = None
        if result:
            return result
        if time.monotonic() > end:
            raise Failure("not seen within %.0f s: %s" % (timeout, what))
        time.sleep(0.2)


def has_state(node, state):
    return node.getState().contains(state)


def showing(node):
    return has_state(node, pyatspi.STATE_SHOWING)


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(node, role, name=None, shown=True):
    for d in descendants(node):
        if d.getRoleName() == role and (name is None or d.name == name) and (not shown or showing(d)):
            return d
    return None


def find_all(node, role, shown=True):
    return [d for d in descendants(node) if d.getRoleName() == role and (not shown or showing(d))]


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def nameless_controls(window):
    missing = []
    for d in descendants(window):
        role = d.getRoleName()
        if role not in NAMED_ROLES or not showing(d) or d.name.strip():
            continue
        parent = d.parent
        if role == "text" and parent is not None and parent.getRoleName() == "combo box":
            continue
        missing.append("%s under %s %r" % (role, parent.getRoleName() if parent else "-", parent.name if parent else ""))
    return missing


def start_display():
    """A virtual X display on a number the X server itself finds free.

    Xvfb takes the number atomically through its lock file and reports it
    (-displayfd), where a number chosen beforehand by a look at the lock
    files (xvfb-run -a) may be taken meanwhile by another run."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1366x768x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,))
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as reported:
        while not number.endswith(b"\n"):
            chunk = reported.read(1)
            if not chunk:
                xvfb.kill()
                xvfb.wait()
                raise Failure("Xvfb did not start")
            number += chunk
    return xvfb, ":" + number.decode().strip()


def program_node(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def window(app, role, title):
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.getRoleName() == role and child.name == title and showing(child):
            return child
    return None


def isql_names(database, where):
    """Visitor names straight from the database, read by Firebird's own isql."""
    sql = "SET HEADING OFF;\nSELECT ADI_SOYADI FROM ZIYARETCI WHERE %s;\n" % where
    out = subprocess.run(["isql-fb", "-q", "-ch", "UTF8", "-user", DB_USER, "-password", DB_PASSWORD, database],
                         input=sql, capture_output=True, text=True, check=True).stdout
    return {line.strip() for line in out.splitlines() if line.strip()}


def make_installation(bin_dir, folder):
    target = os.path.join(folder, "kurulum")
    subprocess.run([os.path.join(bin_dir, "ziyaretci-kurulum"), "--target", target, "--demo", "--firma", "DEMO",
                    "--kullanici", "admin"], input=b"admin\n", check=True, capture_output=True)
    # The program reads Ayarlar/ beside its own executable.
    for name in ("Ziyaretci", "Resim_Yok.jpeg"):
        shutil.copy2(os.path.join(bin_dir, name), target)
    companies = [f for f in os.listdir(os.path.join(target, "Veritabani")) if f.endswith(".FDB") and f != "FIRMA.FDB"]
    return target, os.path.join(target, "Veritabani", companies[0])


def log_in(app):
    login = wait_for("the login window", lambda: window(app, "dialog", LOGIN_TITLE))
    # The company list is filled once the window is on screen.
    company = wait_for("the field 'Firma Kodu :'", lambda: find(login, "combo box", "Firma Kodu :"))
    wait_for("the company DEMO listed", lambda: find(company, "list item", "DEMO", shown=False))
    missing = nameless_controls(login)
    if missing:
        raise Failure("login fields without a name: %s" % missing)
    find(company, "text").queryEditableText().setTextContents("DEMO")
    find(login, "text", "Kullanıcı Adı:").queryEditableText().setTextContents("admin")
    find(login, "password text", "Şifre           :").queryEditableText().setTextContents("admin")
    press(find(login, "push button", "Tamam"))
    return wait_for("the main window", lambda: window(app, "frame", MAIN_TITLE))


def shown_tables(main):
    return {t.name: t for t in find_all(main, "table")}


def cell_texts(table):
    return {c.name for c in find_all(table, "table cell", shown=False)}


def open_areas(main, inside_names):
    toolbar = find(main, "tool bar")
    seen = {}
    # The visitor list is shown from the start: another area first, where
    # one is built, so that the visitor area is opened by its button too.
    for caption in AREAS[1:] + AREAS[:1]:
        button = find(toolbar, "push button", caption)
        if button is None:
            # An area not built yet shows no button on the toolbar.
            print("area %r: not built in this version (no button shown)" % caption)
            continue
        if not has_state(button, pyatspi.STATE_ENABLED):
            raise Failure("area %r: its button is shown but disabled" % caption)
        press(button)
        # The navigation bar's header names the area shown.
        wait_for("the navigation bar header %r" % caption, lambda: find(main, "label", caption))
        tables = wait_for("the lists of %r" % caption, lambda: frozenset(n for n in shown_tables(main) if n))
        seen[caption] = tables
        print("area %r: lists %s" % (caption, sorted(tables)))
        missing = nameless_controls(main)
        if missing:
            raise Failure("area %r: controls without a name: %s" % (caption, missing))
    for caption in ("Ziyaretçi Takip", "Araç Takip"):
        if caption not in seen:
            raise Failure("the area %r did not open" % caption)
    lists = list(seen.values())
    if len(set(lists)) != len(lists):
        raise Failure("two areas show the same lists: %s" % seen)

    tables = shown_tables(main)
    inside = tables.get("ZİYARETÇİ GİRİŞ")
    if inside is None or "ZİYARETÇİ ÇIKIŞ" not in tables:
        raise Failure("the visitor lists are not named after their headings: %s" % sorted(tables))
    texts = wait_for("the visitors inside in the list's cells", lambda: cell_texts(inside) >= inside_names and cell_texts(inside))
    print("visitors inside, read from the cells:", sorted(inside_names & texts))

    # The detail panel: a table of caption and value per line.
    def detail():
        for table in find_all(main, "table"):
            caption = find(table, "table row header", "Adı Soyadı", shown=False)
            if caption is not None:
                return table
        return None
    panel = wait_for("the detail panel with the line 'Adı Soyadı'", detail)
    value = wait_for("the detail panel's 'Adı Soyadı' value", lambda: detail_value(panel, "Adı Soyadı"))
    if value not in inside_names:
        raise Failure("the detail panel names %r, not a visitor inside (%s)" % (value, sorted(inside_names)))
    print("detail panel: Adı Soyadı =", value)


def detail_value(panel, caption):
    table = panel.queryTable()
    for row in range(table.nRows):
        if table.getAccessibleAt(row, 0).name == caption:
            return table.getAccessibleAt(row, 1).name
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="the build's bin folder")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        target, company_db = make_installation(os.path.abspath(args.bin), folder)
        inside_names = isql_names(company_db, "GIRIS_CIKIS = 1")
        if not inside_names:
            raise Failure("the demo installation has no visitor inside")
        xvfb, display = start_display()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("XAUTHORITY", None)
        program = subprocess.Popen([os.path.join(target, "Ziyaretci")], env=env)
        try:
            app = wait_for("the program on the accessibility bus", lambda: program_node(program.pid), timeout=30)
            main_window = log_in(app)
            open_areas(main_window, inside_names)
            # A logout ends the program as its exit does, in a few seconds.
            program.send_signal(signal.SIGTERM)
            try:
                status = program.wait(timeout=5)
            except subprocess.TimeoutExpired:
                raise Failure("SIGTERM did not end the program within 5 s")
            if status != 0:
                raise Failure("SIGTERM ended the program with status %s" % status)
        finally:
            if program.poll() is None:
                program.kill()
            program.wait()
            xvfb.terminate()
            xvfb.wait()
    print("ok")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        sys.exit(1)
