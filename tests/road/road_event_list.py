"""The Events list: each series of a table shows its own next occurrence (its last when it has ended), the rows
stay in date order when the user adds an event, and Delete on a row with "Delete this occurrence" removes the
occurrence that row showed."""

import calendar
import datetime
import os
import unittest
import zoneinfo

from desktop import Desktop, checked, extents, table_rows, wait_until
from roadfiles import make_data_file


def month_of(day, months=0):
    """The first day of the month `months` after the month of `day`."""
    index = day.year * 12 + day.month - 1 + months
    return datetime.date(index // 12, index % 12 + 1, 1)


def last_friday(first):
    day = first.replace(day=calendar.monthrange(first.year, first.month)[1])
    return day - datetime.timedelta(days=(day.weekday() - calendar.FRIDAY) % 7)


def shown(day):
    """A date as the list's Date column writes it (the en_US short form)."""
    return f"{day.month}/{day.day}/{day.year % 100:02d}"


def at_ten(day):
    return f"{day.isoformat()}T10:00"


class EventList(unittest.TestCase):
    def test_next_dates_of_a_table_of_series_and_deleting_the_occurrence_a_row_shows(self):
        with Desktop(os.environ["TARVIN_PROGRAM"]) as d:
            today = datetime.datetime.now(zoneinfo.ZoneInfo(d.env["TZ"])).date()
            in_days = lambda n: today + datetime.timedelta(days=n)
            third = month_of(today).replace(day=3) if today.day <= 3 else month_of(today, 1).replace(day=3)
            ended = last_friday(month_of(today, -1))
            # Subject, what road_datafile makes of it, the date its row shows. Every series but the last one
            # reaches past today; two begin after it.
            series = [
                ("Every second day", {"start": at_ten(in_days(9)), "pattern": "daily", "frequency": 2,
                                      "range": "times", "times": 10}, in_days(9)),
                ("Last Friday", {"start": at_ten(last_friday(month_of(today, 1))), "pattern": "monthly", "sub": 7,
                                 "range": "none"}, last_friday(month_of(today, 1))),
                ("Every year", {"start": at_ten(in_days(40)), "pattern": "annually", "range": "none"}, in_days(40)),
                ("On the third", {"start": at_ten(month_of(today, -3).replace(day=3)), "pattern": "monthly", "sub": 0,
                                  "range": "none"}, third),
                # Ending on the Saturday after last month's last Friday, its last occurrence is that Friday.
                ("Ended last month", {"start": at_ten(last_friday(month_of(today, -4))), "pattern": "monthly",
                                      "sub": 7, "range": "date", "end": (ended + datetime.timedelta(days=1)).isoformat()},
                 ended),
            ]
            path = make_data_file(d, "Series.tcfw", [dict(event=subject, **record) for subject, record, _ in series])
            d.start_program(path)
            main = d.window(contains="Series.tcfw")
            d.click(d.find(main, "check box", "Events"))
            table = wait_until("the Events list", lambda: next(
                (t for t in d.find_all(main, "table") if extents(t).width > 400 and len(table_rows(t)) == len(series)),
                None))

            def dates():
                return {row["Subject"]: row["Date"] for row in table_rows(table)}

            def in_date_order():
                days = [datetime.datetime.strptime(row["Date"], "%m/%d/%y").date() for row in table_rows(table)]
                return days == sorted(days)

            self.assertEqual(dates(), {subject: shown(day) for subject, _, day in series})
            self.assertTrue(in_date_order(), table_rows(table))

            # An event the user adds goes where its date puts it, not to the bottom.
            d.click(d.find(main, "push button", "New Event"))
            editor = d.window(name="Untitled - Event")
            d.click(d.find(editor, "text", "Subject:"))
            d.type("Added today")
            d.click(d.find(editor, "push button", "Save and Close"))
            d.gone(editor)
            wait_until("the new row", lambda: "Added today" in dates())
            self.assertTrue(in_date_order(), table_rows(table))

            # Delete on the ended series' row, keeping "Delete this occurrence": the row moves to the one before.
            d.click(d.find(table, "table cell", "Ended last month"))
            d.key("Delete")
            question = d.window(name="Confirm Delete")
            self.assertTrue(checked(d.find(question, "radio button", "Delete this occurrence")))
            d.key("Return")
            d.gone(question)
            wait_until("the row at the occurrence before",
                       lambda: dates().get("Ended last month") == shown(last_friday(month_of(today, -2))))
            self.assertEqual(d.stop_program(), 0)


if __name__ == "__main__":
    unittest.main()
