"""The first start: a new user's program opens a new data file on the Calendar page, and a log-out ends it."""

import os
import unittest

from desktop import Desktop


class FirstStart(unittest.TestCase):
    def test_opens_a_new_file_on_the_calendar_page_and_ends_on_sigterm(self):
        with Desktop(os.environ["TARVIN_PROGRAM"]) as d:
            d.start_program()
            main = d.window(contains="TarvinCalendar")
            self.assertIn("MyCalendar.tcfw", main.name)
            self.assertIn("Calendar", main.name)
            self.assertTrue(os.path.exists(os.path.join(d.home, "Documents", "MyCalendar.tcfw")))
            self.assertEqual(d.stop_program(), 0)


if __name__ == "__main__":
    unittest.main()
