"""A task made on the Calendar page shows in its task pane and is completed there by its check box: opened again,
it says so."""

import os
import unittest

from desktop import Desktop, extents


class CalendarTaskPane(unittest.TestCase):
    def test_a_task_is_completed_from_the_task_pane(self):
        with Desktop(os.environ["TARVIN_PROGRAM"]) as d:
            d.start_program()
            main = d.window(contains="TarvinCalendar")
            d.menu(main, "Actions", "Go to Date...")
            dialog = d.window("Go to Date")
            d.type_into(d.field(dialog, "Date:"), "2027-01-15")
            d.click(d.find(dialog, "push button", "OK"))
            d.gone(dialog)

            d.click(d.find(main, "push button", "New Task"))
            editor = d.window(contains="Task")
            d.type_into(d.field(editor, "Subject:"), "File taxes")
            d.type_into(d.field(editor, "Due date:"), "January 20, 2027")
            d.click(d.find(editor, "push button", "Save and Close"))
            d.gone(editor)

            # The pane's row: its check box stands at the start of the cell.
            row = d.find(main, "table cell", "File taxes")
            box = extents(row)
            d.click(row, at=(box.x + 9, box.y + box.height // 2))

            def state():
                row = d.find(main, "table cell", "File taxes")
                d.click(row, double=True)
                editor = d.window(contains="Task")
                shown = d.beside(d.find(editor, "label", "State:"), "combo box").name
                d.key("Escape")
                d.gone(editor)
                return shown

            self.assertEqual(state(), "Completed")
            self.assertEqual(d.stop_program(), 0)


if __name__ == "__main__":
    unittest.main()
