"""The installed program: `cmake --install` and a Debian package made by CPack put the program, the folders it reads
beside it, the menu entry, icon and MIME type where a desktop finds them; the program started from the installation
finds its languages there, and the autostart entry it writes names the installed program."""

import configparser
import os
import shutil
import subprocess
import tempfile
import unittest

from desktop import Desktop, wait_until

BUILD = os.environ.get("TARVIN_BUILD_DIR") or os.path.normpath(
    os.path.join(os.path.dirname(os.environ["TARVIN_PROGRAM"]), "..", ".."))
PROGRAM_FOLDER = "lib/tarvincalendar"
SHIPPED = ["TarvinCalendar", "TarvinOrganizerServer", "Language/English.lng", "Language/Chinese_Simpl.lng",
           "Language/Chinese_Simpl.lc", "Language/English/Local.ini", "Language/Chinese_Simpl/Local.ini",
           "Language/English/HelpInfo.ini", "Language/English/TarvinCalendar/index.html",
           "Language/Chinese_Simpl/TarvinCalendar-Chinese_Simpl/index.html",
           "Language/English/Holiday/UnitedStates.tph", "Language/Chinese_Simpl/Holiday/China.tph",
           "Sound/Alarm.wav", "Skins/Skins.ini", "Report/ReportTemplate.htm"]
DESKTOP = ["share/applications/tarvincalendar.desktop", "share/icons/hicolor/scalable/apps/tarvincalendar.svg",
           "share/mime/packages/tarvincalendar.xml"]
MIME_TYPE = "application/x-tarvincalendar-tcfw"


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw).stdout


def desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None, strict=False)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    return entry["Desktop Entry"]


class Installation(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="tarvin-install-")
        self.addCleanup(shutil.rmtree, self.root, True)

    def test_cmake_install_puts_the_program_its_folders_and_the_desktop_files_where_they_are_read(self):
        prefix = os.path.join(self.root, "usr")
        run("cmake", "--install", BUILD, "--prefix", prefix, "--strip")
        for name in SHIPPED:
            self.assertTrue(os.path.isfile(os.path.join(prefix, PROGRAM_FOLDER, name)), name)
        for name in DESKTOP:
            self.assertTrue(os.path.isfile(os.path.join(prefix, name)), name)
        link = os.path.join(prefix, "bin", "TarvinCalendar")
        self.assertTrue(os.path.islink(link))
        installed = os.path.join(prefix, PROGRAM_FOLDER, "TarvinCalendar")
        self.assertEqual(os.path.realpath(link), os.path.realpath(installed))

        # The menu entry is valid, starts the installed program and opens data files of the installed type.
        entry_file = os.path.join(prefix, DESKTOP[0])
        run("desktop-file-validate", entry_file)
        entry = desktop_entry(entry_file)
        self.assertEqual(entry["Exec"], link + " %f")
        self.assertEqual(entry["Icon"], "tarvincalendar")
        self.assertIn(MIME_TYPE, entry["MimeType"].split(";"))
        run("update-mime-database", os.path.join(prefix, "share", "mime"))
        with open(os.path.join(prefix, "share", "mime", "globs2"), encoding="utf-8") as globs:
            self.assertIn(f"{MIME_TYPE}:*.tcfw", globs.read())
        env = dict(os.environ, XDG_DATA_DIRS=os.path.join(prefix, "share"), XDG_DATA_HOME=os.path.join(self.root, "d"))
        run("update-desktop-database", os.path.join(prefix, "share", "applications"))
        self.assertIn("tarvincalendar.desktop", run("gio", "mime", MIME_TYPE, env=env))

        # Started from the installation, the program reads its folders there: Simplified Chinese is on offer, and
        # the autostart entry it writes starts the installed program.
        with Desktop(link) as d:
            d.start_program(extra_env={"XDG_DATA_DIRS": os.path.join(prefix, "share")})
            main = d.window(contains="TarvinCalendar")
            d.menu(main, "Tools", "Language")
            d.find(d.app(), "menu item", "简体中文")
            d.key("Escape", "Escape")
            d.menu(main, "Tools", "Options...")
            options = d.window(name="Options")
            d.click(d.find(d.find(options, "tree"), "table cell", "General"))
            startup = next(n for n in d.find_all(options, "check box")
                           if any(word in (n.name or "").lower() for word in ("log in", "session")))
            d.click(startup)
            d.click(d.find(options, "push button", "OK"))
            d.gone(options)
            autostart = os.path.join(d.home, ".config", "autostart", "TarvinCalendar.desktop")
            wait_until("the autostart entry", lambda: os.path.isfile(autostart))
            exec_line = desktop_entry(autostart)["Exec"]
            self.assertEqual(exec_line.split()[0], os.path.realpath(installed))
            self.assertIn("/startup", exec_line)
            self.assertEqual(d.stop_program(), 0)

    def test_the_debian_package_holds_the_installation_under_usr(self):
        out = os.path.join(self.root, "package")
        run("cpack", "-G", "DEB", "-B", out, "--config", os.path.join(BUILD, "CPackConfig.cmake"))
        packages = [f for f in os.listdir(out) if f.endswith(".deb")]
        self.assertEqual(len(packages), 1, packages)
        package = os.path.join(out, packages[0])
        listing = run("dpkg-deb", "--contents", package)
        for name in SHIPPED:
            self.assertIn(f"./usr/{PROGRAM_FOLDER}/{name}", listing)
        for name in DESKTOP + ["bin/TarvinCalendar"]:
            self.assertIn(f"./usr/{name}", listing)
        self.assertEqual(run("dpkg-deb", "--field", package, "Package").strip(), "tarvincalendar")
        self.assertIn("libfbclient2", run("dpkg-deb", "--field", package, "Depends"))
        staged = os.path.join(self.root, "staged")
        run("dpkg-deb", "--extract", package, staged)
        entry = desktop_entry(os.path.join(staged, DESKTOP[0].replace("share", "usr/share", 1)))
        self.assertEqual(entry["Exec"], "/usr/bin/TarvinCalendar %f")


if __name__ == "__main__":
    unittest.main()
