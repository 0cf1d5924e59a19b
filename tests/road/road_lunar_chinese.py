"""A Chinese user's yearly event by the lunar calendar: the user switches the program to Simplified Chinese, makes a
recurring event on the Mid-Autumn Festival (the 15th day of the 8th lunar month) of 2027, yearly by the lunar
calendar, and finds it in the month view on the festival's next three dates: 15 Sep 2027, 3 Oct 2028, 22 Sep 2029."""

import datetime
import os
import re
import unittest

from desktop import CHINESE_MONTHS, Desktop, wait_until

SUBJECT = "Moon Festival Dinner"
# The festival's Gregorian dates (the published Chinese calendar).
DATES = [(2027, 9, 15), (2028, 10, 3), (2029, 9, 22)]


def short(date):  # as the page header writes a date (en_US: M/d/yy)
    year, month, day = date
    return f"{month}/{day}/{year % 100:02d}"


class LunarYearlyEvent(unittest.TestCase):
    def shown_month(self, d, main):
        """The month the month view shows, from the range in the page header ("9/1/27 至 9/30/27")."""
        for label in d.find_all(main, "label"):
            match = re.match(r"(\d{1,2})/1/(\d{2}) ", label.name or "")
            if match:
                return 2000 + int(match.group(2)), int(match.group(1))
        return None

    def go_to_month(self, d, main, year, month):
        """Goes to the month through Go to Date, as a user jumps years ahead, and waits until the view shows it."""
        d.menu(main, "动作(A)", "转到日期(O)...")
        dialog = d.window("转到日期")
        d.type_into(d.field(dialog, "日期(D)："), f"{year}-{month:02d}-01")
        d.click(d.find(dialog, "push button", "确定"))
        d.gone(dialog)
        wait_until(f"the month view to show {month}/{year}", lambda: self.shown_month(d, main) == (year, month))

    def test_a_lunar_yearly_event_falls_on_the_festival_each_year(self):
        with Desktop(os.environ["TARVIN_PROGRAM"]) as d:
            d.start_program()
            main = d.window(contains="TarvinCalendar")
            d.menu(main, "Tools", "Language", "简体中文")
            tools = d.find(main, "menu item", "工具(T)")  # the windows speak Chinese now

            d.menu(main, "动作(A)", "新建周期约会(R)")
            editor = d.window(contains="约会")
            d.click(d.find(editor, "page tab", "常规"))
            d.replace_text(d.find(editor, "text", contains="主题"), SUBJECT)
            d.click(d.find(editor, "page tab", "周期"))
            d.click(d.find(editor, "radio button", "按年(Y)"))
            # The Gregorian pattern of the start date (today) names its month in Chinese, as the text around it.
            month = CHINESE_MONTHS[datetime.date.today().month - 1]
            self.assertTrue(d.find(editor, "radio button", contains=f"{month}的"))
            # The spare calendar of the Chinese regional settings is on offer beside the Gregorian one.
            d.click(d.find(editor, "combo box", "公历"))
            d.click(d.find(d.app(), "list item", "农历"))
            # The start date typed as a Gregorian date into the box that shows lunar dates.
            start = d.field(editor, "开始：")
            d.replace_text(start, "2027-09-15")
            d.key("Tab")
            # The pattern reads the start date in the lunar calendar: the 15th day of the 8th month, every year.
            pattern = d.find(editor, "radio button", contains="八月")
            self.assertIn("15", pattern.name)
            d.click(d.find(editor, "push button", "保存并关闭(S)"))
            d.gone(editor)

            d.click(d.find(main, "check box", "月"))
            # A screen reader names the view in the language of the windows.
            wait_until("the month view's Chinese name", lambda: d.calendar_view(main).name == "月视图")
            for date in DATES:
                self.go_to_month(d, main, date[0], date[1])
                self.assertIn(SUBJECT, d.wait_items(main, datetime.date(*date)), short(date))
            self.assertTrue(tools is not None)
            self.assertEqual(d.stop_program(), 0)


if __name__ == "__main__":
    unittest.main()
