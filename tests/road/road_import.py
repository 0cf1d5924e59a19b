"""The import wizard from Tools > Import... on the Events page: each step offers only the buttons that lead on from
it, the last step names the group the records go to, the import brings the file's events into the list, and a
value that cannot be read is named with its row and column."""

import os
import unittest

from desktop import Desktop, enabled, extents, table_rows, wait_until


class ImportWizard(unittest.TestCase):
    def test_the_wizard_leads_step_by_step_into_the_default_group_and_names_an_unread_value(self):
        with Desktop(os.environ["TARVIN_PROGRAM"]) as d:
            csv = os.path.join(d.home, "events.csv")
            with open(csv, "w", encoding="utf-8") as f:
                f.write("Subject,Start Date\r\nPlanning,2027-01-05\r\nReview,soon\r\n")
            d.start_program()
            main = d.window(contains="TarvinCalendar")
            d.click(d.find(main, "check box", "Events"))
            d.menu(main, "Tools", "Import...")
            wizard = d.window(name="Import Events")

            def buttons():
                return [enabled(d.find(wizard, "push button", name)) for name in ("< Back", "Next >", "Import")]

            self.assertEqual(buttons(), [False, True, False], "the first step")
            # Next with no file chosen asks for one.
            d.click(d.find(wizard, "push button", "Next >"))
            chooser = d.window(contains="Open", roles=("dialog",))
            d.type_into(d.field(chooser, "File name:"), csv, leave="Return")
            d.gone(chooser)
            wait_until("the mapping step", lambda: buttons() == [True, True, False])
            d.click(d.find(wizard, "push button", "Next >"))
            wait_until("the last step", lambda: buttons() == [True, False, True])
            group = d.beside(d.find(wizard, "label", "Import to:"), "label")
            self.assertTrue(group.name, "the last step names the group the records go to")

            d.click(d.find(wizard, "push button", "Import"))
            said = wait_until("the import's result", lambda: next(
                (n.name for n in d.find_all(wizard, "label") if n.name.startswith("Import was successful!")), None))
            self.assertIn('Row 2, column "Start Date"', said)
            self.assertEqual(buttons(), [False, False, False], "nothing more to do but close")
            d.click(d.find(wizard, "push button", "Close"))
            d.gone(wizard)

            table = wait_until("the imported events", lambda: next(
                (t for t in d.find_all(main, "table") if extents(t).width > 400 and len(table_rows(t)) == 2), None))
            self.assertEqual(sorted(row["Subject"] for row in table_rows(table)), ["Planning", "Review"])
            self.assertEqual(d.stop_program(), 0)


if __name__ == "__main__":
    unittest.main()
