"""What a screen reader reads: the main window is a frame, not a dialog, and every control a user operates that
shows on it (on each page) and on the main dialogs (the options with every page, the event and task editors with
every tab, Go to Date, Import Holidays) has a name."""

import os
import unittest

import pyatspi

from desktop import Desktop, showing

# The kinds of controls a user operates; a focusable control of another kind that holds no focusable control
# (a view that paints itself) counts as well.
OPERATED = {"push button", "toggle button", "check box", "radio button", "combo box", "text", "password text",
            "spin button", "slider", "tree", "tree table", "table", "list", "list box", "menu item",
            "check menu item", "radio menu item", "page tab", "link", "calendar", "date editor", "entry"}
CONTAINERS = {"filler", "panel", "unknown", "scroll pane", "layered pane", "split pane"}
PAGES = ["Today", "Calendar", "Events", "Tasks", "Search", "Recycle Bin"]


def states(node):
    try:
        return node.getState().getStates()
    except Exception:
        return []


def children(node):
    try:
        return [c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c is not None]
    except Exception:
        return []


def focusable_below(node, depth=0):
    return depth < 30 and any(pyatspi.STATE_FOCUSABLE in states(c) or focusable_below(c, depth + 1)
                              for c in children(node))


def unnamed(root):
    """The showing controls under root without a name, as "role at x,y (path)"."""
    found = []

    def visit(node, path, depth):
        if depth > 60 or pyatspi.STATE_SHOWING not in states(node):
            return
        try:
            role, name = node.getRoleName(), (node.name or "").replace("&", "").strip()
        except Exception:
            return
        reached = role in OPERATED or (role in CONTAINERS and pyatspi.STATE_FOCUSABLE in states(node)
                                       and not focusable_below(node))
        if reached and not name:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            found.append(f"{role} at {box.x},{box.y} {box.width}x{box.height} in {' / '.join(path[-3:])}")
        for child in children(node):
            visit(child, path + [f"{role} {name!r}"], depth + 1)

    visit(root, [], 0)
    return found


class ScreenReader(unittest.TestCase):
    def check(self, label, root):
        self.faults.extend(f"{label}: {fault}" for fault in unnamed(root))

    def test_every_control_on_the_main_window_and_the_main_dialogs_has_a_name(self):
        self.faults = []
        with Desktop(os.environ["TARVIN_PROGRAM"]) as d:
            d.start_program()
            main = d.window(contains="TarvinCalendar")
            self.assertEqual(main.getRoleName(), "frame", "the main window is no dialog")
            for page in PAGES:
                d.click(d.find(main, "check box", page))
                d.find(main, "label", page)  # the navigation pane's header names the page shown
                self.check(page, main)
            d.click(d.find(main, "check box", "Calendar"))

            def menu(*path):
                d.menu(main, *path)

            menu("Tools", "Options...")
            options = d.window(name="Options")
            self.assertEqual(options.getRoleName(), "dialog")
            tree = d.find(options, "tree")
            pages = [n for role in ("tree item", "list item", "table cell") for n in d.find_all(tree, role) if n.name]
            self.assertGreater(len(pages), 3, "the option pages")
            for page in pages:
                d.click(page)
                self.check(f"Options > {page.name}", options)
            d.click(d.find(options, "push button", "Cancel"))
            d.gone(options)

            for command, title in (("New Recurring Event", "Event"), ("New Task", "Task")):
                menu("Actions", command)
                editor = d.window(contains=title)
                for tab in [n for n in d.find_all(editor, "page tab") if n.name]:
                    d.click(tab)
                    self.check(f"{title} editor > {tab.name}", editor)
                d.click(d.find(editor, "menu item", "File"))
                d.click(d.find(d.app(), "menu item", "Close"))
                d.gone(editor)

            for path, title in ((("Actions", "Go to Date..."), "Go to Date"), (("Tools", "Import Holidays..."), "Import Holidays")):
                menu(*path)
                dialog = d.window(name=title)
                self.check(title, dialog)
                d.click(d.find(dialog, "push button", "Cancel"))
                d.gone(dialog)
            self.assertEqual(d.stop_program(), 0)
        self.assertEqual(self.faults, [], "controls a screen reader cannot name:\n" + "\n".join(self.faults))


if __name__ == "__main__":
    unittest.main()
