"""A new user makes events of every kind on the Calendar page: through the navigator's links, a double click on a
day and Ctrl+N, typing the dates in the forms a person types them; a wrong date is refused with the date box's
message and mended; after a restart on the Day view the navigator shows the Day view's options and the month still
shows everything made."""

import datetime
import os
import unittest
from dataclasses import dataclass
from typing import Optional

from desktop import Desktop, extents

JANUARY = datetime.date(2027, 1, 15)


@dataclass
class NewRecord:
    how: str                  # a navigator link's name, "double click" or "ctrl+n"
    subject: str
    date_field: Optional[str]  # the box the date is typed into
    date_text: Optional[str]
    day: datetime.date        # where the calendar shows it afterwards
    time_text: Optional[str] = None    # typed into the time box beside the start date
    page: Optional[str] = None         # the editor page the date box is on
    in_task_pane: bool = False


CASES = [
    NewRecord("New Event", "Dentist", "Start time:", "5 Jan 2027", datetime.date(2027, 1, 5), "10:00"),
    NewRecord("New All Day Event", "Holiday", "Start time:", "2027-01-06", datetime.date(2027, 1, 6)),
    NewRecord("New Recurring Event", "Standup", "Start:", "January 7, 2027", datetime.date(2027, 1, 7),
              page="Recurrence"),
    NewRecord("New Task", "Pay rent", "Due date:", "1/18/2027", datetime.date(2027, 1, 18), in_task_pane=True),
    # The date and the time typed together into the time box: both count.
    NewRecord("ctrl+n", "Review", None, None, datetime.date(2027, 1, 12), "12 Jan 2027 16:00"),
    NewRecord("double click", "Lunch", None, None, datetime.date(2027, 1, 13)),
]


class CalendarEvents(unittest.TestCase):
    def go_to(self, d, main, text):
        d.menu(main, "Actions", "Go to Date...")
        dialog = d.window("Go to Date")
        d.type_into(d.field(dialog, "Date:"), text)
        d.click(d.find(dialog, "push button", "OK"))
        d.gone(dialog)

    def open_editor(self, d, main, case):
        if case.how == "double click":
            cell = d.calendar_day(main, case.day)
            box = extents(cell)
            # Low in the cell, where no item lies.
            d.click(cell, double=True, at=(box.x + box.width // 2, box.y + box.height - 6))
        elif case.how == "ctrl+n":
            d.click(d.calendar_day(main, case.day))
            d.key("ctrl+n")
        else:
            d.click(d.find(main, "push button", case.how))
        return d.window(contains="Task" if case.in_task_pane else "Event")

    def test_events_of_every_kind_with_typed_dates(self):
        with Desktop(os.environ["TARVIN_PROGRAM"]) as d:
            d.start_program()
            main = d.window(contains="TarvinCalendar")
            self.go_to(d, main, f"{JANUARY:%d %b %Y}")
            self.assertTrue(d.calendar_day(main, JANUARY))
            for case in CASES:
                with self.subTest(case.how):
                    editor = self.open_editor(d, main, case)
                    if case.page:
                        # A new recurring event opens on its Recurrence page.
                        d.find(editor, "page tab", case.page)
                    else:
                        d.type_into(d.field(editor, "Subject:"), case.subject)
                    if case.date_field:
                        box = d.field(editor, case.date_field)
                        if case.in_task_pane:
                            # A wrong date first: the date box's message, and the text stays to be mended.
                            d.type_into(box, "31/31/2027")
                            self.assertEqual(d.answer("Invalid date"), "Invalid date")
                            self.assertEqual(d.text_of(box), "31/31/2027")
                        d.type_into(box, case.date_text)
                        self.assertEqual(d.text_of(box), f"{case.day.month}/{case.day.day}/{case.day:%y}")
                    else:
                        box = d.field(editor, "Start time:")
                        self.assertEqual(d.text_of(box), f"{case.day.month}/{case.day.day}/{case.day:%y}",
                                         "a new event starts on the day it was made on")
                    if case.time_text:
                        time_box = d.find(d.beside(d.find(editor, "filler", "Start time:"), "combo box"), "text")
                        d.type_into(time_box, case.time_text)
                        self.assertEqual(d.text_of(d.field(editor, "Start time:")),
                                         f"{case.day.month}/{case.day.day}/{case.day:%y}")
                        self.assertIn(d.text_of(time_box), ("4:00 PM", "16:00") if "16" in case.time_text
                                      else ("10:00 AM", "10:00"))
                    if case.page:
                        d.click(d.find(editor, "page tab", "General"))
                        d.type_into(d.field(editor, "Subject:"), case.subject)
                    d.click(d.find(editor, "push button", "Save and Close"))
                    d.gone(editor)
                    if case.in_task_pane:
                        d.find(main, "table cell", case.subject)
                    else:
                        self.assertIn(case.subject, d.wait_items(main, case.day))
            # The weekly series goes on a week later.
            self.assertIn("Standup", d.wait_items(main, datetime.date(2027, 1, 14)))

            # A restart on the Day view: the navigator offers the Day view's option, and the month shows it all.
            d.click(d.find(main, "check box", "Day"))
            d.find(main, "check box", "Work time only")
            self.assertEqual(d.stop_program(), 0)
            d.start_program()
            main = d.window(contains="TarvinCalendar")
            d.find(main, "check box", "Work time only")
            self.assertEqual(d.find_all(main, "check box", "Compress weekend"), [])
            d.click(d.find(main, "check box", "Month"))
            self.go_to(d, main, f"{JANUARY:%Y-%m-%d}")
            for case in CASES:
                if not case.in_task_pane:
                    self.assertIn(case.subject, d.wait_items(main, case.day))
            self.assertEqual(d.stop_program(), 0)


if __name__ == "__main__":
    unittest.main()
