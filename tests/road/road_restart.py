"""Restart and see it all again: two events and a task made through the menus and editors, the program ended as a
log-out ends it, started again on the same desktop: the Events and Tasks pages list them all."""

import os
import unittest

from desktop import Desktop, wait_until

EVENTS = ["Dentist appointment", "Team offsite"]
TASK = "Pay the rent"


def names(d, root, role):
    return {n.name for n in d.find_all(root, role)}


class Restart(unittest.TestCase):
    def new_record(self, d, main, command, subject):
        d.menu(main, "Actions", command)
        editor = d.window(contains="Untitled")
        d.replace_text(d.find(editor, "text", contains="Subject"), subject)
        d.click(d.find(editor, "push button", "Save and Close"))
        d.gone(editor)

    def test_events_and_a_task_are_there_after_a_log_out_and_a_new_start(self):
        with Desktop(os.environ["TARVIN_PROGRAM"]) as d:
            d.start_program()
            main = d.window(contains="TarvinCalendar")
            self.new_record(d, main, "New Event", EVENTS[0])
            self.new_record(d, main, "New All Day Event", EVENTS[1])
            self.new_record(d, main, "New Task", TASK)
            self.assertEqual(d.stop_program(), 0, "the log-out ends the program cleanly")

            d.start_program()
            main = d.window(contains="MyCalendar.tcfw")
            d.click(d.find(main, "check box", "Events"))
            wait_until("the events in the list",
                       lambda: set(EVENTS) <= names(d, main, "table cell") | names(d, main, "tree item"))
            d.click(d.find(main, "check box", "Tasks"))
            wait_until("the task in the list", lambda: TASK in names(d, main, "table cell") | names(d, main, "tree item"))
            self.assertEqual(d.stop_program(), 0)


if __name__ == "__main__":
    unittest.main()
