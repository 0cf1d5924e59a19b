"""The list filter: the Events page's seven choices each laid out to be read and clicked, a choice narrowing the
list and "All" bringing every event back; the Tasks page's choices laid out the same way."""

import datetime
import os
import unittest
import zoneinfo

from desktop import Desktop, extents, table_rows, wait_until
from roadfiles import make_data_file

EVENT_CHOICES = ["All", "Today", "Next 7 Days", "Next 30 Days", "Not Overdue", "Overdue", "High Importance"]
TASK_CHOICES = ["All", "Not Overdue", "Overdue", "High Priority", "Current Week", "Current Month",
                "Hide completed tasks"]


class ListFilter(unittest.TestCase):
    def assertLaidOutOneBelowTheOther(self, d, main, choices):
        boxes = [extents(d.find(main, None, name)) for name in choices]
        for name, box in zip(choices, boxes):
            self.assertGreaterEqual(box.height, 12, f"{name!r} is {box.width}x{box.height}")
            self.assertGreaterEqual(box.width, 30, f"{name!r} is {box.width}x{box.height}")
        for (above, upper), (below, lower) in zip(zip(choices, boxes), list(zip(choices, boxes))[1:]):
            self.assertGreaterEqual(lower.y, upper.y + upper.height - 1, f"{below!r} overlaps {above!r}")

    def test_the_filter_choices_are_laid_out_narrow_the_list_and_all_brings_it_back(self):
        with Desktop(os.environ["TARVIN_PROGRAM"]) as d:
            today = datetime.datetime.now(zoneinfo.ZoneInfo(d.env["TZ"])).date()
            at_ten = lambda days: f"{(today + datetime.timedelta(days=days)).isoformat()}T10:00"
            path = make_data_file(d, "Filter.tcfw", [{"event": "Past", "start": at_ten(-10)},
                                                     {"event": "Soon", "start": at_ten(2)},
                                                     {"event": "Later", "start": at_ten(20)}])
            d.start_program(path)
            main = d.window(contains="Filter.tcfw")
            d.click(d.find(main, "check box", "Events"))
            table = wait_until("the Events list", lambda: next(
                (t for t in d.find_all(main, "table") if extents(t).width > 400 and len(table_rows(t)) == 3), None))
            subjects = lambda: sorted(row["Subject"] for row in table_rows(table))
            self.assertLaidOutOneBelowTheOther(d, main, EVENT_CHOICES)

            for choice, shown in [("Next 7 Days", ["Soon"]), ("Overdue", ["Past"]), ("All", ["Later", "Past", "Soon"])]:
                d.click(d.find(main, "radio button", choice))
                wait_until(f"the list filtered by {choice!r}", lambda: subjects() == shown)

            d.click(d.find(main, "check box", "Tasks"))
            self.assertLaidOutOneBelowTheOther(d, main, TASK_CHOICES)
            self.assertEqual(d.stop_program(), 0)


if __name__ == "__main__":
    unittest.main()
